/*
 * Follows the record plan service through a file and a lock instead of a process handle. A loop on
 * a worker thread reads the state from config.ini, checks it against the lock and emits it; slots
 * on the page's own thread turn it into label texts, the button's picture and enabled or disabled
 * tabs. In the other direction the button starts the service as a detached process, or writes the
 * stop state into that same config.ini.
 */
#include "recordplan/CHevloWidget.h"

#include "CIniSettings.h"
#include "CKorviPaths.h"
#include "CLockFile.h"
#include "DetachedStart.h"
#include "core/CGlobalLogic.h"
#include "ini/CMainIni.h"
#include "kit/CStyleManager.h"
#include "kit/FancyMessageBox.h"
#include "recordplan/CHevloDeviceSetWidget.h"
#include "recordplan/CHevloDiskSetWidget.h"
#include "recordplan/CHevloTimeSetWidget.h"
#include "recordplan/CHevloVersionWidget.h"
#include "recordplan/HevloStates.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabWidget>
#include <QThread>
#include <QToolButton>

#include <cstring>

namespace {
const QString kRunStatusKey = QStringLiteral("Hevlo/RunStatus");
// The service writes its state there; a fresh read every pass sees its writes.
constexpr unsigned long kPollMs = 50;
// Twenty poll sleeps of 50 ms fit into this wait, so running past it means the loop is held up by
// something other than its sleep.
constexpr unsigned long kStopWaitMs = 1000;

QString globalConfig()
{
    return CKorviPaths::DataRoot() + QStringLiteral("/config.ini");
}

// A null unchecked leaves that rule out, as the constructor does for the first picture; the other
// three names are used without a test and must be given.
QString buttonStyle(const char* normal, const char* hover, const char* unchecked, const char* checked)
{
    QString style = QStringLiteral("QToolButton{border:0px;border-image:url(%1/icons/%2)}"
                                   "QToolButton:hover{border:0px;border-image:url(%1/icons/%3)}")
                        .arg(CStyleManager::styleDir(), QLatin1String(normal), QLatin1String(hover));
    if (unchecked)
        style += QStringLiteral("QToolButton:unchecked{border:0px;border-image:url(%1/icons/%2)}")
                     .arg(CStyleManager::styleDir(), QLatin1String(unchecked));
    return style + QStringLiteral("QToolButton:checked{border:0px;border-image:url(%1/icons/%2);"
                                  "color:rgb(250,250,250)}")
                       .arg(CStyleManager::styleDir(), QLatin1String(checked));
}

QWidget* strip(QWidget* parent)
{
    auto* w = new QWidget(parent);
    w->setFixedHeight(20);
    w->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return w;
}
} // namespace

CHevloWidget::CHevloWidget(QWidget* parent)
    : QWidget(parent), m_checkRunStatusThread(QThread::create([this] { checkRunStatus(this); }))
{
    setObjectName(QStringLiteral("MainWidget_CHevloWidget"));
    _deviceSetWidget = new CHevloDeviceSetWidget(this);
    _diskSetWidget = new CHevloDiskSetWidget(this);
    _timeSetWidget = new CHevloTimeSetWidget(this);
    _versionWidget = new CHevloVersionWidget(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(10);
    auto* header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    header->setSpacing(0);
    auto* group = new QGroupBox(this);
    group->setObjectName(QStringLiteral("HevloWidgetGroup"));
    group->setFixedHeight(30);
    group->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* groupLayout = new QHBoxLayout(group);
    groupLayout->setContentsMargins(20, 0, 20, 0);
    groupLayout->setSpacing(10);
    auto* title = new QLabel(tr("Record Plan"), group);
    title->setFixedSize(120, 20);
    m_labelRecord = new QLabel(tr("Recording"), group);
    m_labelRecord->setFixedSize(240, 20);
    m_labelRecord->hide();
    m_labelRun = new QLabel(tr("Running"), group);
    m_labelRun->setFixedSize(480, 20);
    m_btnSetRunStatus = new QToolButton(group);
    m_btnSetRunStatus->setFixedSize(20, 20);
    // A click does not toggle the button by itself: the state is kept in m_bRunStatus, and the
    // picture is derived from it.
    m_btnSetRunStatus->setCheckable(false);
    groupLayout->addWidget(title);
    groupLayout->addWidget(m_labelRecord);
    groupLayout->addWidget(m_labelRun);
    groupLayout->addWidget(m_btnSetRunStatus);
    header->addWidget(strip(this));
    header->addWidget(group);
    header->addWidget(strip(this));
    layout->addLayout(header);
    _tabWidget = new QTabWidget(this);
    _tabWidget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    layout->addWidget(_tabWidget);
    m_btnSetRunStatus->setStyleSheet(
        buttonStyle("Status_Off.png", "Status_On.png", nullptr, "Status_On.png"));

    _tabWidget->addTab(_deviceSetWidget, tr("Device Set"));
    _tabWidget->addTab(_diskSetWidget, tr("Disk Set"));
    _tabWidget->addTab(_timeSetWidget, tr("Time Set"));
    _tabWidget->addTab(_versionWidget, tr("Version"));

    connect(m_btnSetRunStatus, &QToolButton::clicked, this, &CHevloWidget::onSetRunStatus);
    // The poll thread emits setRunStatusStyle and setRecordStatus, and the page lives on another
    // thread, so Qt's automatic connection queues them and the slots touch the widgets on the
    // page's thread. The two text signals are emitted from a slot already running there.
    connect(this, &CHevloWidget::setRunStatusStyle, this, &CHevloWidget::onSetRunStatusStyle);
    connect(this, &CHevloWidget::setRecordStatus, this, &CHevloWidget::onSetRecordStatus);
    connect(this, &CHevloWidget::setRecordText, m_labelRecord, &QLabel::setText);
    connect(this, &CHevloWidget::setRunText, m_labelRun, &QLabel::setText);
    // A narrow window may cut a status; its tip still carries it whole.
    connect(this, &CHevloWidget::setRecordText, m_labelRecord, &QLabel::setToolTip);
    connect(this, &CHevloWidget::setRunText, m_labelRun, &QLabel::setToolTip);

    m_bExitThread = false;
    // The thread starts last, once the labels, the button and the connections exist; a state
    // emitted earlier would find no slot connected and be lost.
    m_checkRunStatusThread->start(QThread::InheritPriority);
}

// The loop works on this page until it returns, so the page must outlast it. The flag is tested
// once per pass; if the first wait runs out, the second one has no limit, and only then is the
// thread object deleted.
CHevloWidget::~CHevloWidget()
{
    m_bExitThread = true;
    if (!m_checkRunStatusThread->wait(kStopWaitMs)) {
        qWarning("The record plan state poll did not end within %lu ms; waiting for it", kStopWaitMs);
        m_checkRunStatusThread->wait();
    }
    delete m_checkRunStatusThread;
}

// The thread's entry: it turns the untyped pointer back into the page and stays in runStatus until
// the exit flag is set. A null page returns at once.
unsigned int CHevloWidget::checkRunStatus(void* page)
{
    if (page)
        static_cast<CHevloWidget*>(page)->runStatus();
    return 0;
}

// Runs on the poll thread, so it may read and emit but must not touch a widget. It sends the state
// on each pass even when nothing changed, and the slots are written to cope with repeats.
void CHevloWidget::runStatus()
{
    while (!m_bExitThread) {
        // The check below corrects only this local copy. A state that claims a live service while
        // the lock is free is shown as stopped, but the file keeps its old value.
        int state = HevloShared::ReadRunStatus(globalConfig());
        // A killed service leaves its last state behind; only a live holder of its lock runs.
        if (HevloShared::ClaimsLiveService(state) && !CLockFile::IsHeld(HevloShared::LockPath()))
            state = Hevlo_RunType_Stop;
        // The button's state first: whoever reads the new text finds the button already following it.
        emit setRunStatusStyle(HevloStates::isRunning(state));
        emit setRecordStatus(Hevlo_RecordType_UnStart, state);
        QThread::msleep(kPollMs);
    }
}

// The list of missing drives is looked up only for the state whose text uses it, which spares the
// other passes that work.
void CHevloWidget::onSetRecordStatus(int recordState, int runState)
{
    emit setRecordText(HevloStates::recordText(recordState));
    const QStringList missing =
        runState == Hevlo_RunType_Running_NoDisk ? CMainIni::GetHevloMissingDrives() : QStringList();
    emit setRunText(HevloStates::runText(runState, missing));
}

// The tabs are switched only when the state changes, so the steady repeats from the poll do not
// undo what onSetWidgetEnableAndVisible has set in between. The comparison therefore has to come
// before m_bRunStatus is overwritten.
void CHevloWidget::onSetRunStatusStyle(bool running)
{
    if (running != m_bRunStatus)
        setTabsEnabled(!running);
    m_bRunStatus = running;
    setButtonStyle(running);
}

// Setting a style sheet makes Qt style the widget anew, so an equal one is skipped; the poll asks
// many times a second. The sheet contains the style folder's path, so a changed folder shows on
// the next pass.
void CHevloWidget::setButtonStyle(bool running)
{
    const QString style =
        running ? buttonStyle("Status_On.png", "Status_Off.png", "Status_On.png", "Status_Off.png")
                : buttonStyle("Status_Off.png", "Status_On.png", "Status_Off.png", "Status_On.png");
    if (m_btnSetRunStatus->styleSheet() != style)
        m_btnSetRunStatus->setStyleSheet(style);
}

// The drive check applies to starting only; a stop goes through without one. The page turns its
// state over at once, before the service has reacted, and later poll passes replace it with what
// the file and the lock show.
void CHevloWidget::onSetRunStatus()
{
    if (!m_bRunStatus && !HevloShared::HasRecordDrive(CMainIni::GetHevloDiskNo())) {
        FancyMessageBox::showMessage(
            tr("No record drive is chosen: tick a drive on the Disk Set tab and press OK, then start the "
               "record plan"));
        return;
    }
    onSetRunStatusStyle(!m_bRunStatus);
    if (m_bRunStatus) {
        startHevlo();
        return;
    }
    // No process is ended here: the stop is a value left in the file for the service to find.
    CIniSettings ini(globalConfig());
    ini.setValue(kRunStatusKey, int(Hevlo_RunType_Stop));
    ini.sync();
}

// The user name travels as the one argument, but the password goes through standard input and so
// stays off the command line. What became of the start is seen through the poll.
void CHevloWidget::startHevlo()
{
    Olvar_UserInfo user{};
    CGlobalLogic::Instance()->getCurrentUser(&user);
    // strnlen stops at the size of the field, so a name or password that fills its array without a
    // closing zero is still read within bounds.
    const QString name = QString::fromLocal8Bit(user.name, qsizetype(strnlen(user.name, sizeof(user.name))));
    QByteArray password(user.password, qsizetype(strnlen(user.password, sizeof(user.password))));
    // The service reads its password from standard input, up to the end of the line.
    password.append('\n');
    StartDetachedWithInput(CKorviPaths::ProgramDir() + QStringLiteral("/Hevlo"), {name}, password);
    password.fill('\0');
}

// The argument is turned round: true disables the tabs. m_bRunStatus stays as it is, so this
// setting lasts until the running state next changes.
void CHevloWidget::onSetWidgetEnableAndVisible(bool disable)
{
    setTabsEnabled(!disable);
}

void CHevloWidget::setTabsEnabled(bool enabled)
{
    // The version tab follows the tab widget.
    for (QWidget* w : {static_cast<QWidget*>(_tabWidget), static_cast<QWidget*>(_deviceSetWidget),
                       static_cast<QWidget*>(_diskSetWidget), static_cast<QWidget*>(_timeSetWidget)})
        w->setEnabled(enabled);
}
