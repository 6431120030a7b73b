#pragma once

#include <QImage>
#include <QObject>

#include <memory>

class CDrawTarget;
class QWidget;

// Lives on the GUI thread as a child of the window's widget and paints the newest picture of the
// target that drew last.
class CWidgetPainter : public QObject
{
    Q_OBJECT
public:
    static CWidgetPainter* ForWidget(QWidget* widget);
    ~CWidgetPainter() override;

    void AddTarget(const std::shared_ptr<CDrawTarget>& target);
    void ShowPicture(const std::shared_ptr<CDrawTarget>& source, QImage image);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit CWidgetPainter(QWidget* widget);

    QWidget* m_widget;
    std::vector<std::weak_ptr<CDrawTarget>> m_targets;
    std::weak_ptr<CDrawTarget> m_source;
    QImage m_image;
};
