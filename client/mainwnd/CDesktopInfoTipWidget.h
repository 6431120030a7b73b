#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;
class QMenu;
class QMovie;

// The desktop alarm tip: a small window with an alarm picture and the number of alarms not yet
// processed, kept above the main window. A click opens the alarm information page.
class CDesktopInfoTipWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CDesktopInfoTipWidget(QWidget* parent);

    QLabel* infoLabel() const { return m_info; }
    QMovie* movie() const { return m_movie; }
    bool isMeantShown() const { return _bShowThis; }
    // Keeps the tip at the right end of that empty area of a window, so that it covers none of the
    // window's controls, until the operator drags it elsewhere.
    void dockTo(QWidget* area);
    // The width the dock keeps free for the tip.
    int dockedWidth() const;
    // Keeps the tip above that window whatever its state, maximised among them, and below the
    // dialogs opened over it.
    void stayAbove(QWidget* window);

signals:
    void showFunction(int pageId);
    void setActionText(const QString& text);

public slots:
    void onUpdateUnprocessedInfoNum(int total, int unprocessed);
    void onSetAlarmTipWidget();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeInDock();

    QLabel* m_movieLabel;
    QLabel* m_info;
    QMovie* m_movie;
    QMenu* _menuTool = nullptr;
    bool _bShowThis = true;
    QPoint m_pressOffset;
    // A press that dragged the tip, or ended a double click, opens nothing when released.
    bool m_pressOpens = false;
    QPointer<QWidget> m_dock;
};
