#pragma once

#include <QOpenGLFunctions>
#include <QOpenGLVertexArrayObject>
#include <QRectF>
#include <QWindow>

#include <functional>
#include <memory>

struct AVFrame;
class QOpenGLContext;
class QOpenGLShaderProgram;

// Planes of a decoded picture, held by reference, with what the shader needs to show them.
struct PlanePicture
{
    std::shared_ptr<AVFrame> frame;
    QRectF crop{0, 0, 1, 1}; // part of the picture to show, in fractions of its width and height
    float fBrightness = 0;   // added to the luma, in its own range
    float fContrast = 1;
    float fSaturation = 1;
};

// A native child window over the whole of a play window that shows YUV 4:2:0 planes uploaded as
// textures, converted and scaled in a shader, so the decode thread does no conversion at all. A child
// window, not a widget, so the play window keeps its window id and its own surface.
class CGlVideoView : public QWindow, protected QOpenGLFunctions
{
public:
    // "cpu" or "opengl" overrides the choice of the drawing path.
    static constexpr const char* kDrawingVariable = "KORVI_VIDEO_DRAWING";

    // Whether this program run draws with OpenGL, asked once on the GUI thread: a window system with a
    // GL driver that runs on a GPU, or any GL driver when asked for.
    static bool Available();

    explicit CGlVideoView(QWindow* parent);
    ~CGlVideoView() override;

    void Show(PlanePicture picture);
    void Clear();
    // Painted over the picture, as the window's draw callback.
    void SetOverlay(std::function<void(QPainter&)> overlay) { m_overlay = std::move(overlay); }
    // Told once for each new picture drawn.
    void SetOnShown(std::function<void()> onShown) { m_onShown = std::move(onShown); }

protected:
    bool event(QEvent* event) override;
    void exposeEvent(QExposeEvent* event) override;

private:
    bool InitGl();
    void Render();
    void Upload(const AVFrame& frame);

    std::unique_ptr<QOpenGLContext> m_context;
    std::unique_ptr<QOpenGLShaderProgram> m_program;
    QOpenGLVertexArrayObject m_vao;
    unsigned m_textures[3] = {};
    QSize m_planeSize;
    PlanePicture m_picture;
    bool m_bUploaded = false;
    bool m_bFullRange = false;
    std::function<void(QPainter&)> m_overlay;
    std::function<void()> m_onShown;
};
