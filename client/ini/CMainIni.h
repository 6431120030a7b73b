#pragma once

#include <QSize>
#include <QString>

// The client's settings: the global config.ini under the data root and the remembered user's own
// config.ini. Most global values are read once and served from memory; every setter writes its key
// at once. Static members only; GUI thread, except that engine threads read the alarm switches.
class CMainIni
{
public:
    struct UserInfo
    {
        QString username;
        // Stored password text; empty when no password is remembered.
        QString password;
        // 0 local, 1 cloud, 2 platform, 3 ARSP.
        int accountType = 0;
    };

    CMainIni() = delete;

    static QString globalFile();
    // Empty while the remembered user name could not name a folder.
    static QString userFile();
    // The settings file of the named user; empty for a name that cannot be a folder.
    static QString userFileOf(const QString& username);

    static void initData();
    static void saveData();

    static bool isShowTheme();
    static QString currentThemeName();
    static void setThemeName(const QString& name);
    static QString currentGUIFont();
    static int currentGUIFontSize();
    static int currentMainTabBarFunctionButtonSize();
    static int currentMainTabBarFunctionButtonIconSize();
    static int currentKorviMainWidgetArcR();
    static int currentBoxDialogTitleArcR();
    static int currentBoxDialogTitleHeight();
    static int currentBoxDialogTitleTextFontSize();
    static QSize lastSize();
    static void setLastSize(int width, int height);
    static QSize minimizeSize();
    static void setMinimizeSize(int width, int height);
    static bool isHasFrame();
    static void setFrame(bool hasFrame);
    static int windowStatus();
    static void setWindowStatus(int status);
    static bool isShowWizard();
    static void setShowWizard(bool show);
    static int wizardShownTime();
    static void setWizardShownTime(int seconds);
    static QString MainLicence();
    static QString LoginLicence();
    static bool isAutoCapture();
    static void EnableAutoCapture(bool enable);
    static int GetAutoCaptureTime();
    static void SetAutoCaptureTime(int seconds);

    static UserInfo currentUser();
    static void setUser(const QString& username, const QString& password, int accountType);
    static bool isAutoLogin();
    static void setAutoLogin(bool enable);
    static bool isSavePassword();
    static void setSavePassword(bool enable);
    static QString currentLanguage();
    static void setLanguage(const QString& language);

    static int GetLogsNumType();
    static void SetLogsNumType(int type);
    static bool isEnableMotionDetect();
    static void EnableMotionDetect(bool enable);
    static bool isEnableSoundMD();
    static void EnableSoundMD(bool enable);
    static bool isEnableVideoLoss();
    static void EnableVideoLoss(bool enable);
    static bool isEnableSoundVL();
    static void EnableSoundVL(bool enable);
    static bool isEnableBlindDetect();
    static void EnableBlindDetect(bool enable);
    static bool isEnableSoundBD();
    static void EnableSoundBD(bool enable);
    static bool isEnableIOAlarm();
    static void EnableIOAlarm(bool enable);
    static bool isEnableSoundIOAlarm();
    static void EnableSoundIOAlarm(bool enable);
    static bool isEnableAlarmRecord();
    static void EnableAlarmRecord(bool enable);
    static int GetPreRecordTime();
    static void SetPreRecordTime(int seconds);

    static QString CloudRegisterUrl();
    static QString CloudUrl();
    static QString DeviceDefaultCloudName();
    static QString DeviceDefaultVendor();
    static QString DeviceDefaultPort();
    static QString DeviceDefaultUser();
    static QString DeviceDefaultPwd();
    static int OneWndTourTime();

    // Read from the global file at every call.
    static int GetFluencyLevel();
    static void SetFluencyLevel(int level);
    static bool GetAutoSyncSystemTime();
    static void SetAutoSyncSystemTime(bool enable);

    // Read from the user file at every call.
    static int GetAlarmInfoNum();
    // The value GetAlarmInfoNum read last (the default before), without reading the file.
    static int CachedMaxAlarmInfoNum();
    static void SetMaxAlarmInfoNum(int count);
    static int GetHevloDiskReserveSpace();
    static void SetHevloDiskReserveSpace(int space);
    static int GetHevloFilePacketTime();
    static void SetHevloFilePacketTime(int minutes);
    static bool GetHevloOverWrite();
    static void SetHevloOverWrite(bool overwrite);
    static int GetHevloAlarmRecordDelayTime();
    static void SetHevloAlarmRecordDelayTime(int seconds);
    static QString GetHevloDiskNo();
    static void SetHevloDiskNo(const QString& disks);
    // The chosen record drives that are not there now (unmounted, or their folder gone).
    static QStringList GetHevloMissingDrives();

    // Read from the named user's file at every call: a double click in a grid also switches streams.
    static bool GetMonitorAutoStream(const QString& username);
    // A number from the named user's file, read at every call.
    static int GetUserInt(const QString& username, const QString& key, int defaultValue);
};
