/*
 * Creates an offscreen surface and a context in MakeCurrent(), which needs the GUI application
 * object, and releases them with the object.
 */
#include "GlTestContext.h"

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>

CGlTestContext::CGlTestContext() = default;

CGlTestContext::~CGlTestContext()
{
    // Done while the surface still exists; the members then go in reverse order, context first.
    if (m_context)
        m_context->doneCurrent();
}

bool CGlTestContext::MakeCurrent()
{
    m_surface = std::make_unique<QOffscreenSurface>();
    m_surface->create();
    m_context = std::make_unique<QOpenGLContext>();
    if (!m_context->create()) {
        m_strError = QStringLiteral("no OpenGL context on platform %1").arg(QGuiApplication::platformName());
        return false;
    }
    if (!m_context->makeCurrent(m_surface.get())) {
        m_strError = QStringLiteral("the OpenGL context does not become current");
        return false;
    }
    return true;
}
