/*
 * Turns a device log entry's category, sub-type and data into the texts shown for it.
 * DeviceLogTexts looks the category up in kCategories and the sub-type in that category's table,
 * whose row says how the remark is put together. Alarm entries take their own path, since their
 * sub-type packs two numbers, and configuration entries have their data translated through
 * kConfigWords. The tables hold untranslated literals that are translated at each call. They are
 * indexed by the device's numbers, so the order of their rows matters.
 */
#include "log/DeviceLogText.h"

#include <QCoreApplication>

#include <cstddef>

namespace {

// The context has to be the one given in the QT_TRANSLATE_NOOP marks, or the lookup finds nothing
// and returns the source text.
QString tr(const char* text)
{
    return QCoreApplication::translate("CLogInfoDevice", text);
}

// S is the sub-type's text and D the data as shown. "Login" with data "admin" gives
// "[Login]admin"; "Logout" gives just "Logout" and drops the data; Remark_None leaves the remark
// empty.
enum ERemark
{
    Remark_Bracketed, // [S]D
    Remark_Alone,     // S
    Remark_None
};

// A row's position in its table is the sub-type it describes, so a row added anywhere but at the
// end renumbers those after it.
struct SubTypeRow
{
    const char* text;
    ERemark remark;
    // Data shown in another word, with the word it is shown as.
    const char* data;
    // Set exactly when data is; in the other rows both are null and the data is shown unchanged.
    const char* shownAs;
};

// The count goes with the pointer because the tables differ in length; it is the bound for the
// sub-type.
struct Category
{
    const char* text;
    const SubTypeRow* rows;
    std::size_t count;
};

// Sub-type 4, for example, is "NTP": data "ServerError" gives "[NTP]Server Error", while other
// data follows the bracket as it came.
const SubTypeRow kSystem[] = {
    {QT_TRANSLATE_NOOP("CLogInfoDevice", "Shut Down"), Remark_Bracketed, nullptr, nullptr},
    {QT_TRANSLATE_NOOP("CLogInfoDevice", "Time Changed"), Remark_Bracketed, "TimeChanged",
     QT_TRANSLATE_NOOP("CLogInfoDevice", "Check Time")},
    {QT_TRANSLATE_NOOP("CLogInfoDevice", "Modify Time"), Remark_Bracketed, nullptr, nullptr},
    {QT_TRANSLATE_NOOP("CLogInfoDevice", "Recover Time"), Remark_Alone, nullptr, nullptr},
    {QT_TRANSLATE_NOOP("CLogInfoDevice", "NTP"), Remark_Bracketed, "ServerError",
     QT_TRANSLATE_NOOP("CLogInfoDevice", "Server Error")},
    {QT_TRANSLATE_NOOP("CLogInfoDevice", "Clear Log"), Remark_Bracketed, nullptr, nullptr},
    {QT_TRANSLATE_NOOP("CLogInfoDevice", "Reboot"), Remark_None, nullptr, nullptr},
    {QT_TRANSLATE_NOOP("CLogInfoDevice", "Upgrade"), Remark_Bracketed, nullptr, nullptr},
    {QT_TRANSLATE_NOOP("CLogInfoDevice", "Update"), Remark_Bracketed, nullptr, nullptr},
    {QT_TRANSLATE_NOOP("CLogInfoDevice", "Set Time"), Remark_Bracketed, nullptr, nullptr},
    {QT_TRANSLATE_NOOP("CLogInfoDevice", "Nat Server"), Remark_Bracketed, nullptr, nullptr},
    {QT_TRANSLATE_NOOP("CLogInfoDevice", "Save System State"), Remark_Bracketed, nullptr, nullptr},
};

// The data of this category is a configuration name and goes through configName, so its row needs
// no replacement word.
const SubTypeRow kConfig[] = {
    {QT_TRANSLATE_NOOP("CLogInfoDevice", "Save Config"), Remark_Bracketed, nullptr, nullptr},
};

const SubTypeRow kStorage[] = {
    {QT_TRANSLATE_NOOP("CLogInfoDevice", "Set Driver"), Remark_Bracketed, nullptr, nullptr},
    {QT_TRANSLATE_NOOP("CLogInfoDevice", "Clear Driver"), Remark_Bracketed, nullptr, nullptr},
    {QT_TRANSLATE_NOOP("CLogInfoDevice", "Disk Over"), Remark_Alone, nullptr, nullptr},
    {QT_TRANSLATE_NOOP("CLogInfoDevice", "Disk Changed"), Remark_Bracketed, nullptr, nullptr},
    {QT_TRANSLATE_NOOP("CLogInfoDevice", "Disk Error"), Remark_Bracketed, nullptr, nullptr},
};

// The record category's remark is its own; the rows only name the sub-type.
const SubTypeRow kRecord[] = {
    {QT_TRANSLATE_NOOP("CLogInfoDevice", "Manual Record"), Remark_None, nullptr, nullptr},
    {QT_TRANSLATE_NOOP("CLogInfoDevice", "Timing Record"), Remark_None, nullptr, nullptr},
    {QT_TRANSLATE_NOOP("CLogInfoDevice", "Close Record"), Remark_None, nullptr, nullptr},
    {QT_TRANSLATE_NOOP("CLogInfoDevice", "Unknown"), Remark_None, nullptr, nullptr},
};

// Sub-type 1, "Logout", is the one row here that leaves the data out of the remark.
const SubTypeRow kAccount[] = {
    {QT_TRANSLATE_NOOP("CLogInfoDevice", "Login"), Remark_Bracketed, nullptr, nullptr},
    {QT_TRANSLATE_NOOP("CLogInfoDevice", "Logout"), Remark_Alone, nullptr, nullptr},
    {QT_TRANSLATE_NOOP("CLogInfoDevice", "Restore"), Remark_Bracketed, nullptr, nullptr},
    {QT_TRANSLATE_NOOP("CLogInfoDevice", "Add User"), Remark_Bracketed, nullptr, nullptr},
    {QT_TRANSLATE_NOOP("CLogInfoDevice", "Modify User"), Remark_Bracketed, nullptr, nullptr},
    {QT_TRANSLATE_NOOP("CLogInfoDevice", "Delete User"), Remark_Bracketed, nullptr, nullptr},
    {QT_TRANSLATE_NOOP("CLogInfoDevice", "Modify Password"), Remark_Bracketed, nullptr, nullptr},
    {QT_TRANSLATE_NOOP("CLogInfoDevice", "Add Group"), Remark_Bracketed, nullptr, nullptr},
    {QT_TRANSLATE_NOOP("CLogInfoDevice", "Delete Group"), Remark_Bracketed, nullptr, nullptr},
    {QT_TRANSLATE_NOOP("CLogInfoDevice", "Modify Group"), Remark_Bracketed, nullptr, nullptr},
};

const SubTypeRow kFile[] = {
    {QT_TRANSLATE_NOOP("CLogInfoDevice", "File Access Error"), Remark_Bracketed, nullptr, nullptr},
    {QT_TRANSLATE_NOOP("CLogInfoDevice", "File Search"), Remark_Bracketed, nullptr, nullptr},
    {QT_TRANSLATE_NOOP("CLogInfoDevice", "File Access"), Remark_Bracketed, nullptr, nullptr},
};

// Categories handled apart from the rest. Each value is the category's index in kCategories plus
// 1, so moving a row there means changing these as well.
constexpr int kAlarmCategory = 4;
constexpr int kRecordCategory = 5;
constexpr int kConfigCategory = 2;

// Index = category - 1; the alarm category's sub-types are packed (see AlarmTexts).
const Category kCategories[] = {
    {QT_TRANSLATE_NOOP("CLogInfoDevice", "System Management"), kSystem, std::size(kSystem)},
    {QT_TRANSLATE_NOOP("CLogInfoDevice", "Config Operation"), kConfig, std::size(kConfig)},
    {QT_TRANSLATE_NOOP("CLogInfoDevice", "Storage Management"), kStorage, std::size(kStorage)},
    {QT_TRANSLATE_NOOP("CLogInfoDevice", "Alarm Event"), nullptr, 0},
    {QT_TRANSLATE_NOOP("CLogInfoDevice", "Record Operation"), kRecord, std::size(kRecord)},
    {QT_TRANSLATE_NOOP("CLogInfoDevice", "User Management"), kAccount, std::size(kAccount)},
    {QT_TRANSLATE_NOOP("CLogInfoDevice", "File Access"), kFile, std::size(kFile)},
};

// Configuration names as the device saves them, with the name shown when it is not the word itself.
const struct
{
    // Has to equal the whole data, case included. It is also the text to translate when shownAs is
    // null, which is why only those words carry a translation mark.
    const char* word;
    const char* shownAs;
} kConfigWords[] = {
    {QT_TRANSLATE_NOOP("CLogInfoDevice", "NetCommon"), nullptr},
    {QT_TRANSLATE_NOOP("CLogInfoDevice", "NetDNS"), nullptr},
    {QT_TRANSLATE_NOOP("CLogInfoDevice", "MotionDetect"), nullptr},
    {QT_TRANSLATE_NOOP("CLogInfoDevice", "Record"), nullptr},
    {"GUISet", QT_TRANSLATE_NOOP("CLogInfoDevice", "GUI")},
    {"Play", QT_TRANSLATE_NOOP("CLogInfoDevice", "Play Back")},
    {"VideoWidget", QT_TRANSLATE_NOOP("CLogInfoDevice", "Video Widget")},
    {"VideoColor", QT_TRANSLATE_NOOP("CLogInfoDevice", "Video Color")},
    {"OSDInfo", QT_TRANSLATE_NOOP("CLogInfoDevice", "OSD Info")},
    {QT_TRANSLATE_NOOP("CLogInfoDevice", "NetDHCP"), nullptr},
    {QT_TRANSLATE_NOOP("CLogInfoDevice", "General"), nullptr},
    {QT_TRANSLATE_NOOP("CLogInfoDevice", "Location"), nullptr},
    {"BlindDetect", QT_TRANSLATE_NOOP("CLogInfoDevice", "Camera Masking")},
    {"LossDetect", QT_TRANSLATE_NOOP("CLogInfoDevice", "Loss Detect")},
    {"AlarmOut", QT_TRANSLATE_NOOP("CLogInfoDevice", "Alarm Out")},
    {"LocalAlarm", QT_TRANSLATE_NOOP("CLogInfoDevice", "Local Alarm")},
    {QT_TRANSLATE_NOOP("CLogInfoDevice", "EncodeStaticParam"), nullptr},
    {QT_TRANSLATE_NOOP("CLogInfoDevice", "EncodeStaticParamV2"), nullptr},
    {QT_TRANSLATE_NOOP("CLogInfoDevice", "Encode"), nullptr},
    {QT_TRANSLATE_NOOP("CLogInfoDevice", "NetDDNS"), nullptr},
    {QT_TRANSLATE_NOOP("CLogInfoDevice", "NetEmail"), nullptr},
    {QT_TRANSLATE_NOOP("CLogInfoDevice", "NetNTP"), nullptr},
    {QT_TRANSLATE_NOOP("CLogInfoDevice", "NetPPPoE"), nullptr},
    {QT_TRANSLATE_NOOP("CLogInfoDevice", "Wifi"), nullptr},
    {QT_TRANSLATE_NOOP("CLogInfoDevice", "Nat"), nullptr},
    {QT_TRANSLATE_NOOP("CLogInfoDevice", "RS485"), nullptr},
    {QT_TRANSLATE_NOOP("CLogInfoDevice", "Param"), nullptr},
    {"ClearDriver", QT_TRANSLATE_NOOP("CLogInfoDevice", "Clear Driver")},
    {QT_TRANSLATE_NOOP("CLogInfoDevice", "StorageNotExist"), nullptr},
    {"NetIPConflict", QT_TRANSLATE_NOOP("CLogInfoDevice", "NetIP Conflict")},
    {"StorageLowSpace", QT_TRANSLATE_NOOP("CLogInfoDevice", "Storage Low Space")},
    {QT_TRANSLATE_NOOP("CLogInfoDevice", "Snapshot"), nullptr},
    {QT_TRANSLATE_NOOP("CLogInfoDevice", "RemoteDeviceV3"), nullptr},
    {QT_TRANSLATE_NOOP("CLogInfoDevice", "Analyze"), nullptr},
    {"StorageFailure", QT_TRANSLATE_NOOP("CLogInfoDevice", "Storage Failure")},
    {QT_TRANSLATE_NOOP("CLogInfoDevice", "Net3G"), nullptr},
    {QT_TRANSLATE_NOOP("CLogInfoDevice", "AlarmServer"), nullptr},
    {QT_TRANSLATE_NOOP("CLogInfoDevice", "DecodeParam"), nullptr},
    {QT_TRANSLATE_NOOP("CLogInfoDevice", "Correspondent"), nullptr},
    {QT_TRANSLATE_NOOP("CLogInfoDevice", "NetAlarm"), nullptr},
    {QT_TRANSLATE_NOOP("CLogInfoDevice", "PTZAlarmProtocol"), nullptr},
    {QT_TRANSLATE_NOOP("CLogInfoDevice", "AccountManual"), nullptr},
    {QT_TRANSLATE_NOOP("CLogInfoDevice", "ExUserMap"), nullptr},
    {QT_TRANSLATE_NOOP("CLogInfoDevice", "Guide"), nullptr},
    {QT_TRANSLATE_NOOP("CLogInfoDevice", "TimeZone"), nullptr},
    {QT_TRANSLATE_NOOP("CLogInfoDevice", "VideoOut"), nullptr},
    {QT_TRANSLATE_NOOP("CLogInfoDevice", "CarPlate"), nullptr},
    {QT_TRANSLATE_NOOP("CLogInfoDevice", "ParameterEx"), nullptr},
    {QT_TRANSLATE_NOOP("CLogInfoDevice", "NetAbort"), nullptr},
    {QT_TRANSLATE_NOOP("CLogInfoDevice", "ParamEx"), nullptr},
    {QT_TRANSLATE_NOOP("CLogInfoDevice", "FtpAutoUpload"), nullptr},
    {QT_TRANSLATE_NOOP("CLogInfoDevice", "TranCommData"), nullptr},
};

// An alarm sub-type is event * kAlarms + alarm.
constexpr int kAlarms = 12;
// Alarms up to this one name their channel.
constexpr int kLastChannelAlarm = 5;

// Indexed by the sub-type divided by kAlarms: 0 to 11 are starts, 12 to 23 stops and 24 to 35
// latches.
const char* const kEvents[] = {
    QT_TRANSLATE_NOOP("CLogInfoDevice", "Event Start"),
    QT_TRANSLATE_NOOP("CLogInfoDevice", "Event Stop"),
    QT_TRANSLATE_NOOP("CLogInfoDevice", "Event Latch"),
};

// Indexed by the remainder, which is below kAlarms for any sub-type that is not negative. With
// fewer texts than kAlarms the last entries would be null.
const char* const kAlarmTexts[kAlarms] = {
    QT_TRANSLATE_NOOP("CLogInfoDevice", "Local Alarm"),
    QT_TRANSLATE_NOOP("CLogInfoDevice", "Alarm Net"),
    QT_TRANSLATE_NOOP("CLogInfoDevice", "Alarm Manual"),
    QT_TRANSLATE_NOOP("CLogInfoDevice", "Motion Detect"),
    QT_TRANSLATE_NOOP("CLogInfoDevice", "Loss Detect"),
    QT_TRANSLATE_NOOP("CLogInfoDevice", "Camera Masking"),
    QT_TRANSLATE_NOOP("CLogInfoDevice", "Video Split"),
    QT_TRANSLATE_NOOP("CLogInfoDevice", "Storage Failure"),
    QT_TRANSLATE_NOOP("CLogInfoDevice", "Storage Low Space"),
    QT_TRANSLATE_NOOP("CLogInfoDevice", "Net Abort"),
    QT_TRANSLATE_NOOP("CLogInfoDevice", "Storage Not Exist"),
    QT_TRANSLATE_NOOP("CLogInfoDevice", "IP Conflict"),
};

QString bracketed(const QString& inside)
{
    return QLatin1Char('[') + inside + QLatin1Char(']');
}

// A name missing from the table is returned as the device sent it, so new configuration names
// still show. "GUISet" becomes "GUI", while "NetDNS" is looked up under its own word.
QString configName(const QString& data)
{
    for (const auto& word : kConfigWords) {
        if (data == QLatin1String(word.word))
            return tr(word.shownAs != nullptr ? word.shownAs : word.word);
    }
    return data;
}

// Sub-type 15 is 1 * 12 + 3, so event 1 and alarm 3. With data "2" the untranslated remark is
// "[Event Stop]Motion Detect2 Channel".
void alarmTexts(int subType, const QString& data, DeviceLogText& out)
{
    // Division and remainder of a negative number can be negative and would index before the
    // tables.
    if (subType < 0)
        return;
    const int event = subType / kAlarms;
    const int alarm = subType % kAlarms;
    // Sub-types from 36 up have an event past the table. The alarm is still named, and the remark
    // then starts with an empty "[]".
    const QString eventText = event < static_cast<int>(std::size(kEvents)) ? tr(kEvents[event]) : QString();
    out.subType = tr(kAlarmTexts[alarm]);
    out.remark = bracketed(eventText) + out.subType + data;
    if (alarm <= kLastChannelAlarm)
        out.remark += QLatin1Char(' ') + tr(QT_TRANSLATE_NOOP("CLogInfoDevice", "Channel"));
}

} // namespace

// Fills in as much as it recognises: an unknown category leaves every text empty, and an unknown
// sub-type leaves only the category's text.
DeviceLogText DeviceLogTexts(int category, int subType, const QString& data)
{
    DeviceLogText out;
    if (category < 1 || category > static_cast<int>(std::size(kCategories)))
        return out;
    // Categories count from 1; 0, which asks for all types in a search, is not an entry's category
    // and was turned away above.
    const Category& row = kCategories[category - 1];
    out.category = tr(row.text);
    // Has to come before the range check below: the alarm row has no table and a count of 0, so
    // every alarm sub-type would be rejected there.
    if (category == kAlarmCategory) {
        alarmTexts(subType, data, out);
        return out;
    }
    if (subType < 0 || subType >= static_cast<int>(row.count))
        return out;
    const SubTypeRow& sub = row.rows[subType];
    out.subType = tr(sub.text);
    // The data is not used here. Sub-type 0 gives "[Record]Manual Record", whatever the row's
    // remark kind says.
    if (category == kRecordCategory) {
        out.remark = bracketed(tr(QT_TRANSLATE_NOOP("CLogInfoDevice", "Record"))) + out.subType;
        return out;
    }
    QString shown = data;
    // Configuration data is checked against the whole word list, data of the other categories
    // against the single word in its row, if it has one.
    if (category == kConfigCategory)
        shown = configName(data);
    else if (sub.data != nullptr && data == QLatin1String(sub.data))
        shown = tr(sub.shownAs);
    // Saving "GUISet" gives "[Save Config]GUI". Remark_None matches neither branch, so "Reboot"
    // keeps an empty remark.
    if (sub.remark == Remark_Bracketed)
        out.remark = bracketed(out.subType) + shown;
    else if (sub.remark == Remark_Alone)
        out.remark = out.subType;
    return out;
}
