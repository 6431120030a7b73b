// GLEW must come before any other GL header.
#include <GL/glew.h>

#include "render/COpenGLScene.h"

bool COpenGLScene::InitGlew()
{
    // Needs a current context. It loads the entry points that the framebuffer calls below go
    // through, so it has to succeed before Resize.
    return glewInit() == GLEW_OK;
}

QByteArray COpenGLScene::ShadingLanguageVersion()
{
    // glGetString returns null on failure, which becomes an empty array here.
    const auto* text = reinterpret_cast<const char*>(glGetString(GL_SHADING_LANGUAGE_VERSION));
    return text ? QByteArray(text) : QByteArray();
}

void COpenGLScene::SceneInit()
{
    glShadeModel(GL_SMOOTH);
    glClearColor(0.6f, 0.2f, 0.0f, 0.5f);
    glClearDepth(1.0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
}

bool COpenGLScene::Resize(QSize size)
{
    if (size.isEmpty())
        return false;
    // An unchanged size keeps the present texture and framebuffer and only binds them again.
    if (size != m_size) {
        // Also empties m_size, so if the build below fails, the next call with the same size tries
        // again.
        Release();
        glGenTextures(1, &m_nColour);
        glBindTexture(GL_TEXTURE_2D, m_nColour);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.width(), size.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     nullptr);
        glBindTexture(GL_TEXTURE_2D, 0);
        glGenFramebuffers(1, &m_nFramebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, m_nFramebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_nColour, 0);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            Release();
            return false;
        }
        m_size = size;
    }
    Bind();
    return true;
}

void COpenGLScene::Bind()
{
    if (m_nFramebuffer)
        glBindFramebuffer(GL_FRAMEBUFFER, m_nFramebuffer);
}

QImage COpenGLScene::Present()
{
    glFlush();
    if (!m_nFramebuffer)
        return {};
    glBindFramebuffer(GL_FRAMEBUFFER, m_nFramebuffer);
    QImage image(m_size, QImage::Format_RGBA8888);
    // RGBA rows are a multiple of 4 bytes, so this alignment adds no padding and matches the
    // image's own rows.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, m_size.width(), m_size.height(), GL_RGBA, GL_UNSIGNED_BYTE, image.bits());
    // GL delivers the bottom row first, so the image is flipped vertically.
    return image.mirrored();
}

void COpenGLScene::Release()
{
    if (m_nFramebuffer) {
        // Returns drawing to the default framebuffer before the bound one is deleted.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &m_nFramebuffer);
    }
    if (m_nColour)
        glDeleteTextures(1, &m_nColour);
    // Zeroed names make a second Release harmless and turn Bind into a no-op.
    m_nFramebuffer = 0;
    m_nColour = 0;
    m_size = QSize();
}
