#pragma once

#include <QDialog>
#include <QDialogButtonBox>
#include <QList>

class QAbstractButton;
class QFrame;
class QLabel;
class QPushButton;

// A modal question or notice drawn by the program: a rounded box over a half-transparent shade of its
// parent. Shade and box are one window, so no window manager can stack the box below its shade. The
// result is the index of the pressed button; Return presses the default button, Escape or closing
// answers -1.
class CMessageBox : public QDialog
{
    Q_OBJECT
public:
    enum Icon
    {
        NoIcon = 0,
        Information = 1,
        Warning = 2,
        Critical = 3,
        Question = 4
    };
    enum ButtonRole
    {
        InvalidRole = -1,
        AcceptRole,
        RejectRole,
        DestructiveRole,
        ActionRole,
        HelpRole,
        YesRole,
        NoRole,
        ResetRole,
        ApplyRole,
        NRoles
    };
    enum StandardButton
    {
        NoButton = 0x00000000,
        Ok = 0x00000400,
        Save = 0x00000800,
        SaveAll = 0x00001000,
        Open = 0x00002000,
        Yes = 0x00004000,
        YesToAll = 0x00008000,
        No = 0x00010000,
        NoToAll = 0x00020000,
        Abort = 0x00040000,
        Retry = 0x00080000,
        Ignore = 0x00100000,
        Close = 0x00200000,
        Cancel = 0x00400000,
        Discard = 0x00800000,
        Help = 0x01000000,
        Apply = 0x02000000,
        Reset = 0x04000000,
        RestoreDefaults = 0x08000000,
        FirstButton = Ok,
        LastButton = RestoreDefaults
    };
    Q_DECLARE_FLAGS(StandardButtons, StandardButton)

    CMessageBox(Icon icon, const QString& title, const QString& text, StandardButtons buttons,
                QWidget* parent = nullptr, bool centerOnParent = false);
    explicit CMessageBox(QWidget* parent);
    ~CMessageBox() override;

    static int information(QWidget* parent, const QString& title, const QString& text,
                           const QString& button0Text, const QString& button1Text = QString(),
                           const QString& button2Text = QString(), int defaultButtonNumber = 0,
                           int escapeButtonNumber = -1, bool centerOnParent = false);
    static int warning(QWidget* parent, const QString& title, const QString& text, const QString& button0Text,
                       const QString& button1Text = QString(), const QString& button2Text = QString(),
                       int defaultButtonNumber = 0, int escapeButtonNumber = -1, bool centerOnParent = false);
    static int question(QWidget* parent, const QString& title, const QString& text,
                        const QString& button0Text, const QString& button1Text = QString(),
                        const QString& button2Text = QString(), int defaultButtonNumber = 0,
                        int escapeButtonNumber = -1, bool centerOnParent = false);
    static int showOldMessageBox(QWidget* parent, Icon icon, const QString& title, const QString& text,
                                 const QString& button0Text, const QString& button1Text,
                                 const QString& button2Text, int defaultButtonNumber, int escapeButtonNumber,
                                 bool centerOnParent);

    void setText(const QString& text);
    void setIcon(Icon icon);
    void setIconPixmap(const QPixmap& pixmap);
    void addButton(QAbstractButton* button, ButtonRole role);
    QPushButton* addButton(const QString& text, ButtonRole role);
    void removeButton(QAbstractButton* button);
    QAbstractButton* clickedButton() const { return m_clickedButton; }
    int execReturnCode(QAbstractButton* button) const;
    void updateSize() {}

    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private slots:
    void _q_buttonClicked(QAbstractButton* button);

private:
    void init(const QString& title, const QString& text);
    // Sizes the box to its buttons and text, and the window to the box when it shades nothing.
    void place();

    // The screen rectangle the window covers (a shade) or the box is centred on.
    QRect m_area;
    bool m_shades = false;
    // What the shade lies over, taken when the box is shown.
    QPixmap m_under;

    QFrame* m_box = nullptr;
    QLabel* label = nullptr;
    QLabel* iconLabel = nullptr;
    QDialogButtonBox* buttonBox = nullptr;
    QList<QAbstractButton*> customButtonList;
    QAbstractButton* m_clickedButton = nullptr;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(CMessageBox::StandardButtons)
