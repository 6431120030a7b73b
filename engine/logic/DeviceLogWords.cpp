/*
 * Sorts a device log entry by its event word and breaks its free text into the user and
 * description of the log record. getLogTypeData looks the word up in a fixed table, stores the
 * group and item, then hands the text to the rule for that group, which fills the fields through a
 * small writer bound to the caller's record. The alarm and record branches may also replace the
 * item number. Where a text fits no rule, some branches leave a field as the caller passed it.
 */
#include "DeviceLogWords.h"

#include "FixedText.h"
#include "OlvarRemoteConfigDefine.h"

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <iterator>

namespace {

// One event word with the group and item it yields. The item also selects the branch in
// systemTexts, storageTexts, accountTexts and fileTexts, so renumbering a row changes which text
// rule applies to it.
struct Word
{
    const char* word;
    int32_t group;
    int32_t item;
};

// Words whose texts follow one of the simple rules below; the rest are handled one by one.
const Word kWords[] = {
    {"ShutDown", LogType_Device_System, 0},
    {"TimeChanged", LogType_Device_System, 1},
    {"ModifyTime", LogType_Device_System, 2},
    {"RecoverTime", LogType_Device_System, 3},
    {"NTP", LogType_Device_System, 4},
    {"ClearLog", LogType_Device_System, 5},
    {"Reboot", LogType_Device_System, 6},
    {"Upgrade", LogType_Device_System, 7},
    {"Update", LogType_Device_System, 8},
    {"SetTime", LogType_Device_System, 9},
    {"NatServer", LogType_Device_System, 10},
    {"SaveSystemState", LogType_Device_System, 11},
    {"SaveConfig", LogType_Device_Config, 0},
    {"SetDriverType", LogType_Device_Storage, 0},
    {"ClearDriver", LogType_Device_Storage, 1},
    {"DiskOver", LogType_Device_Storage, 2},
    {"DiskChanged", LogType_Device_Storage, 3},
    {"StorageDeviceError", LogType_Device_Storage, 4},
    {"EventStart", LogType_Device_Alarm, 0},
    {"EventStop", LogType_Device_Alarm, 1},
    {"EventLatch", LogType_Device_Alarm, 2},
    {"Record", LogType_Device_Record, 0},
    {"LogIn", LogType_Device_Account, 0},
    {"LogOut", LogType_Device_Account, 1},
    {"AccountRestore", LogType_Device_Account, 2},
    {"AddUser", LogType_Device_Account, 3},
    {"ModifyUser", LogType_Device_Account, 4},
    {"DeleteUser", LogType_Device_Account, 5},
    {"ModifyPassword", LogType_Device_Account, 6},
    {"AddGroup", LogType_Device_Account, 7},
    {"DeleteGroup", LogType_Device_Account, 8},
    {"ModifyGroup", LogType_Device_Account, 9},
    {"FileAccessError", LogType_Device_File, 0},
    {"FileSearch", LogType_Device_File, 1},
    {"FileAccess", LogType_Device_File, 2},
};

// The position of a name is part of the resulting DescrType, so reordering the list or inserting a
// name renumbers the alarms.
const char* const kAlarmNames[] = {"LocalAlarm",      "AlarmNet",    "AlarmManual",     "MotionDetect",
                                   "LossDetect",      "BlindDetect", "VideoSplit",      "StorageFailure",
                                   "StorageLowSpace", "NetAbort",    "StorageNotExist", "NetIPConflict"};
constexpr int kAlarmNamesWithText = 5;
// The stride between events; it must equal the number of names above, or the numbers of two events
// would overlap.
constexpr int kAlarmEvents = 12;

// Equal over the length of the shorter of the two.
bool agrees(const QByteArray& text, const QByteArray& candidate)
{
    // Either side may be the shorter: "Man" and "Manual,1" both agree with "Manual". An empty text
    // makes n zero and so agrees with every candidate.
    const qsizetype n = std::min(text.size(), candidate.size());
    return text.left(n) == candidate.left(n);
}

// The index of the first candidate that agrees with the text, -1 when none does.
int firstAgreeing(const QByteArray& text, std::initializer_list<const char*> candidates)
{
    // The order of the candidates decides when a short text agrees with several: "Re" fits both
    // "Reboot for update host ip" and "Register Status switch", and the earlier one wins.
    int i = 0;
    for (const char* c : candidates) {
        if (agrees(text, c))
            return i;
        ++i;
    }
    return -1;
}

// Writes straight into the caller's record through a reference, so it must not outlive that
// record. A field whose method is not called keeps its previous content.
class Texts
{
public:
    explicit Texts(Olvar_LogInfo& out) : m_out(out) {}
    void user(const QByteArray& t) { CopyFixedText(m_out.UserName, sizeof m_out.UserName, t); }
    void descr(const QByteArray& t) { CopyFixedText(m_out.DescrInfo, sizeof m_out.DescrInfo, t); }
    // The part before the first comma is the user, the rest the description; without a comma the whole
    // text is the description.
    void commaSplit(const QByteArray& text)
    {
        const qsizetype comma = text.indexOf(',');
        if (comma < 0) {
            descr(text);
            return;
        }
        user(text.left(comma));
        // Only the first comma splits: "a,b,c" gives the user "a" and the description "b,c".
        descr(text.mid(comma + 1));
    }

private:
    Olvar_LogInfo& m_out;
};

void alarmTexts(int32_t event, const QByteArray& text, Olvar_LogInfo& out, Texts& t)
{
    for (int i = 0; i < int(std::size(kAlarmNames)); ++i) {
        const QByteArray name(kAlarmNames[i]);
        if (!agrees(text, name))
            continue;
        // Each event has its own block of twelve numbers: EventStop (1) with "MotionDetect" (index
        // 3) gives 3 + 12 * 1 = 15.
        out.DescrType = i + kAlarmEvents * event;
        if (i <= kAlarmNamesWithText)
            t.descr(text.mid(name.size()));
        return;
    }
    // No name agreed; the result is the same number as "LocalAlarm" with EventStart, whatever the
    // event was.
    out.DescrType = 0;
}

void loginTexts(const QByteArray& text, Texts& t)
{
    // Looks for a result code starting with 2 right after a comma. In "admin,207" the mark is at
    // 5, the digits run from 6 to 9, and 207 gives the user "admin" and the description
    // "haslanded!".
    const qsizetype mark = text.indexOf(",2");
    if (mark < 0) {
        t.commaSplit(text);
        return;
    }
    t.user(text.left(text.indexOf(',')));
    qsizetype end = mark + 1;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9')
        ++end;
    switch (text.mid(mark + 1, end - mark - 1).toInt()) {
    case 203:
    case 205:
        t.descr("islocked!");
        break;
    case 206:
        t.descr("acklist!");
        break;
    case 207:
        t.descr("haslanded!");
        break;
    case 208:
        t.descr("LogOut");
        break;
    // The user is already set here; a code without a text leaves the description untouched.
    default:
        break;
    }
}

void fileSearchTexts(const QByteArray& text, Texts& t)
{
    int y, mo, d, h, mi, s, n;
    char kind = 0;
    // All eight conversions must succeed, the last being the letter for the kind of search; the
    // space before %c skips blanks ahead of it. The numbers are read only to reach that letter.
    if (std::sscanf(text.constData(), "%d-%d-%d %d:%d:%d, %d, %c", &y, &mo, &d, &h, &mi, &s, &n, &kind) !=
        8) {
        t.commaSplit(text);
        return;
    }
    switch (kind) {
    case '*':
    case '?':
        t.descr("SearchAll");
        break;
    case 'A':
        t.descr("SearchAlarm");
        break;
    case 'H':
        t.descr("SearchHand");
        break;
    case 'M':
        t.descr("SearchDetect");
        break;
    default:
        break;
    }
}

void systemTexts(int32_t item, const QByteArray& text, Texts& t)
{
    switch (item) {
    case 0:
        // A text with a bracket is shortened to "Abnormal" if it contains that word, else to the
        // part before the bracket.
        if (!text.contains('['))
            t.commaSplit(text);
        else
            t.descr(text.contains("Abnormal") ? QByteArray("Abnormal") : text.left(text.indexOf('[')));
        break;
    case 1:
    case 2:
        t.descr("TimeChanged");
        break;
    case 3:
        t.descr("RecoverTime");
        break;
    case 4:
        t.descr("ServerError");
        break;
    case 8:
        t.descr("UpdateFailed");
        break;
    case 10: {
        static const char* const kNat[] = {"Reboot for update host ip", "Update host ip",
                                           "Register Status switch"};
        const int i = firstAgreeing(text, {kNat[0], kNat[1], kNat[2]});
        // The matched phrase goes into the user field behind an "&", in full even if the device
        // sent only its beginning. Without a match both fields stay as they are.
        if (i >= 0)
            t.user(QByteArray("&") + kNat[i]);
        break;
    }
    default:
        t.descr(text);
        break;
    }
}

void storageTexts(int32_t item, const QByteArray& word, const QByteArray& text, Texts& t)
{
    if (item != 0) {
        t.descr(word);
        return;
    }
    const qsizetype comma = text.indexOf(',');
    if (comma < 0)
        return;
    const QByteArray after = text.mid(comma + 1);
    t.user(after);
    QByteArray described = after;
    const qsizetype at = described.indexOf("%s");
    // Only the first "%s" is filled in, with the part before the comma: "sda,Set %s ok" is
    // described as "Set sda ok", while the user field keeps "Set %s ok".
    if (at >= 0)
        described.replace(at, 2, text.left(comma));
    t.descr(described);
}

void accountTexts(int32_t item, const QByteArray& text, Texts& t)
{
    switch (item) {
    case 0:
        loginTexts(text, t);
        break;
    case 1: {
        const qsizetype comma = text.indexOf(',');
        if (comma < 0) {
            t.descr(text);
        } else {
            // The rest of the text after the comma is dropped in favour of the fixed description.
            t.user(text.left(comma));
            t.descr("LogOut");
        }
        break;
    }
    case 2:
        t.descr("AccountManual");
        break;
    default:
        t.descr(text);
        break;
    }
}

void fileTexts(int32_t item, const QByteArray& text, Texts& t)
{
    if (item == 1) {
        fileSearchTexts(text, t);
        return;
    }
    if (item == 0) {
        // The first letter alone tells which operation failed; an empty text or another letter
        // sets nothing.
        const char first = text.isEmpty() ? '\0' : text[0];
        if (first == 'D')
            t.descr("DeleteFileFailed");
        else if (first == 'R')
            t.descr("ReadFileFailed");
        else if (first == 'W')
            t.descr("IWriteFileFailed");
        return;
    }
    if (!text.contains(',')) {
        t.descr(text);
        return;
    }
    static const char* const kAccess[] = {"Backup", "PlayBack", "Download"};
    const int i = firstAgreeing(text, {kAccess[0], kAccess[1], kAccess[2]});
    // The phrase from the list, not the device's text, goes into both fields; an unknown access
    // kind leaves both unchanged.
    if (i >= 0) {
        t.user(kAccess[i]);
        t.descr(kAccess[i]);
    }
}

} // namespace

void getLogTypeData(const QByteArray& word, const QByteArray& text, Olvar_LogInfo& out)
{
    Texts t(out);
    const Word* found = nullptr;
    for (const Word& w : kWords) {
        // Compared in full and case-sensitively, unlike the prefix matching used on the texts.
        if (word == w.word) {
            found = &w;
            break;
        }
    }
    if (!found) {
        out.subType = LogType_Device_Other;
        out.DescrType = 0;
        t.commaSplit(text);
        return;
    }
    out.subType = found->group;
    // Preliminary for the alarm group and for record texts with a comma, whose branches overwrite
    // it below.
    out.DescrType = found->item;
    switch (found->group) {
    case LogType_Device_System:
        systemTexts(found->item, text, t);
        break;
    case LogType_Device_Config: {
        const qsizetype colon = text.indexOf(':');
        if (colon < 0) {
            t.descr(text);
        } else {
            t.user(text.left(colon));
            // The colon stays with the description: "Encode:ch1" gives the user "Encode" and the
            // description ":ch1".
            t.descr(text.mid(colon));
        }
        break;
    }
    case LogType_Device_Storage:
        storageTexts(found->item, word, text, t);
        break;
    case LogType_Device_Alarm:
        alarmTexts(found->item, text, out, t);
        break;
    case LogType_Device_Record: {
        const qsizetype comma = text.indexOf(',');
        if (comma >= 0) {
            // The -1 for no match becomes 0, the number of "Manual". "Close,x" gives 2 and the
            // description "x".
            out.DescrType = std::max(0, firstAgreeing(text, {"Manual", "Timing", "Close"}));
            t.descr(text.mid(comma + 1));
        }
        break;
    }
    case LogType_Device_Account:
        accountTexts(found->item, text, t);
        break;
    default:
        // Of the groups in the table, only the file group has no case above and ends up here.
        fileTexts(found->item, text, t);
        break;
    }
}
