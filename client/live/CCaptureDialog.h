#pragma once

#include <QDialog>
#include <QImage>

class QGroupBox;
class QLabel;
class QLineEdit;
class QTextEdit;
class QToolButton;

// Shows a snapshot the engine has just written: the picture, its device, channel, time, format, size
// and folder. Cancel rejects, which lets the caller delete the file; Save, Escape and closing the window
// accept, so that the picture is kept.
class CCaptureDialog : public QDialog
{
    Q_OBJECT
public:
    explicit CCaptureDialog(QWidget* parent);

    // 0 when the picture loaded, -1 when it did not.
    int setImage(long device, int channel, int ignored, const QString& path);
    void reject() override;

    QLabel* picture() const { return m_picture; }
    QGroupBox* pictureGroup() const { return m_groupBoxPic; }
    QLabel* deviceLabel() const { return m_labelDeviceName; }
    QLabel* channelLabel() const { return m_labelChannel; }
    QLabel* formatLabel() const { return m_labelFormat; }
    QLabel* sizeLabel() const { return m_labelSize; }
    QLineEdit* savePathEdit() const { return m_lineEditSavePath; }
    QToolButton* saveButton() const { return m_toolButtonSave; }
    QToolButton* cancelButton() const { return m_toolButtonCancel; }
    QToolButton* openFolderButton() const { return m_toolButtonOpenFolder; }

public slots:
    void onSavePicure();
    void onCancel();
    void onBrowseSavePath();
    // Shows the folder the picture was written to in the desktop's file manager.
    void onOpenFolder();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QGroupBox* m_groupBoxPic;
    QLabel* m_picture;
    QLabel* m_labelDeviceName;
    QLabel* m_labelChannel;
    QLabel* m_labelDateTime;
    QLabel* m_labelFormat;
    QLabel* m_labelSize;
    QLabel* m_labelReson;
    QTextEdit* m_textEditReason;
    QLineEdit* m_lineEditSavePath;
    QToolButton* m_toolButtonSave;
    QToolButton* m_toolButtonCancel;
    QToolButton* m_toolButtonOpenFolder;

    QString _picName;
    bool _bLoadedImg = false;
    QImage _image;
};
