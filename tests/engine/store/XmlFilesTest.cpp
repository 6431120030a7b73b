/*
 * Takes the XML settings classes through real files in a temporary home: a test writes or saves a
 * file, loads it, and compares bytes, fields and return codes. Saved text is compared whole, so
 * indentation, attribute order and the odd element spellings are fixed by these tests. The codes
 * separate a missing path (-101), a file that cannot be read, parsed or written (-102), a foreign
 * root (-201) and missing parts (-202, -401, -402). Several tests load twice into one object to
 * show what a load replaces and what a failed one leaves.
 */
#include "TempHome.h"
#include "xml/CXmlBackUpManager.h"
#include "xml/CXmlBackupPeriodTimeManager.h"
#include "xml/XMLAlarmLink.h"
#include "xml/XMLDriveManage.h"
#include "xml/XMLMonitorScheme.h"
#include "xml/XMLUserInfo.h"
#include "xml/XMLUserList.h"
#include "xml/XmlFile.h"

#include <QFile>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {
struct XmlFiles : TempHome
{
    // Returns a string by value, so path(...).c_str() may be used inside the calling expression
    // but must not be stored.
    std::string path(const char* name) const
    {
        return (home() + QLatin1Char('/') + QLatin1String(name)).toStdString();
    }
    // Opening for writing empties an existing file. The size is passed along, so the bytes go out
    // as given, broken UTF-8 included, and the file is closed on return, before a loader opens it.
    void write(const char* name, const std::string& content) const
    {
        QFile file(QString::fromStdString(path(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content.data(), static_cast<qint64>(content.size()));
    }
    // A file that cannot be opened reads as empty text, the same as an empty file.
    std::string read(const char* name) const
    {
        QFile file(QString::fromStdString(path(name)));
        return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
    }
};

// Saved files begin with exactly this, the space before the closing mark included; it heads both
// the inputs and the expected texts.
const char* const kDecl = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n";

// Elements nested this deep, each with the given attributes.
std::string Nested(int depth, const std::string& attributes = std::string())
{
    // Nested(2) gives <a><a></a></a>. The attributes follow the tag name directly, so a caller
    // begins them with a space.
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += "<a" + attributes + ">";
    for (int i = 0; i < depth; ++i)
        text += "</a>";
    return text;
}
} // namespace

TEST_F(XmlFiles, AlarmLinkIsWrittenInItsFormAndReadsBack)
{
    XMLAlarmLink link;
    XMLAlarmType* motion = link.addSource(12, 3, 0)->addAlarmType(XAT_MOTION_DETECT);
    // The one field set here; the 10 and 60 seen as TimeBefore and TimeAfter in the saved text are
    // the defaults of a new alarm type.
    motion->m_nAlarmRecordEnable = 1;
    XMLAlarmPolicy policy;
    policy.m_lDevID = 5;
    policy.m_nChannel = 1;
    policy.m_nwindow = 2;
    policy.m_nstay = 30;
    motion->addPolicy(policy);
    // This type does not reach the file: device 9 is saved without children, and after loading
    // isTypeExist is false for it.
    link.addSource(9, 0, 0)->addAlarmType(XAT_HARD_DISKFule);
    ASSERT_EQ(link.saveFile(path("alarmlink.xml").c_str()), 0);
    // AlarmSet is written even with no global alarm in it. The spellings MotionDetecet and
    // DecoderChanner belong to the file format, so correcting them would break reading of existing
    // files.
    EXPECT_EQ(read("alarmlink.xml"),
              std::string(kDecl) +
                  "<AlarmLink>\n"
                  "    <AlarmSet />\n"
                  "    <AlarmDevice DevID=\"12\" Channel=\"3\" ChannelType=\"0\">\n"
                  "        <MotionDetecet AlarmRecord=\"1\" TimeBefore=\"10\" TimeAfter=\"60\" Emap=\"0\" "
                  "Capture=\"0\" Sound=\"0\">\n"
                  "            <Policy DevID=\"5\" Channel=\"1\" window=\"2\" Prepoint=\"0\" stayTime=\"30\" "
                  "Decoder=\"0\" DecoderChanner=\"0\" />\n"
                  "        </MotionDetecet>\n"
                  "    </AlarmDevice>\n"
                  "    <AlarmDevice DevID=\"9\" Channel=\"0\" ChannelType=\"0\" />\n"
                  "</AlarmLink>\n");

    XMLAlarmLink loaded;
    // Set before the load to show that a file with an empty AlarmSet does not clear global alarms
    // already in memory.
    loaded.addAlarmGlobal(XAT_VIDEO_LOST)->m_nEnable = 1;
    ASSERT_EQ(loaded.loadFile(path("alarmlink.xml").c_str()), 0);
    XMLAlarmPolicy back;
    // getPolicy looks up by device and channel, copies the match into its last argument and
    // returns 0.
    ASSERT_EQ(loaded.getSource(12, 3, 0)->getAlarmType(XAT_MOTION_DETECT)->getPolicy(5, 1, back), 0);
    EXPECT_EQ(back.m_nstay, 30);
    EXPECT_FALSE(loaded.getSource(9, 0, 0)->isTypeExist(XAT_HARD_DISKFule));
    EXPECT_EQ(loaded.getAlarmGlobal(XAT_VIDEO_LOST)->m_nEnable, 1);
    // The walk follows file order, 12 before 9, not the order of the ids. getNextSource moves a
    // position kept in the object and returns null past the last source.
    EXPECT_EQ(loaded.getFirstSource()->getDevID(), 12u);
    EXPECT_EQ(loaded.getNextSource()->getDevID(), 9u);
    EXPECT_EQ(loaded.getNextSource(), nullptr);
}

TEST_F(XmlFiles, AlarmLinkPoliciesAndDuplicates)
{
    // Channel 70000 does not fit a signed 16-bit field: wrapped it would be 4464, held to the
    // field it is 32767. The device appears twice with the same three keys, first with two motion
    // entries and then with none.
    write("a.xml",
          std::string(kDecl) +
              "<AlarmLink><AlarmDevice DevID=\"1\" Channel=\"70000\" ChannelType=\"0\">"
              "<MotionDetecet AlarmRecord=\"1\" TimeBefore=\"1\" TimeAfter=\"1\" Emap=\"0\" Capture=\"0\" "
              "Sound=\"0\"/><MotionDetecet AlarmRecord=\"7\" TimeBefore=\"1\" TimeAfter=\"1\" Emap=\"0\" "
              "Capture=\"0\" Sound=\"0\"/></AlarmDevice>"
              "<AlarmDevice DevID=\"1\" Channel=\"70000\" ChannelType=\"0\"/></AlarmLink>");
    XMLAlarmLink link;
    ASSERT_EQ(link.loadFile(path("a.xml").c_str()), 0);
    // An out-of-range channel is held to the field, never wrapped onto another channel.
    XMLAlarmSource* source = link.getSource(1, 32767, 0);
    ASSERT_NE(source, nullptr);
    // The source that remains has no motion entry, as in the later of the two device elements.
    EXPECT_FALSE(source->isTypeExist(XAT_MOTION_DETECT));

    XMLAlarmType type(XAT_VIDEO_LOST);
    XMLAlarmPolicy first;
    first.m_lDevID = 2;
    first.m_nstay = 1;
    // Same device and channel as the first, with another stay time, so the two can be told apart
    // after a lookup.
    XMLAlarmPolicy second = first;
    second.m_nstay = 2;
    type.addPolicy(first);
    type.addPolicy(second);
    XMLAlarmPolicy got;
    // addPolicy keeps both. A lookup finds the one added first, and delPolicy takes away just that
    // one, which brings the second into view with its stay time of 2.
    ASSERT_EQ(type.getPolicy(2, 0, got), 0);
    EXPECT_EQ(got.m_nstay, 1);
    EXPECT_EQ(type.delPolicy(2, 0), 0);
    ASSERT_EQ(type.getPolicy(2, 0, got), 0);
    EXPECT_EQ(got.m_nstay, 2);
    // Deleting a global alarm that is not there gives -1; once added, the same call gives 0.
    EXPECT_EQ(link.DelAlarmGlobal(XAT_VIDEO_LOST), -1);
    link.addAlarmGlobal(XAT_VIDEO_LOST);
    EXPECT_EQ(link.DelAlarmGlobal(XAT_VIDEO_LOST), 0);
    EXPECT_EQ(link.getAlarmGlobal(XAT_VIDEO_LOST), nullptr);
}

TEST_F(XmlFiles, BackupListsAreWrittenInTheirForm)
{
    // Cover is 2 and PacketTime is absent. The first reads as true and is saved as 1; the second
    // reads as 0, because Maininfo itself is present.
    write("backup.xml",
          std::string(kDecl) + "<BackupManager><Maininfo Name=\"night\" Cover=\"2\"/></BackupManager>");
    CXmlBackUpManager task;
    ASSERT_EQ(task.loadFile(path("backup.xml").c_str()), 0);
    EXPECT_TRUE(task.GetAutoCover());
    EXPECT_EQ(task.GetPacketTime(), 0);
    task.addDisk(3);
    // The name has 80 letters and is cut to 35, as the saved text shows.
    task.addChannel(7, 2, std::string(80, 'c').c_str(), 1);
    // With no argument the task is saved to the path it was loaded from, so backup.xml is
    // overwritten.
    ASSERT_EQ(task.saveFile(), 0);
    EXPECT_EQ(read("backup.xml"),
              std::string(kDecl) +
                  "<BackupManager>\n"
                  "    <Maininfo Name=\"night\" PacketTime=\"0\" Cover=\"1\" Reservetime=\"0\" "
                  "Linkpackettime=\"0\">\n"
                  "        <Disk Diskid=\"3\" />\n"
                  "    </Maininfo>\n"
                  "    <ChannelS>\n"
                  "        <Channel DevID=\"7\" ChannelNo=\"2\" Name=\"" +
                  std::string(35, 'c') +
                  "\" channeltype=\"1\" />\n"
                  "    </ChannelS>\n"
                  "</BackupManager>\n");

    CXmlBackupPeriodTimeManager periods;
    // The two periods each lack attributes the other has. Missing ones read as 0, and saving
    // writes the full set for both.
    write("backupPeriod.xml", std::string(kDecl) +
                                  "<BackupManager><Weeks><Week WeekNo=\"2\"><Period Status=\"1\"/>"
                                  "<Period StartTime=\"5\"/></Week></Weeks></BackupManager>");
    ASSERT_EQ(periods.loadFile(path("backupPeriod.xml").c_str()), 0);
    // getWeek takes the WeekNo, here 2 although it is the only week, while getPeriod takes a
    // position from 0, so 1 is the period that starts at 5.
    ASSERT_NE(periods.getWeek(2)->getPeriod(1), nullptr);
    EXPECT_EQ(periods.getWeek(2)->getPeriod(1)->_startTime, 5);
    ASSERT_EQ(periods.saveFile(), 0);
    EXPECT_EQ(read("backupPeriod.xml"),
              std::string(kDecl) + "<BackupManager>\n"
                                   "    <Weeks>\n"
                                   "        <Week WeekNo=\"2\">\n"
                                   "            <Period Status=\"1\" StartTime=\"0\" EndTime=\"0\" />\n"
                                   "            <Period Status=\"0\" StartTime=\"5\" EndTime=\"0\" />\n"
                                   "        </Week>\n"
                                   "    </Weeks>\n"
                                   "</BackupManager>\n");
}

TEST_F(XmlFiles, BackupTaskKeepsItsMainSettingsWithoutMaininfo)
{
    write("b.xml", std::string(kDecl) + "<BackupManager><ChannelS><Channel Name=\"a\"/><Channel DevID=\"1\"/>"
                                        "<Channel Name=\"c\"/></ChannelS></BackupManager>");
    CXmlBackUpManager task;
    // Nothing has been loaded yet, so there is no path to save to.
    EXPECT_EQ(task.saveFile(), -101);
    EXPECT_EQ(task.loadFile(path("b.xml").c_str()), -202);
    // The load reports -202, yet the object stays usable: the packet time of 15 and reserve time
    // of 5 are the defaults, not the 0 that a Maininfo without these attributes would give.
    EXPECT_EQ(task.GetPacketTime(), 15);
    EXPECT_EQ(task.GetReserveTime(), 5);
    ASSERT_NE(task.firstChannel(), nullptr);
    // The first channel has no DevID and is accepted. The second has no Name, and the list ends
    // before it, so "c" is not there either.
    EXPECT_STREQ(task.firstChannel()->_name, "a");
    EXPECT_EQ(task.nextChannel(), nullptr);
}

TEST_F(XmlFiles, BackupTaskNamesThatAreNotUtf8AreWrittenSoTheFileStillLoads)
{
    write("backup.xml", std::string(kDecl) + "<BackupManager><Maininfo Name=\"night\"><Disk Diskid=\"4\"/>"
                                             "</Maininfo><ChannelS><Channel DevID=\"1\" Name=\"keep\"/>"
                                             "</ChannelS></BackupManager>");
    CXmlBackUpManager task;
    ASSERT_EQ(task.loadFile(path("backup.xml").c_str()), 0);
    // A Latin-1 letter, a sequence cut short and a stray continuation byte written into the field.
    task.SetTaskName("caf\xE9");
    // The byte C3 announces a two-byte sequence, and the text ends before the second byte.
    task.addChannel(2, 1, "cam\xC3", 0);
    // Copying straight into _name goes round addChannel, so the save itself has to deal with the
    // bad byte. The literal is split because "d" is a hex digit and would otherwise be taken into
    // the \x80 escape.
    std::strcpy(task.addChannel(3, 0, "", 0)->_name, "\x80"
                                                     "door");
    ASSERT_EQ(task.saveFile(), 0);

    CXmlBackUpManager back;
    ASSERT_EQ(back.loadFile(path("backup.xml").c_str()), 0) << read("backup.xml");
    // EF BF BD is U+FFFD, the replacement character. The single bad byte E9 becomes one such
    // character and the letters before it stay.
    EXPECT_STREQ(back.GetTaskName(), "caf\xEF\xBF\xBD");
    ASSERT_NE(back.firstDisk(), nullptr);
    EXPECT_EQ(back.firstDisk()->_diskID, 4);
    std::vector<std::string> names;
    for (CXmlBackupChannel* channel = back.firstChannel(); channel; channel = back.nextChannel())
        names.emplace_back(channel->_name);
    // The loaded channel comes first and the added ones follow in order, so a bad name costs
    // neither its own entry nor its neighbours.
    EXPECT_EQ(names, (std::vector<std::string>{"keep", "cam\xEF\xBF\xBD",
                                               "\xEF\xBF\xBD"
                                               "door"}));
}

// A name is UTF-8 text the file keeps byte for byte, a leading byte-order mark or one inside included.
TEST_F(XmlFiles, BackupTaskNamesKeepTheirByteOrderMarks)
{
    write("backup.xml", std::string(kDecl) + "<BackupManager><Maininfo Name=\"night\"/></BackupManager>");
    CXmlBackUpManager task;
    ASSERT_EQ(task.loadFile(path("backup.xml").c_str()), 0);
    // EF BB BF is the UTF-8 byte-order mark, placed at the start and in the middle. A reader that
    // strips a leading mark, or a decoder that drops it, would return a shorter name.
    const char* const name = "\xEF\xBB\xBFnight \xEF\xBB\xBF shift";
    task.SetTaskName(name);
    // The mark and "cam" are separate literals since "c" would extend the last hex escape.
    task.addChannel(2, 1,
                    "\xEF\xBB\xBF"
                    "cam",
                    0);
    ASSERT_EQ(task.saveFile(), 0);

    CXmlBackUpManager back;
    ASSERT_EQ(back.loadFile(path("backup.xml").c_str()), 0) << read("backup.xml");
    EXPECT_STREQ(back.GetTaskName(), name);
    ASSERT_NE(back.firstChannel(), nullptr);
    EXPECT_STREQ(back.firstChannel()->_name, "\xEF\xBB\xBF"
                                             "cam");
}

TEST_F(XmlFiles, ATextTheLoaderWouldRefuseIsNotWrittenAndTheOldFileStays)
{
    const std::string kept = std::string(kDecl) + "<Userinfo><User UserID=\"5\" UserName=\"e\"/></Userinfo>";
    write("l.xml", kept);
    XMLUserList list;
    ASSERT_EQ(list.loadFile(path("l.xml").c_str()), 0);
    XMLUser user;
    // A lead byte without its continuation is not valid UTF-8. AddUser takes it into memory all
    // the same.
    std::strcpy(user.m_szUserName, "\xC3");
    ASSERT_GT(list.AddUser(user), 0);
    // Unlike the backup task, the user list does not replace the byte: the save fails as a whole.
    // The text must be judged before the file is touched, or the old content would be gone.
    EXPECT_EQ(list.saveFile(path("l.xml").c_str()), XmlFile::kFileFailed);
    EXPECT_EQ(read("l.xml"), kept);
}

TEST_F(XmlFiles, DriveListHoldsEachPathOnce)
{
    XMLDriveManage drives;
    EXPECT_TRUE(drives.AddPath(QStringLiteral("/media/a")));
    EXPECT_FALSE(drives.AddPath(QStringLiteral("/media/a")));
    ASSERT_EQ(drives.saveFile(path("drives.xml").c_str()), 0);
    EXPECT_EQ(read("drives.xml"),
              std::string(kDecl) + "<DrivesInfo>\n    <Drive FilePath=\"/media/a\" />\n</DrivesInfo>\n");
    // The failed load leaves the list alone, so /media/a can still be fetched afterwards.
    EXPECT_EQ(drives.loadFile(path("missing.xml").c_str()), -102);
    QString first;
    ASSERT_EQ(drives.GetFirstPath(first), 0);
    EXPECT_EQ(first, QStringLiteral("/media/a"));
    write("dup.xml",
          std::string(kDecl) + "<DrivesInfo><Drive FilePath=\"/x\"/><Drive FilePath=\"/x\"/></DrivesInfo>");
    // A repeated path in a file is no error; it is held once. The load also replaces the earlier
    // list, because with /media/a still present the walk would go on to a second path.
    ASSERT_EQ(drives.loadFile(path("dup.xml").c_str()), 0);
    ASSERT_EQ(drives.GetFirstPath(first), 0);
    EXPECT_EQ(drives.GetNextPath(first), -1);
}

TEST_F(XmlFiles, MonitorSchemeWindowsAndIds)
{
    // One input with several edges: window numbers 65 and 0 beside a valid 1, a task claiming 100
    // windows without listing one, and a begin time that needs an unsigned 32-bit field.
    write("s.xml",
          std::string(kDecl) +
              "<MonitorScheme><Tasks idCreator=\"7\">"
              "<Task id=\"3\" name=\"lobby\" windows=\"4\"><Window wndNO=\"1\"><Channel id=\"5\" no=\"1\" "
              "subStream=\"0\" timeSpan=\"9\" presetPos=\"-1\"/></Window><Window "
              "wndNO=\"65\"><Channel/></Window>"
              "<Window wndNO=\"0\"><Channel/></Window></Task>"
              "<Task id=\"4\" name=\"big\" windows=\"100\"/></Tasks>"
              "<Projects><Project name=\"p\"><ITask id=\"3\" beginTime=\"4000000000\"/><ITask id=\"4\" "
              "beginTime=\"1\" endTime=\"2\"/></Project></Projects></MonitorScheme>");
    XMLMonitorScheme scheme;
    ASSERT_EQ(scheme.loadFile(path("s.xml").c_str()), 0);
    // Windows are numbered from 1 in the file and from 0 in getWindow, so wndNO 1 is index 0.
    EXPECT_EQ(scheme.getTask(3)->getWindow(0)->firstChannel()->_timeSpan, 9);
    EXPECT_EQ(scheme.getTask(4)->getWindowCount(), 100);
    // The count comes from the attribute and does not create windows, so a caller must expect null
    // for an index within the count.
    EXPECT_EQ(scheme.getTask(4)->getWindow(0), nullptr);
    // The item is found by task id and begin time together; its absent endTime reads as 0.
    EXPECT_EQ(scheme.getProject("p")->getTaskItem(3, 4000000000u)->_endTime, 0u);
    // idCreator holds the last id given out, so 7 is raised first and the new task gets 8.
    EXPECT_EQ(scheme.addTask("new", 1)->getId(), 8);
    // Deleting a task also takes its items out of the projects, while the item for task 3 stays.
    EXPECT_EQ(scheme.delTask(4), 0);
    EXPECT_EQ(scheme.getProject("p")->getTaskItem(4, 1), nullptr);
    EXPECT_NE(scheme.getProject("p")->getTaskItem(3, 4000000000u), nullptr);
    // The return codes differ: an unknown project name gives 0, an unknown task name -1 and a null
    // task name 0.
    EXPECT_EQ(scheme.delProject("none"), 0);
    EXPECT_EQ(scheme.delTask("none"), -1);
    EXPECT_EQ(scheme.delTask(static_cast<const char*>(nullptr)), 0);

    XMLWindow* window = scheme.getTask(3)->getWindow(0);
    window->addChannel(6, 2, 0, 0, -1);
    window->addChannel(7, 3, 0, 0, -1);
    // Puts the cycle back before the first channel. The window holds 5 from the file and then 6
    // and 7, so four steps give 5, 6, 7 and, with true passed, wrap to 5 again.
    window->ResetXmlWindow();
    std::string cycle;
    for (int i = 0; i < 4; ++i)
        cycle += std::to_string(window->cycleNextChannel(true)->_id);
    EXPECT_EQ(cycle, "5675");
    // Shrinks the task from 4 windows to 2, which leaves 0 and 1 as the valid indexes.
    EXPECT_EQ(scheme.getTask(3)->changeWindows(2), 0);
    EXPECT_EQ(scheme.getTask(3)->getWindow(2), nullptr);
}

TEST_F(XmlFiles, EmptySchemeIsTheRootAlone)
{
    write("e.xml", std::string(kDecl) + "<MonitorScheme/>");
    XMLMonitorScheme scheme;
    ASSERT_EQ(scheme.loadFile(path("e.xml").c_str()), 0);
    // The path given here is not used, and null is accepted further down: the scheme goes back to
    // the file it was loaded from.
    ASSERT_EQ(scheme.saveFile("ignored"), 0);
    // With no tasks and no projects, neither Tasks nor Projects is written.
    EXPECT_EQ(read("e.xml"), std::string(kDecl) + "<MonitorScheme />\n");
    XMLTask* task = scheme.addTask("t", 1);
    // A new task has a window count but needs createWindows before getWindow(0) can be used.
    task->createWindows(1);
    task->getWindow(0)->addChannel(1, 2, 0, 0, -1);
    // The end time lies before the begin time and is kept as given; the begin time must be printed
    // unsigned.
    scheme.addProject("p")->addTaskItem(task->getId(), 4000000000u, 1);
    ASSERT_EQ(scheme.saveFile(nullptr), 0);
    // After one task idCreator is 1, equal to that task's id, which fits a counter that is raised
    // before use.
    EXPECT_EQ(read("e.xml"), std::string(kDecl) +
                                 "<MonitorScheme>\n"
                                 "    <Tasks idCreator=\"1\">\n"
                                 "        <Task id=\"1\" name=\"t\" windows=\"1\">\n"
                                 "            <Window wndNO=\"1\">\n"
                                 "                <Channel id=\"1\" no=\"2\" subStream=\"0\" timeSpan=\"0\" "
                                 "presetPos=\"-1\" />\n"
                                 "            </Window>\n"
                                 "        </Task>\n"
                                 "    </Tasks>\n"
                                 "    <Projects>\n"
                                 "        <Project name=\"p\">\n"
                                 "            <ITask id=\"1\" beginTime=\"4000000000\" endTime=\"1\" />\n"
                                 "        </Project>\n"
                                 "    </Projects>\n"
                                 "</MonitorScheme>\n");
}

TEST_F(XmlFiles, UserFilesRoundTripAndHandOutIds)
{
    XMLUserInfo info;
    std::strcpy(info.m_szUserName, "ann");
    // Stored and written as the text it is; saving does not change it.
    std::strcpy(info.m_szUserPassWord, "0B2AD2EC5BFE1187");
    // Above 2147483647, so treating the id as signed would print a negative number.
    info.m_lUserID = 4000000000u;
    XMLUserDevice device;
    std::strcpy(device.m_szIP, "127.0.0.2");
    EXPECT_EQ(info.AddDevice(device), 0);
    // Devices are told apart by address: the same one again is refused with -1, and so is deleting
    // an address not in the list.
    EXPECT_EQ(info.AddDevice(device), -1);
    EXPECT_EQ(info.DelDevice("127.0.0.9"), -1);
    ASSERT_EQ(info.saveFile(path("u.xml").c_str()), 0);
    EXPECT_EQ(read("u.xml"), std::string(kDecl) +
                                 "<Userinfo UserName=\"ann\" PicturePath=\"\" UserPhone=\"\" "
                                 "UserPassword=\"0B2AD2EC5BFE1187\" UserID=\"4000000000\" UserType=\"0\" "
                                 "UserPower=\"0\">\n"
                                 "    <UserDevice DeviceName=\"\" DeviceIP=\"127.0.0.2\" DeviceType=\"0\" "
                                 "DevicePort=\"0\" />\n"
                                 "</Userinfo>\n");

    XMLUserList list;
    XMLUser user;
    std::strcpy(user.m_szUserName, "Bob");
    // An empty list starts its ids at 1, and AddUser returns the id it gave.
    EXPECT_EQ(list.AddUser(user), 1);
    XMLUser same;
    std::strcpy(same.m_szUserName, "bob");
    // Adding compares names without regard to case, so "bob" clashes with "Bob". Deleting is
    // exact, so "bob" does not remove "Bob".
    EXPECT_EQ(list.AddUser(same), -1);
    EXPECT_EQ(list.DelUser("bob"), -1);
    write("l.xml", std::string(kDecl) + "<Userinfo><GlobalID ID=\"12\"/><User UserID=\"5\" UserName=\"e\"/>"
                                        "<User UserID=\"2\" UserName=\"b\"/></Userinfo>");
    ASSERT_EQ(list.loadFile(path("l.xml").c_str()), 0);
    XMLUser next;
    std::strcpy(next.m_szUserName, "z");
    // GlobalID is the next id to give, unlike the scheme's idCreator: 12 goes to this user and the
    // file then holds 13.
    EXPECT_EQ(list.AddUser(next), 12);
    ASSERT_EQ(list.saveFile(path("l.xml").c_str()), 0);
    // Users are written in order of id although the file listed 5 before 2. "Bob" is absent, so
    // the load replaced the list.
    EXPECT_EQ(read("l.xml"), std::string(kDecl) + "<Userinfo>\n"
                                                  "    <GlobalID ID=\"13\" />\n"
                                                  "    <User UserID=\"2\" UserName=\"b\" />\n"
                                                  "    <User UserID=\"5\" UserName=\"e\" />\n"
                                                  "    <User UserID=\"12\" UserName=\"z\" />\n"
                                                  "</Userinfo>\n");
    XMLUser walk;
    int returned = 0;
    // A result of 0 means a user was copied into walk. Passing true removes users along the way,
    // which is why FirstUser finds nothing once the three have been returned.
    for (int more = list.FirstUser(walk); more == 0; more = list.NextUser(walk, true))
        ++returned;
    EXPECT_EQ(returned, 3);
    EXPECT_EQ(list.FirstUser(walk), -1);
}

TEST_F(XmlFiles, HostileAndBrokenFilesGiveTheirCodes)
{
    const std::string longText(5000, 'x');
    // The loader is a callable, so one table can hold cases for classes that have no common type
    // here; what is printed when a case fails.
    struct Case
    {
        const char* what;
        std::string content;
        std::function<int(const char*)> load;
        int code;
    };
    // One object of each class serves all its cases, so a load also has to cope with whatever the
    // failed load before it left behind.
    XMLAlarmLink link;
    CXmlBackUpManager task;
    CXmlBackupPeriodTimeManager periods;
    XMLDriveManage drives;
    XMLMonitorScheme scheme;
    XMLUserInfo info;
    XMLUserList users;
    // The alarm link and the two user classes give -401 for a missing number and -402 for a
    // missing text. The user without a phone lacks numbers too and gets -402, so texts are looked
    // for first. The drive list and the scheme give -202 for both kinds.
    auto alarm = [&](const char* p) { return link.loadFile(p); };
    auto backup = [&](const char* p) { return task.loadFile(p); };
    auto period = [&](const char* p) { return periods.loadFile(p); };
    auto drive = [&](const char* p) { return drives.loadFile(p); };
    auto monitor = [&](const char* p) { return scheme.loadFile(p); };
    auto user = [&](const char* p) { return info.loadFile(p); };
    auto list = [&](const char* p) { return users.loadFile(p); };
    // The root counts as a level: kMaxDepth - 1 elements inside it are accepted, kMaxDepth are
    // refused. The last nesting cases place end tags where they close nothing: before the nesting,
    // in a comment and in an attribute value. A depth count that lowered itself for them would
    // come out too small and let the deep file through to the parser.
    const Case cases[] = {
        {"truncated", "<AlarmLink><AlarmDevice", alarm, -102},
        {"empty", "", backup, -102},
        {"foreign root", "<Other/>", alarm, -201},
        {"foreign root", "<Other/>", period, -201},
        {"foreign root", "<Other/>", drive, -201},
        {"foreign root", "<Other/>", monitor, -201},
        {"foreign root", "<Other/>", user, -201},
        {"foreign root", "<Other/>", list, -201},
        {"policy without decoder channel",
         "<AlarmLink><AlarmDevice DevID=\"1\" Channel=\"1\" ChannelType=\"0\"><VideoLost AlarmRecord=\"1\" "
         "TimeBefore=\"1\" TimeAfter=\"1\" Emap=\"1\" Capture=\"1\" Sound=\"1\"><Policy DevID=\"1\" "
         "Channel=\"1\" "
         "window=\"1\" stayTime=\"1\" Prepoint=\"1\" Decoder=\"1\"/></VideoLost></AlarmDevice></AlarmLink>",
         alarm, -401},
        {"device without type", "<AlarmLink><AlarmDevice DevID=\"1\" Channel=\"1\"/></AlarmLink>", alarm,
         -401},
        {"drive without path", "<DrivesInfo><Drive/></DrivesInfo>", drive, -202},
        {"tasks without id creator", "<MonitorScheme><Tasks/></MonitorScheme>", monitor, -202},
        {"task without windows",
         "<MonitorScheme><Tasks idCreator=\"1\"><Task id=\"1\" name=\"a\"/></Tasks></MonitorScheme>", monitor,
         -202},
        {"user without type",
         "<Userinfo UserName=\"a\" PicturePath=\"\" UserPhone=\"\" UserPassword=\"\" UserID=\"3\" "
         "UserPower=\"1\"/>",
         user, -401},
        {"user without phone", "<Userinfo UserName=\"a\" PicturePath=\"\" UserPassword=\"\"/>", user, -402},
        {"user list without name", "<Userinfo><User UserID=\"1\"/></Userinfo>", list, -402},
        {"global id without id", "<Userinfo><GlobalID/></Userinfo>", list, -401},
        {"cut UTF-8 sequence at the end", "<BackupManager>\xF0", backup, -102},
        {"Latin-1 byte in a name", "<DrivesInfo><Drive FilePath=\"/caf\xE9\"/></DrivesInfo>", drive, -102},
        {"nesting past the limit", "<AlarmLink>" + Nested(XmlFile::kMaxDepth) + "</AlarmLink>", alarm, -102},
        {"nesting at the limit", "<AlarmLink>" + Nested(XmlFile::kMaxDepth - 1) + "</AlarmLink>", alarm, 0},
        {"nesting hidden behind stray end tags",
         "<AlarmLink></a></a></a></a>" + Nested(100000) + "</AlarmLink>", alarm, -102},
        {"nesting hidden in a comment's tail",
         "<!--> </a></a></a></a> --><AlarmLink>" + Nested(XmlFile::kMaxDepth) + "</AlarmLink>", alarm, -102},
        {"end tags inside an attribute",
         "<AlarmLink>" + Nested(XmlFile::kMaxDepth, " x=\"</a></a>\"") + "</AlarmLink>", alarm, -102},
        {"over-long texts",
         "<Userinfo UserName=\"" + longText + "\" PicturePath=\"" + longText + "\" UserPhone=\"" + longText +
             "\" UserPassword=\"\" UserID=\"99999999999\" UserType=\"-99999999999\" "
             "UserPower=\"1\"/>",
         user, 0},
    };
    for (const Case& c : cases) {
        write("case.xml", c.content);
        EXPECT_EQ(c.load(path("case.xml").c_str()), c.code) << c.what;
        // A null path gives -101 whatever was loaded before and leaves the fields as they are,
        // which the checks on info after the loop rely on.
        EXPECT_EQ(c.load(nullptr), -101) << c.what;
    }
    // These read what the over-long case left, so it must stay the last case that loads info.
    // Texts of 5000 letters are cut to the field, to 255 for the name and 127 for the phone.
    EXPECT_EQ(std::strlen(info.m_szUserName), 255u);
    EXPECT_EQ(std::strlen(info.m_szUserPhone), 127u);
    // Numbers out of range are held to the nearest limit: 99999999999 becomes the largest unsigned
    // 32-bit value, and -99999999999 the smallest signed one.
    EXPECT_EQ(info.m_lUserID, 4294967295u);
    EXPECT_EQ(info.m_nUserType, INT32_MIN);
    write("case.xml",
          "<MonitorScheme><Tasks idCreator=\"1\"><Task id=\"1\" name=\"a\"/></Tasks></MonitorScheme>");
    // The code is already covered by the table; this repeats the load for the message, which names
    // the missing attribute. The scheme went through a null path since then, so the file has to be
    // loaded again.
    scheme.loadFile(path("case.xml").c_str());
    EXPECT_STREQ(scheme.errorMessage(), "Not Found Attribute=[windows]");
    // Saving does not create missing folders.
    EXPECT_EQ(link.saveFile((home() + "/no/such/folder/a.xml").toStdString().c_str()), -102);
}

TEST_F(XmlFiles, AFailedLoadKeepsTheFileAndTheSourcesInMemory)
{
    XMLAlarmLink link;
    // A source held only in memory until the save, with the same three keys checked again after
    // the failed load.
    link.addSource(1, 1, 0);
    ASSERT_EQ(link.saveFile(path("keep.xml").c_str()), 0);
    const std::string before = read("keep.xml");
    // The loader must find out that the file cannot be read before it clears its sources;
    // otherwise a mistaken path would empty the object and a later save would write that emptiness
    // out.
    EXPECT_EQ(link.loadFile(path("absent.xml").c_str()), -102);
    EXPECT_TRUE(link.isSourceExist(1, 1, 0));
    EXPECT_EQ(read("keep.xml"), before);
}
