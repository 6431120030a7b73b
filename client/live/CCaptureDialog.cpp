/*
 * Lays out the snapshot window with fixed geometry and sample texts, then fills it from a picture
 * file. setImage must run before the dialog is shown: it loads the file into _image and sets the
 * labels, and showEvent later scales that image into the picture label. The dialog's result is the
 * answer to its caller, so the ways of closing it are routed with care between accept and reject.
 */
#include "CCaptureDialog.h"

#include "core/CGlobalLogic.h"

#include <QDateTime>
#include <QDesktopServices>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpacerItem>
#include <QTextEdit>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

CCaptureDialog::CCaptureDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("BoxDialog_CCaptureDlg"));
    setWindowTitle(tr("Capture Information"));
    setFixedSize(731, 460);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    m_groupBoxPic = new QGroupBox(QStringLiteral("20150112_0101.bmp"), this);
    m_groupBoxPic->setGeometry(10, 0, 491, 411);
    auto* pictureHolder = new QWidget(m_groupBoxPic);
    pictureHolder->setGeometry(10, 20, 471, 381);
    auto* pictureLayout = new QVBoxLayout(pictureHolder);
    pictureLayout->setSpacing(6);
    pictureLayout->setContentsMargins(0, 0, 0, 0);
    m_picture = new QLabel(pictureHolder);
    m_picture->setObjectName(QStringLiteral("Picture"));
    pictureLayout->addWidget(m_picture);
    m_picture->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);

    auto* infoHolder = new QWidget(this);
    infoHolder->setGeometry(510, 40, 206, 371);
    auto* grid = new QGridLayout(infoHolder);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(20);
    grid->setContentsMargins(0, 0, 0, 0);
    // Adds one row of caption and value and returns the value label, so that setImage can change
    // its text later.
    auto pair = [&](int row, const QString& caption, const QString& value) {
        auto* name = new QLabel(caption, infoHolder);
        auto* label = new QLabel(value, infoHolder);
        name->setAlignment(Qt::AlignCenter);
        label->setAlignment(Qt::AlignCenter);
        grid->addWidget(name, row, 0);
        grid->addWidget(label, row, 1);
        return label;
    };
    m_labelDeviceName = pair(0, tr("Device:"), QStringLiteral("127.0.0.2"));
    m_labelChannel = pair(1, tr("Channel:"), QStringLiteral("1"));
    m_labelDateTime = pair(2, tr("Time:"), QStringLiteral("2015-01-21,23:34:29"));
    m_labelFormat = pair(3, tr("Format:"), QStringLiteral("BMP"));
    m_labelSize = pair(4, tr("Size:"), QStringLiteral("1080*720"));
    m_labelDateTime->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    pair(5, QString(), QString());
    // The expanding spacer takes the spare height, which keeps the rows above it together at the
    // top.
    grid->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 6, 0);
    m_labelReson = new QLabel(tr("Reason:"), infoHolder);
    grid->addWidget(m_labelReson, 9, 0);
    m_textEditReason = new QTextEdit(infoHolder);
    m_textEditReason->setMaximumHeight(150);
    m_textEditReason->setContextMenuPolicy(Qt::NoContextMenu);
    grid->addWidget(m_textEditReason, 11, 0, 1, 2);

    auto* pathHolder = new QWidget(this);
    pathHolder->setGeometry(10, 420, 701, 32);
    auto* pathRow = new QHBoxLayout(pathHolder);
    pathRow->setSpacing(6);
    pathRow->setContentsMargins(0, 0, 0, 0);
    pathRow->addWidget(new QLabel(tr("Save Path:"), pathHolder));
    m_lineEditSavePath = new QLineEdit(pathHolder);
    m_lineEditSavePath->setEnabled(false);
    m_lineEditSavePath->setReadOnly(true);
    m_lineEditSavePath->setMinimumWidth(300);
    m_lineEditSavePath->setContextMenuPolicy(Qt::NoContextMenu);
    pathRow->addWidget(m_lineEditSavePath);
    m_toolButtonSave = new QToolButton(pathHolder);
    m_toolButtonSave->setText(tr("Save"));
    m_toolButtonCancel = new QToolButton(pathHolder);
    m_toolButtonCancel->setText(tr("Cancel"));
    m_toolButtonOpenFolder = new QToolButton(pathHolder);
    m_toolButtonOpenFolder->setText(tr("Open Folder"));
    for (QToolButton* button : {m_toolButtonOpenFolder, m_toolButtonSave, m_toolButtonCancel}) {
        button->setMinimumSize(75, 30);
        button->setObjectName(QStringLiteral("CommonToolButton"));
        pathRow->addWidget(button);
    }

    m_textEditReason->setPlainText(tr("Daily maintenance"));
    m_textEditReason->selectAll();
    m_textEditReason->hide();
    m_labelReson->hide();
    connect(m_toolButtonSave, &QToolButton::clicked, this, &CCaptureDialog::onSavePicure);
    connect(m_toolButtonCancel, &QToolButton::clicked, this, &CCaptureDialog::onCancel);
    connect(m_toolButtonOpenFolder, &QToolButton::clicked, this, &CCaptureDialog::onOpenFolder);
}

// Device and channel are set before the picture is loaded, so they change even when -1 is
// returned. The title, time, format, size and folder then keep their former texts, and _bLoadedImg
// makes showEvent leave the picture alone.
int CCaptureDialog::setImage(long device, int channel, int, const QString& path)
{
    Olvar_DeviceInfo info{};
    // qstrnlen stops at the end of the array, so a name that fills it without a terminating zero
    // is still read within bounds.
    if (CGlobalLogic::Instance()->getDeviceInfo(device, &info) > 0)
        m_labelDeviceName->setText(QString::fromLocal8Bit(info.name, qstrnlen(info.name, sizeof info.name)));
    // Channels count from 0 inside the program and from 1 on screen, so channel 0 shows as 1.
    m_labelChannel->setText(QString::number(channel + 1));
    _picName = path;
    if (!_image.load(path)) {
        _bLoadedImg = false;
        return -1;
    }
    _bLoadedImg = true;
    // For /data/pic/a.bmp the last slash is at 9: the title becomes a.bmp and the save path
    // /data/pic.
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    m_groupBoxPic->setTitle(path.mid(slash + 1));
    // This is the clock at loading time, not a time read from the file.
    m_labelDateTime->setText(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd,hh:mm:ss")));
    if (path.contains(QLatin1String("bmp")) || path.contains(QLatin1String("BMP")))
        m_labelFormat->setText(QStringLiteral("BMP"));
    else if (path.contains(QLatin1String("jpg")) || path.contains(QLatin1String("jpeg")))
        m_labelFormat->setText(QStringLiteral("JPG"));
    else if (path.contains(QLatin1String("png")))
        m_labelFormat->setText(QStringLiteral("PNG"));
    m_labelSize->setText(QStringLiteral("%1*%2").arg(_image.width()).arg(_image.height()));
    m_lineEditSavePath->setText(path.left(slash));
    return 0;
}

void CCaptureDialog::onSavePicure()
{
    accept();
}

void CCaptureDialog::onCancel()
{
    // The base class is named on purpose: a plain reject() would reach the override below and
    // accept, and the caller could no longer tell Cancel from Save.
    QDialog::reject();
}

// QDialog sends both Escape and its close event through this virtual method, so one override
// covers the two.
void CCaptureDialog::reject()
{
    // Leaving the window is no answer: the picture already written stays.
    accept();
}

void CCaptureDialog::onBrowseSavePath()
{
    const QString folder =
        QFileDialog::getExistingDirectory(this, tr("Open Directory"), m_lineEditSavePath->text(),
                                          QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
    // The chooser returns an empty string when it is cancelled, and the former folder then stays.
    if (!folder.isEmpty())
        m_lineEditSavePath->setText(folder);
}

void CCaptureDialog::onOpenFolder()
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(m_lineEditSavePath->text()));
}

// Scaling waits until the dialog is shown because the label's width comes from its layout. The
// check for a null image also keeps a zero width out of the division.
void CCaptureDialog::showEvent(QShowEvent* event)
{
    if (_bLoadedImg && !_image.isNull()) {
        const int w = m_picture->width();
        // The cast to double matters, as whole-number division would turn 1080 / 1920 into 0. At a
        // label width of 471 that picture gets int(0.5625 * 471) = 264 pixels of height, so the
        // scaling below can ignore the aspect ratio without distorting it.
        const int h = int(double(_image.height()) / _image.width() * w);
        m_picture->setFixedSize(w, h);
        m_picture->setPixmap(
            QPixmap::fromImage(_image.scaled(w, h, Qt::IgnoreAspectRatio, Qt::FastTransformation)));
    }
    QDialog::showEvent(event);
}
