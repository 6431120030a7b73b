#pragma once

#include <QFrame>

class QToolButton;

// The painted title bar of frameless windows: a title, the minimise, maximise and close buttons at the
// right end, dragging moves the window and a double click maximises or restores it. What the buttons
// do is the subclass's choice.
class CTitleBar : public QFrame
{
    Q_OBJECT
public:
    explicit CTitleBar(QWidget* parent);

    void initUI(const QString& skinPath);
    void setTextColor(const QColor& color) { m_textColor = color; }
    QColor textColor() const { return m_textColor; }
    void setTextAlignment(Qt::Alignment alignment) { m_textAlignment = alignment; }
    void setSimpleEnable(bool simple);
    bool isMaximized() const { return m_bMaximum; }
    // The follower's window stays docked to the right of this bar's window while it is dragged.
    void setFollowTitle(CTitleBar* follower);
    void moveWidget(int x, int y);
    QString title() const { return m_titleMessage; }
    QToolButton* maxNormalButton() const { return m_btnMaxNormal; }

public slots:
    void setTitle(const QString& title);
    virtual void onMinimal() = 0;
    virtual void onMaxNormal(bool maximise = false) = 0;
    virtual void onClose() = 0;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

    // Maximise to the available area of the window's screen, or back to the saved geometry.
    void toggleMaximum(const QString& skinPath, const char* context);

    bool m_bMaximum = false;
    QRect m_normalGeometry;
    QColor m_textColor = Qt::black;
    QString m_titleMessage = QStringLiteral("test title");
    Qt::Alignment m_textAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    bool m_bShouldMove = false;
    QPoint m_formerMainPos;
    QPoint m_formerMousePos;
    QSize m_btnSize{20, 20};
    QWidget* m_parentWidget;
    QToolButton* m_btnMinimal;
    QToolButton* m_btnMaxNormal;
    QToolButton* m_btnClose;
    bool m_bfollow = true;
    CTitleBar* m_FollowTitle = nullptr;
    bool m_bSimple = false;
};

// The title bar of floating panels and dialogs: close hides the panel, which can be shown again.
class CDialogTitle : public CTitleBar
{
    Q_OBJECT
public:
    explicit CDialogTitle(QWidget* parent);

    void initUI(const QString& skinPath);

public slots:
    void onMinimal() override;
    void onMaxNormal(bool maximise = false) override;
    void onClose() override;

signals:
    void closed();

private:
    QString m_skinPath;
};
