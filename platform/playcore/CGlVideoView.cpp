/*
 * Draws YUV planes in a child window with an OpenGL context of its own. Show stores the newest
 * picture and requests an update; that update or an expose event leads to Render, which sets up
 * OpenGL on first use, uploads a picture not yet uploaded, draws it through the shader, paints the
 * overlay and swaps. The textures outlive the frame, so a repaint needs only them and the stored
 * crop and adjustments.
 */
#include "CGlVideoView.h"

#include <QExposeEvent>
#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLPaintDevice>
#include <QOpenGLShaderProgram>
#include <QPainter>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
}

namespace {

// The corners come from the vertex index, so no vertex buffer is needed.
const char* const kVertexShader = R"(#version 130
uniform vec4 crop;
out vec2 tex;
void main()
{
    vec2 corner = vec2(gl_VertexID & 1, gl_VertexID >> 1);
    tex = mix(crop.xy, crop.zw, corner);
    gl_Position = vec4(corner.x * 2.0 - 1.0, 1.0 - corner.y * 2.0, 0.0, 1.0);
}
)";

// BT.601, as the CPU path's scaler converts by default.
const char* const kFragmentShader = R"(#version 130
uniform sampler2D planeY;
uniform sampler2D planeU;
uniform sampler2D planeV;
uniform vec3 range;
uniform vec3 adjust;
in vec2 tex;
void main()
{
    float y = (texture(planeY, tex).r - range.x + adjust.x) * range.y * adjust.y;
    float u = (texture(planeU, tex).r - 0.5) * range.z * adjust.z;
    float v = (texture(planeV, tex).r - 0.5) * range.z * adjust.z;
    gl_FragColor = vec4(y + 1.402 * v, y - 0.344136 * u - 0.714136 * v, y + 1.772 * u, 1.0);
}
)";

// Texture rows and the unpack row length need OpenGL 3 outside OpenGL ES.
constexpr int kMinMajorVersion = 3;

// Mesa's software rasterisers run the shader on the CPU, where it costs several times one libswscale
// conversion.
bool SoftwareRenderer(QOpenGLContext& context)
{
    const auto* name = reinterpret_cast<const char*>(context.functions()->glGetString(GL_RENDERER));
    const QByteArray renderer = QByteArray(name ? name : "").toLower();
    return renderer.contains("llvmpipe") || renderer.contains("softpipe") ||
           renderer.contains("software rasterizer");
}

// Full range is marked either by the older YUVJ format or by the range tag; an unspecified range
// counts as limited.
bool FullRange(const AVFrame& frame)
{
    return frame.format == AV_PIX_FMT_YUVJ420P || frame.color_range == AVCOL_RANGE_JPEG;
}

} // namespace

bool CGlVideoView::Available()
{
    // The first answer holds for the whole run, so the first call must come after the application
    // object exists.
    static const bool available = [] {
        const QString drawing = qEnvironmentVariable(kDrawingVariable);
        if (drawing == QLatin1String("cpu") || !qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            return false;
        // The offscreen platform paints into plain images, whatever GL it may find.
        const QString platform = QGuiApplication::platformName();
        if (platform != QLatin1String("xcb") && !platform.startsWith(QLatin1String("wayland")))
            return false;
        QOffscreenSurface surface;
        surface.create();
        QOpenGLContext context;
        if (!surface.isValid() || !context.create() || !context.makeCurrent(&surface))
            return false;
        // Asking for "opengl" lifts only the software renderer test; the platform and version
        // conditions still apply.
        const bool ok = !context.isOpenGLES() && context.format().majorVersion() >= kMinMajorVersion &&
                        (drawing == QLatin1String("opengl") || !SoftwareRenderer(context));
        context.doneCurrent();
        return ok;
    }();
    return available;
}

CGlVideoView::CGlVideoView(QWindow* parent) : QWindow(parent)
{
    // The surface type has to be set before the native window is created.
    setSurfaceType(QSurface::OpenGLSurface);
    // The play window underneath keeps its clicks and menus.
    setFlags(Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus);
}

CGlVideoView::~CGlVideoView()
{
    // InitGl makes the textures and the vertex array only after the program has linked, so without
    // a program there are none to free.
    if (!m_program)
        return;
    // The window's own surface may already be gone with its parent's.
    QOffscreenSurface surface;
    surface.create();
    // OpenGL objects can be deleted only with their context current, so the program is reset here
    // instead of being left to the member destructors, which run after doneCurrent.
    if (m_context->makeCurrent(&surface)) {
        glDeleteTextures(3, m_textures);
        m_vao.destroy();
        m_program.reset();
        m_context->doneCurrent();
    }
}

void CGlVideoView::Show(PlanePicture picture)
{
    // A picture replaced before Render ran is released without being uploaded or reported as
    // shown.
    m_picture = std::move(picture);
    m_bUploaded = false;
    requestUpdate();
}

void CGlVideoView::Clear()
{
    m_picture = PlanePicture();
    // An empty size makes Render skip the textures, and makes the next Upload allocate them
    // afresh.
    m_planeSize = QSize();
}

bool CGlVideoView::event(QEvent* event)
{
    // requestUpdate answers with this event, in step with the display where the platform supports
    // it.
    if (event->type() != QEvent::UpdateRequest)
        return QWindow::event(event);
    Render();
    return true;
}

void CGlVideoView::exposeEvent(QExposeEvent*)
{
    Render();
}

bool CGlVideoView::InitGl()
{
    m_context = std::make_unique<QOpenGLContext>();
    m_context->setFormat(requestedFormat());
    if (!m_context->create() || !m_context->makeCurrent(this))
        return false;
    initializeOpenGLFunctions();
    m_program = std::make_unique<QOpenGLShaderProgram>();
    if (!m_program->addShaderFromSourceCode(QOpenGLShader::Vertex, kVertexShader) ||
        !m_program->addShaderFromSourceCode(QOpenGLShader::Fragment, kFragmentShader) || !m_program->link()) {
        qWarning("video shader: %s", qPrintable(m_program->log()));
        m_program.reset();
        // The context itself works, so this counts as set up: Render keeps clearing the window to
        // black and does not compile the shaders again.
        return true;
    }
    // A core profile draws nothing without a bound vertex array, even when the shader reads no
    // attributes.
    m_vao.create();
    glGenTextures(3, m_textures);
    for (unsigned texture : m_textures) {
        glBindTexture(GL_TEXTURE_2D, texture);
        // The default minifying filter expects mipmaps, and without them the texture would be
        // incomplete and sample as black.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // Clamping keeps linear filtering from blending in the opposite edge of the picture.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    return true;
}

void CGlVideoView::Upload(const AVFrame& frame)
{
    const bool resized = m_planeSize != QSize(frame.width, frame.height);
    m_planeSize = QSize(frame.width, frame.height);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (int i = 0; i < 3; ++i) {
        // Chroma sides round up, so an odd width of 1921 has 961 chroma columns.
        const int w = i ? (frame.width + 1) / 2 : frame.width;
        const int h = i ? (frame.height + 1) / 2 : frame.height;
        glBindTexture(GL_TEXTURE_2D, m_textures[i]);
        // Rows may be padded: with a linesize of 1984 and a width of 1920, OpenGL skips 64 bytes
        // after each row. A pixel is one byte here, so bytes and pixels agree.
        glPixelStorei(GL_UNPACK_ROW_LENGTH, frame.linesize[i]);
        if (resized)
            glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, w, h, 0, GL_RED, GL_UNSIGNED_BYTE, frame.data[i]);
        else
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, GL_RED, GL_UNSIGNED_BYTE, frame.data[i]);
    }
    // The overlay's painter shares this context, and its own uploads must not be read with the
    // video's row length.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}

void CGlVideoView::Render()
{
    // Expose events also come when the window is hidden; a picture not yet uploaded then waits for
    // the next exposure.
    if (!isExposed())
        return;
    // Either branch leaves the context current for the calls below.
    if (!m_context ? !InitGl() : !m_context->makeCurrent(this))
        return;
    const qreal ratio = devicePixelRatio();
    const QSize pixels = (QSizeF(size()) * ratio).toSize();
    glViewport(0, 0, pixels.width(), pixels.height());
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    if (!m_program) {
        m_context->swapBuffers(this);
        return;
    }
    if (!m_bUploaded && m_picture.frame) {
        Upload(*m_picture.frame);
        m_bUploaded = true;
        m_bFullRange = FullRange(*m_picture.frame);
        // The decoder has its buffer back as soon as the planes are on the card.
        m_picture.frame.reset();
        if (m_onShown)
            m_onShown();
    }
    if (!m_planeSize.isEmpty()) {
        QOpenGLVertexArrayObject::Binder binder(&m_vao);
        m_program->bind();
        const QRectF& crop = m_picture.crop;
        m_program->setUniformValue("crop", float(crop.left()), float(crop.top()), float(crop.right()),
                                   float(crop.bottom()));
        // The three values are luma offset, luma gain and chroma gain. Limited-range luma 16 maps
        // to 0 and 235 to (235 - 16) / 219 = 1, while chroma spans 224 steps.
        if (m_bFullRange)
            m_program->setUniformValue("range", 0.0f, 1.0f, 1.0f);
        else
            m_program->setUniformValue("range", 16.0f / 255, 255.0f / 219, 255.0f / 224);
        m_program->setUniformValue("adjust", m_picture.fBrightness, m_picture.fContrast,
                                   m_picture.fSaturation);
        const char* const planes[3] = {"planeY", "planeU", "planeV"};
        for (int i = 0; i < 3; ++i) {
            glActiveTexture(GL_TEXTURE0 + i);
            glBindTexture(GL_TEXTURE_2D, m_textures[i]);
            m_program->setUniformValue(planes[i], i);
        }
        // Vertices 0 to 3 give the corners (0,0), (1,0), (0,1) and (1,1), a strip of two triangles
        // covering the window.
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        glActiveTexture(GL_TEXTURE0);
        m_program->release();
    }
    if (m_overlay) {
        // Sized in device pixels but carrying the ratio, so the overlay draws in window
        // coordinates: 400 by 300 at ratio 2 is an 800 by 600 device. The painter ends with this
        // block, before the swap.
        QOpenGLPaintDevice device(pixels);
        device.setDevicePixelRatio(ratio);
        QPainter painter(&device);
        m_overlay(painter);
    }
    m_context->swapBuffers(this);
}
