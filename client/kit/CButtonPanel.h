#pragma once

#include <QToolButton>
#include <QWidget>

class QButtonGroup;
class QFrame;
class QGroupBox;
class QHBoxLayout;
class QLabel;

// A large picture button of a button panel, its caption under the picture.
class CFunToolButton : public QToolButton
{
    Q_OBJECT
public:
    CFunToolButton(QWidget* parent, int width, int height);

    // Missing hover, pressed or disabled pictures fall back to the normal one.
    void setConfigName(QString normal, QString hover, QString pressed, QString disabled, int type);
    void setIndex(int index, const QString& text);
    int index() const { return m_nIndex; }
    // The picture's own size, and the size shown, the caption kept at the bottom.
    QSize pictureSize() const { return m_pictureSize; }
    void setTileSize(QSize size);

signals:
    void btnClicked(int index);

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QLabel* m_labelText;
    QSize m_pictureSize;
    QString m_strConfigNameNormal;
    QString m_strConfigNameHover;
    QString m_strConfigNamePressed;
    QString m_strConfigNameDisEnable;
    int m_nType = 0;
    int m_nIndex = -1;
};

// A titled row of picture buttons with a line that shows the tip of the button under the mouse.
// Automatic ids are shared by every panel of the process.
class CButtonPanel : public QWidget
{
    Q_OBJECT
public:
    explicit CButtonPanel(QWidget* parent);

    void setTitle(const QString& title);
    int appendButton(const QString& text, const QString& tip, const QIcon& icon, int id, QSize size,
                     const QString& name);
    void setButtonHiden(int id, bool hidden);
    QAbstractButton* button(int id) const;
    QString tipText() const;
    // The buttons grow with the panel, up to a limit, instead of keeping their pictures' size.
    void setGrowsWithPanel(bool grows);

signals:
    void btnClicked(int id);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void fitButtons();

    QButtonGroup* _buttons;
    QHBoxLayout* _hBtnLayout;
    QGroupBox* _groupBox;
    QLabel* _labelTip;
    QFrame* _spacer;
    bool m_grows = false;
    static int _index;
};
