#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

// The GL side of a fisheye window, kept apart from Qt's OpenGL headers, which cannot share a file with
// GLEW: the window's back buffer (a framebuffer of the window's size that Ferrow draws into), the
// scene state, and GLEW's start. Every call runs where the context is current.
class COpenGLScene
{
public:
    // GL objects are freed by Release alone, which needs the context current; they go with the
    // context otherwise.
    COpenGLScene() = default;
    COpenGLScene(const COpenGLScene&) = delete;
    COpenGLScene& operator=(const COpenGLScene&) = delete;

    static bool InitGlew();
    // The first bytes of GL_SHADING_LANGUAGE_VERSION, empty when there is none.
    static QByteArray ShadingLanguageVersion();

    // Smooth shading, the clear colour and depth, the depth test and the perspective hint.
    static void SceneInit();
    // Sizes the back buffer and binds it; false when the size is empty or the buffer cannot be made.
    bool Resize(QSize size);
    void Bind();
    // Flushes and reads the back buffer, top row first.
    QImage Present();
    void Release();

private:
    unsigned int m_nFramebuffer = 0;
    unsigned int m_nColour = 0;
    QSize m_size;
};
