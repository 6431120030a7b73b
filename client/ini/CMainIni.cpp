/*
 * Keeps the program's settings in one shared cache backed by INI files. Most values come from the
 * global file, which initData() reads in one pass when a getter or setter first needs it through
 * Loaded(). Setters change the cache and write the file straight away. A smaller group of settings
 * is read from its file again on each get, most of it from the folder of the remembered user, so
 * the login name in the cache decides which file those calls use.
 */
#include "CMainIni.h"

#include "DamagedFileNotice.h"

#include "CIniSettings.h"
#include "CKorviPaths.h"
#include "DriveIdentity.h"

#include <QCoreApplication>
#include <QLocale>
#include <QStringDecoder>

#include <algorithm>
#include <atomic>
#include <memory>

namespace {

constexpr int kDefaultFluencyLevel = 4;
constexpr int kMinFluencyLevel = 1;
constexpr int kMaxFluencyLevel = 7;
// Also stands in for a stored count of zero or less.
constexpr int kDefaultMaxAlarmInfoNum = 30000;
// Point sizes a page can be drawn with.
constexpr int kMinFontSize = 6;
// The limits apply when the font size is read from the file.
constexpr int kMaxFontSize = 72;
const QString kDefaultTheme = QStringLiteral("default");
// A font name is at most this many bytes of the local code page.
constexpr qsizetype kMaxFontNameBytes = 255;

const QString kCloudRegisterUrl = QStringLiteral("https://cloud.olvar.net/register");
const QString kCloudUrl = QStringLiteral("cloud.olvar.net");

// The single set of cached values. The initial values here mostly hold until initData() replaces
// them with the file's values or the defaults given there.
struct SCache
{
    // Tells Loaded() whether the global file has been read.
    std::atomic<bool> bLoaded{false};
    bool bShowTheme = true;
    QString theme;
    QString font;
    int nFontSize = 0;
    int nTabButtonSize = 0;
    int nTabButtonIconSize = 0;
    int nMainWidgetArcR = 0;
    int nBoxTitleArcR = 0;
    int nBoxTitleHeight = 0;
    int nBoxTitleFontSize = 0;
    int nWidth = 0;
    int nHeight = 0;
    int nMinHeight = 0;
    int nMinWidth = 0;
    bool bHasFrame = false;
    int nWindowStatus = 0;
    bool bShowWizard = true;
    int nWizardWaitTime = 0;
    QString mainLicence;
    QString loginLicence;
    bool bAutoCapture = false;
    int nAutoCaptureTime = 0;
    // Its name part also selects the folder of the user settings.
    CMainIni::UserInfo user{QStringLiteral("admin"), QString(), 0};
    bool bAutoLogin = false;
    bool bSavePassword = false;
    QString language;
    int nLogsNumType = 0;
    // Engine callback threads read the alarm switches while the GUI thread may set them.
    std::atomic<bool> bMotionDetect{false};
    std::atomic<bool> bSoundMD{false};
    std::atomic<bool> bVideoLoss{false};
    std::atomic<bool> bSoundVL{false};
    std::atomic<bool> bBlindDetect{false};
    std::atomic<bool> bSoundBD{false};
    std::atomic<bool> bIOAlarm{false};
    std::atomic<bool> bSoundIOAlarm{false};
    std::atomic<bool> bAlarmRecord{false};
    int nPreRecordTime = 0;
    QString cloudRegisterUrl;
    QString cloudUrl;
    QString cloudName;
    QString vendor;
    QString defaultPort;
    QString defaultUser;
    QString defaultPwd;
    int nOneWndTourTime = 0;
    // initData() does not fill the fields from here to the end. Their getters read the file and
    // refresh them, so before the first get or set they hold the values given here.
    int nFluencyLevel = kDefaultFluencyLevel;
    bool bAutoSyncSystemTime = true;
    int nMaxAlarmInfoNum = kDefaultMaxAlarmInfoNum;
    int nHevloDiskReserveSpace = 0;
    int nHevloFilePacketTime = 0;
    bool bHevloOverWrite = true;
    int nHevloAlarmRecordDelayTime = 0;
    QString hevloDiskNo;
};

// Gives the cache without reading any file. initData() has to use this one, as Loaded() would call
// it again while bLoaded is still false. The static object is built on first use.
SCache& Cache()
{
    static SCache cache;
    return cache;
}

// The entry point for values that come from the global file: the first caller pays for reading it,
// later callers get the cache directly.
SCache& Loaded()
{
    if (!Cache().bLoaded.load())
        CMainIni::initData();
    return Cache();
}

// A value of the wrong type reads as the type's null value, not as the default.
int ReadInt(const CIniSettings& ini, const QString& key, int defaultValue)
{
    if (!ini.contains(key))
        return defaultValue;
    bool ok = false;
    // Surrounding blanks are allowed, but the rest must be a whole number: " 12 " gives 12, while
    // "12px" and "4.5" give 0.
    const int value = ini.value(key).toString().trimmed().toInt(&ok);
    return ok ? value : 0;
}

// True is the word "true" in any case or a number other than 0. Thus "TRUE", "1" and "-1" are
// true, while "yes", "on" and an empty value are false. The default applies when the key is
// missing.
bool ReadBool(const CIniSettings& ini, const QString& key, bool defaultValue)
{
    if (!ini.contains(key))
        return defaultValue;
    const QString text = ini.value(key).toString().trimmed();
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    bool ok = false;
    const int number = text.toInt(&ok);
    return ok && number != 0;
}

// Unlike the number and switch readers, this one keeps surrounding blanks.
QString ReadText(const CIniSettings& ini, const QString& key, const QString& defaultValue)
{
    return ini.value(key, defaultValue).toString();
}

// Writes several keys through one settings object and syncs once at the end, so related values
// reach the file together.
void WriteKeys(const QString& file, std::initializer_list<std::pair<QString, QVariant>> values)
{
    // userFile() is empty when the remembered name cannot be a folder name. The value then stays
    // in the cache and is not written.
    if (file.isEmpty())
        return;
    CIniSettings ini(file);
    for (const auto& [key, value] : values)
        ini.setValue(key, value);
    ini.sync();
}

void WriteGlobal(const QString& key, const QVariant& value)
{
    WriteKeys(CMainIni::globalFile(), {{key, value}});
}

// The target follows the remembered user at the time of the call, not the user who was set when
// the value was read.
void WriteUser(const QString& key, const QVariant& value)
{
    WriteKeys(CMainIni::userFile(), {{key, value}});
}

// Joins the two codes with an underscore, for example "de_DE" for German in Germany.
QString SystemLanguage()
{
    const QLocale locale = QLocale::system();
    return QLocale::languageToCode(locale.language()) + QLatin1Char('_') +
           QLocale::territoryToCode(locale.territory());
}

// A font name typed into the file in the local code page may have been read one byte per character;
// such a text is decoded again, a text already read right is kept.
QString DecodeLocalText(const QString& text)
{
    QByteArray bytes;
    for (const QChar c : text) {
        // One byte per character cannot give a code above 0xFF, so such a character proves that
        // the text was decoded properly.
        if (c.unicode() > 0xFF)
            return text;
        bytes.append(static_cast<char>(c.unicode()));
    }
    bytes.truncate(kMaxFontNameBytes);
    QStringDecoder decoder(QStringDecoder::System, QStringDecoder::Flag::Stateless);
    const QString decoded = decoder.decode(bytes);
    // Bytes that are not valid in the local code page mean the text was right as it stood. On a
    // UTF-8 system the characters U+00C3 U+00A9 become one U+00E9, a lone U+00E9 fails to decode
    // and is kept, and plain ASCII comes out unchanged.
    return decoder.hasError() ? text : decoded;
}

// Null while the remembered user has no folder of its own: the user keys then read their defaults.
std::unique_ptr<CIniSettings> UserSettings()
{
    // Asking for the user file loads the global settings first if needed, since the user name
    // comes from there.
    const QString file = CMainIni::userFile();
    return file.isEmpty() ? nullptr : std::make_unique<CIniSettings>(file);
}

// Opens the user's file on each call, so a change made to the file in the meantime is seen.
int ReadUserInt(const QString& key, int defaultValue)
{
    const auto ini = UserSettings();
    return ini ? ReadInt(*ini, key, defaultValue) : defaultValue;
}

bool ReadUserBool(const QString& key, bool defaultValue)
{
    const auto ini = UserSettings();
    return ini ? ReadBool(*ini, key, defaultValue) : defaultValue;
}

QString ReadUserText(const QString& key, const QString& defaultValue)
{
    const auto ini = UserSettings();
    return ini ? ReadText(*ini, key, defaultValue) : defaultValue;
}

// Brings a level into the range 1 to 7: 0 becomes 1 and 9 becomes 7.
int ClampFluency(int level)
{
    return std::clamp(level, kMinFluencyLevel, kMaxFluencyLevel);
}

// The settings file of the named user; empty when the name cannot name a folder.
QString UserFileOf(const QString& username)
{
    // The name becomes part of a path, so it has to pass the check before it is joined. For
    // "admin" the result ends in /data/users/admin/config.ini.
    if (!CKorviPaths::IsSafeName(username))
        return QString();
    return CKorviPaths::DataRoot() + QStringLiteral("/data/users/") + username +
           QStringLiteral("/config.ini");
}

} // namespace

// Must not depend on the cache, because initData() asks for this path while the cache is still
// unfilled.
QString CMainIni::globalFile()
{
    return CKorviPaths::DataRoot() + QStringLiteral("/config.ini");
}

// The result changes as soon as setUser() stores another name. It is empty when that name cannot
// name a folder.
QString CMainIni::userFile()
{
    return UserFileOf(Loaded().user.username);
}

// Works for the name given, without loading the cache or changing the remembered user.
QString CMainIni::userFileOf(const QString& username)
{
    return UserFileOf(username);
}

// Reads the global file into the cache, with a default for each missing key. A direct call while
// the program runs reads the file again and replaces the cached values. The settings object is
// opened after the damaged file check, so it sees the state that check leaves behind.
void CMainIni::initData()
{
    SCache& c = Cache();
    // A damaged file goes aside before the first setting is read from it; the defaults follow.
    SetAsideDamagedSettings(CIniSettings::ResolveFile(globalFile()));
    const CIniSettings ini(globalFile());
    // The group is spelled "Gui" here and "GUI" elsewhere. saveData() uses the same spelling for
    // this key, and the two places have to stay alike.
    c.bShowTheme = ReadBool(ini, QStringLiteral("Gui/showtheme"), true);
    c.theme = ReadText(ini, QStringLiteral("GUI/theme"), kDefaultTheme);
    // The skin is a folder of the skin folder, never a path out of it.
    if (!CKorviPaths::IsSafeName(c.theme))
        c.theme = kDefaultTheme;
    c.font = ReadText(ini, QStringLiteral("GUI/Font"), QStringLiteral("Microsoft YaHei"));
    // A missing key gives 10. Text that is no number reads as 0 and is raised to 6, and 100 is
    // lowered to 72, so the cached size can be used for drawing.
    c.nFontSize = std::clamp(ReadInt(ini, QStringLiteral("GUI/FontSize"), 10), kMinFontSize, kMaxFontSize);
    c.nTabButtonSize = ReadInt(ini, QStringLiteral("GUI/MainTabBarFunctionButtonSize"), 100);
    c.nTabButtonIconSize = ReadInt(ini, QStringLiteral("GUI/MainTabBarFunctionButtonIconSize"), 40);
    c.nMainWidgetArcR = ReadInt(ini, QStringLiteral("GUI/KorviMainWidgetArcR"), 10);
    c.nBoxTitleArcR = ReadInt(ini, QStringLiteral("GUI/BoxDialogTitleArcR"), 10);
    c.nBoxTitleHeight = ReadInt(ini, QStringLiteral("GUI/BoxDialogTitleHeight"), 35);
    c.nBoxTitleFontSize = ReadInt(ini, QStringLiteral("GUI/BoxDialogTitleTextFontSize"), 11);
    c.nWidth = ReadInt(ini, QStringLiteral("GUI/width"), 1080);
    c.nHeight = ReadInt(ini, QStringLiteral("GUI/height"), 720);
    c.nMinHeight = ReadInt(ini, QStringLiteral("GUI/minimizeheight"), 720);
    c.nMinWidth = ReadInt(ini, QStringLiteral("GUI/minimizewidth"), 1080);
    c.bHasFrame = ReadBool(ini, QStringLiteral("GUI/hasframe"), false);
    c.nWindowStatus = ReadInt(ini, QStringLiteral("GUI/windowstatus"), 0);
    c.bShowWizard = ReadBool(ini, QStringLiteral("GUI/showwizard"), true);
    c.nWizardWaitTime = ReadInt(ini, QStringLiteral("GUI/wizardwaittime"), 10);
    c.mainLicence = ReadText(ini, QStringLiteral("GUI/mainlicence"), QString());
    c.loginLicence = ReadText(ini, QStringLiteral("GUI/loginlicence"), QString());
    c.bAutoCapture = ReadBool(ini, QStringLiteral("GUI/AutoCapture"), false);
    c.nAutoCaptureTime = ReadInt(ini, QStringLiteral("GUI/AutoCaptureTime"), 60);
    // This name picks the user's settings file, so it has to be cached before any user key is
    // read. Reading those keys goes through Loaded(), which ensures that.
    c.user.username = ReadText(ini, QStringLiteral("Login/username"), QStringLiteral("admin"));
    c.user.password = ReadText(ini, QStringLiteral("Login/password"), QString());
    c.user.accountType = ReadInt(ini, QStringLiteral("Login/type"), 0);
    c.bAutoLogin = ReadBool(ini, QStringLiteral("Login/autologin"), false);
    c.bSavePassword = ReadBool(ini, QStringLiteral("Login/savepassword"), false);
    // Without a stored choice the language of the operating system is used.
    c.language = ReadText(ini, QStringLiteral("Local/language"), SystemLanguage());
    c.nLogsNumType = ReadInt(ini, QStringLiteral("AlarmGlobal/LogsNumType"), 0);
    c.bMotionDetect = ReadBool(ini, QStringLiteral("AlarmGlobal/MotionDetect"), false);
    c.bSoundMD = ReadBool(ini, QStringLiteral("AlarmGlobal/SoundMD"), false);
    c.bVideoLoss = ReadBool(ini, QStringLiteral("AlarmGlobal/VideoLoss"), false);
    c.bSoundVL = ReadBool(ini, QStringLiteral("AlarmGlobal/SoundVL"), false);
    c.bBlindDetect = ReadBool(ini, QStringLiteral("AlarmGlobal/BlindDetect"), false);
    c.bSoundBD = ReadBool(ini, QStringLiteral("AlarmGlobal/SoundBD"), false);
    c.bIOAlarm = ReadBool(ini, QStringLiteral("AlarmGlobal/IOAlarm"), false);
    c.bSoundIOAlarm = ReadBool(ini, QStringLiteral("AlarmGlobal/SoundIOAlarm"), false);
    c.bAlarmRecord = ReadBool(ini, QStringLiteral("AlarmGlobal/AlarmRecord"), false);
    c.nPreRecordTime = ReadInt(ini, QStringLiteral("AlarmGlobal/PreRecordTime"), 0);
    c.cloudRegisterUrl = ReadText(ini, QStringLiteral("Cloud/RegisterUrl"), kCloudRegisterUrl);
    c.cloudUrl = ReadText(ini, QStringLiteral("Cloud/Url"), kCloudUrl);
    // The default is translated at the time of loading and then cached, so a translator installed
    // later does not change it.
    c.cloudName = ReadText(ini, QStringLiteral("DefaultDeviceInfo/CloudName"),
                           QCoreApplication::translate("CMainIni", "CloudID"));
    c.vendor = ReadText(ini, QStringLiteral("DefaultDeviceInfo/Vendor"), QStringLiteral("Olv"));
    // The port is kept as text and is not checked to be a number here.
    c.defaultPort = ReadText(ini, QStringLiteral("DefaultDeviceInfo/DefaultPort"), QStringLiteral("34567"));
    c.defaultUser = ReadText(ini, QStringLiteral("DefaultDeviceInfo/DefaultUser"), QStringLiteral("admin"));
    c.defaultPwd = ReadText(ini, QStringLiteral("DefaultDeviceInfo/DefaultPwd"), QString());
    c.nOneWndTourTime = ReadInt(ini, QStringLiteral("Local/OneWndTourTime"), 5);
    // Set last: a thread that finds the flag true also finds the values above already stored.
    c.bLoaded = true;
}

// Writes back a chosen part of the cache in one go. Font, login, cloud and default device values
// are not in the list, and neither are the settings whose getters read the file on each call. A
// new global setting has to be added both here and in initData() if it is to be saved this way.
void CMainIni::saveData()
{
    // Loading first matters: an unfilled cache would overwrite the file's sizes with zeros.
    const SCache& c = Loaded();
    // The alarm switches need load() below, because an atomic cannot be copied into a variant
    // itself.
    WriteKeys(globalFile(), {{QStringLiteral("Gui/showtheme"), c.bShowTheme},
                             {QStringLiteral("GUI/theme"), c.theme},
                             {QStringLiteral("GUI/width"), c.nWidth},
                             {QStringLiteral("GUI/height"), c.nHeight},
                             {QStringLiteral("GUI/minimizeheight"), c.nMinHeight},
                             {QStringLiteral("GUI/minimizewidth"), c.nMinWidth},
                             {QStringLiteral("GUI/hasframe"), c.bHasFrame},
                             {QStringLiteral("GUI/windowstatus"), c.nWindowStatus},
                             {QStringLiteral("Local/language"), c.language},
                             {QStringLiteral("GUI/showwizard"), c.bShowWizard},
                             {QStringLiteral("GUI/wizardwaittime"), c.nWizardWaitTime},
                             {QStringLiteral("GUI/AutoCapture"), c.bAutoCapture},
                             {QStringLiteral("GUI/AutoCaptureTime"), c.nAutoCaptureTime},
                             {QStringLiteral("AlarmGlobal/MotionDetect"), c.bMotionDetect.load()},
                             {QStringLiteral("AlarmGlobal/SoundMD"), c.bSoundMD.load()},
                             {QStringLiteral("AlarmGlobal/VideoLoss"), c.bVideoLoss.load()},
                             {QStringLiteral("AlarmGlobal/SoundVL"), c.bSoundVL.load()},
                             {QStringLiteral("AlarmGlobal/BlindDetect"), c.bBlindDetect.load()},
                             {QStringLiteral("AlarmGlobal/SoundBD"), c.bSoundBD.load()},
                             {QStringLiteral("AlarmGlobal/IOAlarm"), c.bIOAlarm.load()},
                             {QStringLiteral("AlarmGlobal/SoundIOAlarm"), c.bSoundIOAlarm.load()},
                             {QStringLiteral("AlarmGlobal/AlarmRecord"), c.bAlarmRecord.load()},
                             {QStringLiteral("AlarmGlobal/PreRecordTime"), c.nPreRecordTime}});
}

bool CMainIni::isShowTheme()
{
    return Loaded().bShowTheme;
}

QString CMainIni::currentThemeName()
{
    return Loaded().theme;
}

void CMainIni::setThemeName(const QString& name)
{
    // The cache is changed as well as the file, so the next currentThemeName() gives the new name
    // without reading the file again. The other setters of cached global values work the same way.
    Loaded().theme = name;
    WriteGlobal(QStringLiteral("GUI/theme"), name);
}

// The name is repaired here and not while loading. The result goes back into the cache; a repaired
// name with a character above 0xFF is then returned untouched by the next call.
QString CMainIni::currentGUIFont()
{
    SCache& c = Loaded();
    c.font = DecodeLocalText(c.font);
    return c.font;
}

// Lies between 6 and 72, as initData() limits it.
int CMainIni::currentGUIFontSize()
{
    return Loaded().nFontSize;
}

int CMainIni::currentMainTabBarFunctionButtonSize()
{
    return Loaded().nTabButtonSize;
}

int CMainIni::currentMainTabBarFunctionButtonIconSize()
{
    return Loaded().nTabButtonIconSize;
}

int CMainIni::currentKorviMainWidgetArcR()
{
    return Loaded().nMainWidgetArcR;
}

int CMainIni::currentBoxDialogTitleArcR()
{
    return Loaded().nBoxTitleArcR;
}

int CMainIni::currentBoxDialogTitleHeight()
{
    return Loaded().nBoxTitleHeight;
}

int CMainIni::currentBoxDialogTitleTextFontSize()
{
    return Loaded().nBoxTitleFontSize;
}

QSize CMainIni::lastSize()
{
    return QSize(Loaded().nWidth, Cache().nHeight);
}

void CMainIni::setLastSize(int width, int height)
{
    SCache& c = Loaded();
    c.nWidth = width;
    c.nHeight = height;
    // Both keys go out in one write, so the file does not pair a new width with an old height.
    WriteKeys(globalFile(), {{QStringLiteral("GUI/width"), width}, {QStringLiteral("GUI/height"), height}});
}

QSize CMainIni::minimizeSize()
{
    return QSize(Loaded().nMinWidth, Cache().nMinHeight);
}

void CMainIni::setMinimizeSize(int width, int height)
{
    SCache& c = Loaded();
    c.nMinWidth = width;
    c.nMinHeight = height;
    WriteKeys(globalFile(),
              {{QStringLiteral("GUI/minimizewidth"), width}, {QStringLiteral("GUI/minimizeheight"), height}});
}

bool CMainIni::isHasFrame()
{
    return Loaded().bHasFrame;
}

// Takes effect in the cache and the file; a window that exists already is not touched from here.
void CMainIni::setFrame(bool hasFrame)
{
    Loaded().bHasFrame = hasFrame;
    WriteGlobal(QStringLiteral("GUI/hasframe"), hasFrame);
}

int CMainIni::windowStatus()
{
    return Loaded().nWindowStatus;
}

void CMainIni::setWindowStatus(int status)
{
    Loaded().nWindowStatus = status;
    WriteGlobal(QStringLiteral("GUI/windowstatus"), status);
}

bool CMainIni::isShowWizard()
{
    return Loaded().bShowWizard;
}

void CMainIni::setShowWizard(bool show)
{
    Loaded().bShowWizard = show;
    WriteGlobal(QStringLiteral("GUI/showwizard"), show);
}

int CMainIni::wizardShownTime()
{
    return Loaded().nWizardWaitTime;
}

void CMainIni::setWizardShownTime(int seconds)
{
    Loaded().nWizardWaitTime = seconds;
    WriteGlobal(QStringLiteral("GUI/wizardwaittime"), seconds);
}

// Reads the cache without loading it. The text is empty until initData() has run, directly or
// through a method that uses Loaded().
QString CMainIni::MainLicence()
{
    return Cache().mainLicence;
}

// Has the same precondition as MainLicence(): the settings must have been loaded before.
QString CMainIni::LoginLicence()
{
    return Cache().loginLicence;
}

bool CMainIni::isAutoCapture()
{
    return Loaded().bAutoCapture;
}

void CMainIni::EnableAutoCapture(bool enable)
{
    Loaded().bAutoCapture = enable;
    WriteGlobal(QStringLiteral("GUI/AutoCapture"), enable);
}

int CMainIni::GetAutoCaptureTime()
{
    return Loaded().nAutoCaptureTime;
}

void CMainIni::SetAutoCaptureTime(int seconds)
{
    Loaded().nAutoCaptureTime = seconds;
    WriteGlobal(QStringLiteral("GUI/AutoCaptureTime"), seconds);
}

// Returns a copy, so changing the result does not change the remembered user; setUser() does that.
CMainIni::UserInfo CMainIni::currentUser()
{
    return Loaded().user;
}

// Replaces the remembered user and with it the file behind userFile(). The user settings cached so
// far are not reread here, so CachedMaxAlarmInfoNum() keeps the earlier user's count until
// GetAlarmInfoNum() or a set call refreshes it.
void CMainIni::setUser(const QString& username, const QString& password, int accountType)
{
    Loaded().user = UserInfo{username, password, accountType};
    // The three login keys belong together and are written in one call.
    WriteKeys(globalFile(), {{QStringLiteral("Login/username"), username},
                             {QStringLiteral("Login/password"), password},
                             {QStringLiteral("Login/type"), accountType}});
}

bool CMainIni::isAutoLogin()
{
    return Loaded().bAutoLogin;
}

void CMainIni::setAutoLogin(bool enable)
{
    Loaded().bAutoLogin = enable;
    WriteGlobal(QStringLiteral("Login/autologin"), enable);
}

bool CMainIni::isSavePassword()
{
    return Loaded().bSavePassword;
}

void CMainIni::setSavePassword(bool enable)
{
    Loaded().bSavePassword = enable;
    WriteGlobal(QStringLiteral("Login/savepassword"), enable);
}

QString CMainIni::currentLanguage()
{
    return Loaded().language;
}

void CMainIni::setLanguage(const QString& language)
{
    Loaded().language = language;
    WriteGlobal(QStringLiteral("Local/language"), language);
}

int CMainIni::GetLogsNumType()
{
    return Loaded().nLogsNumType;
}

void CMainIni::SetLogsNumType(int type)
{
    Loaded().nLogsNumType = type;
    WriteGlobal(QStringLiteral("AlarmGlobal/LogsNumType"), type);
}

// May be called from engine callback threads, as may the other alarm switch getters. The atomic
// makes the read valid while the GUI thread sets the value; if nothing has been loaded yet, the
// file is read in the calling thread.
bool CMainIni::isEnableMotionDetect()
{
    return Loaded().bMotionDetect;
}

void CMainIni::EnableMotionDetect(bool enable)
{
    // Callback threads see the new state from this line on, before the slower file write is done.
    Loaded().bMotionDetect = enable;
    WriteGlobal(QStringLiteral("AlarmGlobal/MotionDetect"), enable);
}

bool CMainIni::isEnableSoundMD()
{
    return Loaded().bSoundMD;
}

void CMainIni::EnableSoundMD(bool enable)
{
    Loaded().bSoundMD = enable;
    WriteGlobal(QStringLiteral("AlarmGlobal/SoundMD"), enable);
}

bool CMainIni::isEnableVideoLoss()
{
    return Loaded().bVideoLoss;
}

void CMainIni::EnableVideoLoss(bool enable)
{
    Loaded().bVideoLoss = enable;
    WriteGlobal(QStringLiteral("AlarmGlobal/VideoLoss"), enable);
}

bool CMainIni::isEnableSoundVL()
{
    return Loaded().bSoundVL;
}

void CMainIni::EnableSoundVL(bool enable)
{
    Loaded().bSoundVL = enable;
    WriteGlobal(QStringLiteral("AlarmGlobal/SoundVL"), enable);
}

bool CMainIni::isEnableBlindDetect()
{
    return Loaded().bBlindDetect;
}

void CMainIni::EnableBlindDetect(bool enable)
{
    Loaded().bBlindDetect = enable;
    WriteGlobal(QStringLiteral("AlarmGlobal/BlindDetect"), enable);
}

bool CMainIni::isEnableSoundBD()
{
    return Loaded().bSoundBD;
}

void CMainIni::EnableSoundBD(bool enable)
{
    Loaded().bSoundBD = enable;
    WriteGlobal(QStringLiteral("AlarmGlobal/SoundBD"), enable);
}

bool CMainIni::isEnableIOAlarm()
{
    return Loaded().bIOAlarm;
}

void CMainIni::EnableIOAlarm(bool enable)
{
    Loaded().bIOAlarm = enable;
    WriteGlobal(QStringLiteral("AlarmGlobal/IOAlarm"), enable);
}

bool CMainIni::isEnableSoundIOAlarm()
{
    return Loaded().bSoundIOAlarm;
}

void CMainIni::EnableSoundIOAlarm(bool enable)
{
    Loaded().bSoundIOAlarm = enable;
    WriteGlobal(QStringLiteral("AlarmGlobal/SoundIOAlarm"), enable);
}

bool CMainIni::isEnableAlarmRecord()
{
    return Loaded().bAlarmRecord;
}

void CMainIni::EnableAlarmRecord(bool enable)
{
    Loaded().bAlarmRecord = enable;
    WriteGlobal(QStringLiteral("AlarmGlobal/AlarmRecord"), enable);
}

int CMainIni::GetPreRecordTime()
{
    return Loaded().nPreRecordTime;
}

void CMainIni::SetPreRecordTime(int seconds)
{
    Loaded().nPreRecordTime = seconds;
    WriteGlobal(QStringLiteral("AlarmGlobal/PreRecordTime"), seconds);
}

QString CMainIni::CloudRegisterUrl()
{
    return Loaded().cloudRegisterUrl;
}

QString CMainIni::CloudUrl()
{
    return Loaded().cloudUrl;
}

QString CMainIni::DeviceDefaultCloudName()
{
    return Loaded().cloudName;
}

QString CMainIni::DeviceDefaultVendor()
{
    return Loaded().vendor;
}

QString CMainIni::DeviceDefaultPort()
{
    return Loaded().defaultPort;
}

// This is the name preset for devices, separate from the login name in currentUser(), although
// both default to "admin".
QString CMainIni::DeviceDefaultUser()
{
    return Loaded().defaultUser;
}

QString CMainIni::DeviceDefaultPwd()
{
    return Loaded().defaultPwd;
}

int CMainIni::OneWndTourTime()
{
    return Loaded().nOneWndTourTime;
}

// Reads the global file on each call instead of relying on the load at start. A missing key gives
// 4, a stored 9 gives 7, and text that is no number reads as 0 and gives 1.
int CMainIni::GetFluencyLevel()
{
    const CIniSettings ini(globalFile());
    Cache().nFluencyLevel =
        ClampFluency(ReadInt(ini, QStringLiteral("Local/FluencyLevel"), kDefaultFluencyLevel));
    return Cache().nFluencyLevel;
}

void CMainIni::SetFluencyLevel(int level)
{
    // The level is stored as given; the limits are applied when GetFluencyLevel() reads it back.
    Cache().nFluencyLevel = level;
    WriteGlobal(QStringLiteral("Local/FluencyLevel"), level);
}

// Like the fluency level, this is read from the file on each call, and a missing key counts as
// switched on.
bool CMainIni::GetAutoSyncSystemTime()
{
    const CIniSettings ini(globalFile());
    Cache().bAutoSyncSystemTime = ReadBool(ini, QStringLiteral("Local/AutoSyncSystemTime"), true);
    return Cache().bAutoSyncSystemTime;
}

void CMainIni::SetAutoSyncSystemTime(bool enable)
{
    Cache().bAutoSyncSystemTime = enable;
    WriteGlobal(QStringLiteral("Local/AutoSyncSystemTime"), enable);
}

int CMainIni::GetAlarmInfoNum()
{
    const int count = ReadUserInt(QStringLiteral("System/MaxAlarmInfoNum"), kDefaultMaxAlarmInfoNum);
    // Zero, a negative count and text that is no number all fall back to 30000, so callers get a
    // positive limit; a stored 500 stays 500.
    Cache().nMaxAlarmInfoNum = count <= 0 ? kDefaultMaxAlarmInfoNum : count;
    return Cache().nMaxAlarmInfoNum;
}

// The version without file access, for callers that ask often. It gives the count from the last
// GetAlarmInfoNum() or SetMaxAlarmInfoNum(), and 30000 before either has run.
int CMainIni::CachedMaxAlarmInfoNum()
{
    const int count = Cache().nMaxAlarmInfoNum;
    // Checked here again because SetMaxAlarmInfoNum() caches the count as given, which may be zero
    // or less.
    return count <= 0 ? kDefaultMaxAlarmInfoNum : count;
}

void CMainIni::SetMaxAlarmInfoNum(int count)
{
    Cache().nMaxAlarmInfoNum = count;
    WriteUser(QStringLiteral("System/MaxAlarmInfoNum"), count);
}

int CMainIni::GetHevloDiskReserveSpace()
{
    // 5 applies when the key is missing or the user has no usable file; text that is no number
    // gives 0 instead.
    Cache().nHevloDiskReserveSpace = ReadUserInt(QStringLiteral("Hevlo/DiskReserveSpace"), 5);
    return Cache().nHevloDiskReserveSpace;
}

void CMainIni::SetHevloDiskReserveSpace(int space)
{
    Cache().nHevloDiskReserveSpace = space;
    // Goes to the remembered user's file, so users on the same machine can have different values.
    WriteUser(QStringLiteral("Hevlo/DiskReserveSpace"), space);
}

int CMainIni::GetHevloFilePacketTime()
{
    // The setter names the unit as minutes, so the default is a packet of one hour.
    Cache().nHevloFilePacketTime = ReadUserInt(QStringLiteral("Hevlo/FilePacketTime"), 60);
    return Cache().nHevloFilePacketTime;
}

void CMainIni::SetHevloFilePacketTime(int minutes)
{
    Cache().nHevloFilePacketTime = minutes;
    WriteUser(QStringLiteral("Hevlo/FilePacketTime"), minutes);
}

bool CMainIni::GetHevloOverWrite()
{
    // Overwriting counts as switched on until the user's file says otherwise.
    Cache().bHevloOverWrite = ReadUserBool(QStringLiteral("Hevlo/OverWrite"), true);
    return Cache().bHevloOverWrite;
}

void CMainIni::SetHevloOverWrite(bool overwrite)
{
    Cache().bHevloOverWrite = overwrite;
    WriteUser(QStringLiteral("Hevlo/OverWrite"), overwrite);
}

int CMainIni::GetHevloAlarmRecordDelayTime()
{
    // The default is 10 seconds, going by the unit the setter names.
    Cache().nHevloAlarmRecordDelayTime = ReadUserInt(QStringLiteral("Hevlo/AlarmRecordDelayTime"), 10);
    return Cache().nHevloAlarmRecordDelayTime;
}

void CMainIni::SetHevloAlarmRecordDelayTime(int seconds)
{
    Cache().nHevloAlarmRecordDelayTime = seconds;
    WriteUser(QStringLiteral("Hevlo/AlarmRecordDelayTime"), seconds);
}

QString CMainIni::GetHevloDiskNo()
{
    // Empty text means that no drive choice is stored for this user.
    Cache().hevloDiskNo = ReadUserText(QStringLiteral("Hevlo/DiskNo"), QString());
    return Cache().hevloDiskNo;
}

void CMainIni::SetHevloDiskNo(const QString& disks)
{
    // The cache holds the drive choice alone; the mounts that belong to it exist just in the file.
    Cache().hevloDiskNo = disks;
    // The choice keeps which file system each drive is, so that a drive missing later is told as such.
    WriteKeys(CMainIni::userFile(), {{QStringLiteral("Hevlo/DiskNo"), disks},
                                     {QStringLiteral("Hevlo/DiskMounts"), ChosenDriveMounts(disks)}});
}

// Compares the stored choice with the mounts noted when it was made. Both are read from the user's
// file and not from the cache, so they come from the same saved choice.
QStringList CMainIni::GetHevloMissingDrives()
{
    return MissingDrives(ReadUserText(QStringLiteral("Hevlo/DiskNo"), QString()),
                         ReadUserText(QStringLiteral("Hevlo/DiskMounts"), QString()));
}

// Looks into the file of the named user, who need not be the remembered one, and leaves the cache
// alone. A name that cannot name a folder gives false, as does a missing key.
bool CMainIni::GetMonitorAutoStream(const QString& username)
{
    const QString file = UserFileOf(username);
    return !file.isEmpty() && ReadBool(CIniSettings(file), QStringLiteral("Monitor/AutoStream"), false);
}

// Reads any whole number key of a named user without caching it. The default covers an unusable
// name and a missing key; a value that is no number gives 0, so a caller for whom 0 is special has
// to check for it.
int CMainIni::GetUserInt(const QString& username, const QString& key, int defaultValue)
{
    const QString file = UserFileOf(username);
    return file.isEmpty() ? defaultValue : ReadInt(CIniSettings(file), key, defaultValue);
}
