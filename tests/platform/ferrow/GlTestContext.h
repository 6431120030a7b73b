#pragma once

#include <QString>

#include <memory>

class QOffscreenSurface;
class QOpenGLContext;

// An OpenGL context made current on the calling thread over an offscreen surface.
class CGlTestContext
{
public:
    CGlTestContext();
    ~CGlTestContext();

    // False with the reason in Error() when the platform gives no OpenGL.
    bool MakeCurrent();
    QString Error() const { return m_strError; }

private:
    std::unique_ptr<QOffscreenSurface> m_surface;
    std::unique_ptr<QOpenGLContext> m_context;
    QString m_strError;
};
