// The configuration window against the real engine and devsim: binding, the panel's buttons by the
// device's capabilities, the load and save of a page and the checks on every answer.
#include "ConfigWindowTest.h"
#include "TypedRefusal.h"

#include "app/CFuncWidgetManager.h"
#include "core/CGlobalLogic.h"
#include "devconfig/CConfigTabs.h"
#include "devconfig/CDeviceConfigPanel.h"
#include "devconfig/CDeviceConfigWidget.h"
#include "devconfig/alarm/CAlarmIOConfig.h"
#include "devconfig/alarm/CAreaSelect.h"
#include "devconfig/alarm/CMotionDetectArea.h"
#include "devconfig/alarm/CVDMotionDetect.h"
#include "devconfig/camera/CCameraParamConfig.h"
#include "devconfig/channel/CChannelManagerConfig.h"
#include "devconfig/channel/CChannelModeConfig.h"
#include "devconfig/channel/CDigitalChannelConfig.h"
#include "devconfig/channel/CDigitalChannelStatusConfig.h"
#include "devconfig/channel/CRemoteChannelDlg.h"
#include "devconfig/encode/CEncodeConfig.h"
#include "devconfig/encode/CEncodeMediaConfig.h"
#include "devconfig/overlay/COutputModeConfig.h"
#include "devconfig/overlay/COverplayOSDWidget.h"
#include "devconfig/overlay/CRegionalCoverageWidget.h"
#include "devconfig/ptz/CPTZConfig.h"
#include "devconfig/ptz/cuartconfig.h"
#include "devconfig/system/CSystemConfig.h"
#include "kit/CButtonPanel.h"
#include "kit/CModelManager.h"
#include "kit/FancyMessageBox.h"
#include "kit/FunctionWidget.h"

#include "DevsimConfigCommands.h"
#include "DevsimTestKit.h"

#include <FixedText.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRadioButton>
#include <QSlider>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimeEdit>
#include <QToolButton>

#include <cstddef>
#include <gtest/gtest.h>
#include <optional>

using namespace WidgetTestKit;

namespace {
// Every page of the panel, in the order the table below lists what is allowed.
const int kPanelPages[] = {17, 18, 19, 20, 22, 23, 24, 25, 26, 27, 28, 29, 30, 32, 33, 34, 36, 37, 38, 39};

// Builds a capability record in which nothing is offered except the given flags. A pair is the
// byte offset of a flag array within the record and an index into that array, and the two are
// simply added, so this works for arrays of one-byte flags. For example {kCommFlags,
// CommFunction_RS485} sets the single byte at kCommFlags + CommFunction_RS485. An empty list gives
// a device without any flag.
std::vector<uint8_t> Capabilities(std::initializer_list<std::pair<std::size_t, int>> flags)
{
    std::vector<uint8_t> record(sizeof(tagOlvar_SystemFunction), 0);
    for (auto [offset, index] : flags)
        record[offset + std::size_t(index)] = 1;
    return record;
}

// The offsets come from the structure itself, so the flags stay on their arrays when a field is
// added before them.
constexpr std::size_t kAlarmFlags = offsetof(tagOlvar_SystemFunction, vAlarmFunction);
constexpr std::size_t kCommFlags = offsetof(tagOlvar_SystemFunction, vCommFunction);

// Adds to the base fixture the ways to reach a page and to read back what devsim holds. The usual
// order in a test is openFor or openTwoChannels, then bind, then seed, then openPage, since a page
// loads its record when it is shown and a record seeded later would not be on it.
class DeviceConfigWindowTest : public ConfigWindowTest
{
protected:
    // Selects the page through the panel's own signal, as a press of its button would. The page
    // stays disabled until its load is answered, so waiting for isEnabled() is waiting for the
    // record. If the current page is of another type the result is null and the wait runs its full
    // time, so callers assert on the pointer before using it.
    CSystemConfig* openSystemPage()
    {
        emit m_window->panel()->functionSelected(Widget_DeviceSystemConfig);
        auto* page = qobject_cast<CSystemConfig*>(m_window->currentPage());
        EXPECT_NE(page, nullptr);
        EXPECT_TRUE(waitForGui([&] { return page && page->isEnabled(); }, 20000ms));
        return page;
    }

    // The device's system record under whichever channel key the engine stores it.
    std::vector<uint8_t> storedGeneral() const
    {
        // The key for the whole device is tried first, then channel 0. An empty record counts as
        // none, and an empty result means neither key holds one, which callers catch by comparing
        // the size.
        for (int channel : {-1, 0}) {
            if (auto r = m_sim->Config(0, devsim::cfg::kGeneral, channel); r && !r->empty())
                return *r;
        }
        return {};
    }

    // One device of two channels that offers every function.
    void openTwoChannels()
    {
        // No channel is bound here, unlike in the one-device overload of openFor that takes a
        // channel: the tests that use this bind per case. Every capability byte is 1, so no page
        // is withheld for want of a flag.
        openFor(1, [](int, DevsimDeviceConfig& d) {
            d.channels.assign(2, DevsimChannel{});
            d.capabilities.assign(sizeof(tagOlvar_SystemFunction), 1);
        });
    }

    // The record of the command as the device holds it, the system record under whichever key.
    std::vector<uint8_t> storedRecord(int command, int key) const
    {
        // For the system record the key is ignored, so a case may name either one.
        return command == devsim::cfg::kGeneral ? storedGeneral() : stored(command, key);
    }

    // Binds the channel, seeds the record there (when one is given) and opens the page.
    CConfigPageBase* openSeeded(int page, int channel, int type, const std::vector<uint8_t>& record)
    {
        // Binding comes first because the page loads for the bound pair, and seeding comes before
        // opening because the load happens on show. With an empty record the device's own one is
        // left in place and the page shows that.
        bind(m_id, channel);
        if (!record.empty())
            seed(channel, type, record);
        return openPage(page);
    }

    // The page brought to the front (or, for a page outside the stack, shown; for a section of tabs,
    // its tab) and loaded.
    CConfigPageBase* openPage(int id, int tab = 0)
    {
        // Returns the page that holds the record, which is not always the window's current page:
        // the encode section wraps a media page and a tabbed section wraps one page per tab. Apply
        // and OK may belong to the wrapper, so tests that save keep currentPage() as well.
        CConfigPageBase* page = nullptr;
        if (id == Widget_DeviceUartConfig) {
            page = m_window->uartPage();
            // The serial port page is reached without the panel. Hiding it first makes the
            // following show() a real one, which starts a new load even if the page was already
            // visible.
            page->hide();
            page->show();
        } else {
            emit m_window->panel()->functionSelected(id);
            page = qobject_cast<CConfigPageBase*>(m_window->currentPage());
            if (auto* encode = qobject_cast<CEncodeConfig*>(m_window->currentPage()))
                page = encode->mediaPage();
            else if (auto* tabs = qobject_cast<CConfigTabs*>(m_window->currentPage())) {
                // The tab matters for sections of tabs alone. The cases for video detection use 0
                // for motion, 1 for camera masking and 2 for video loss.
                tabs->tabs()->setCurrentIndex(tab);
                page = qobject_cast<CConfigPageBase*>(tabs->tabs()->currentWidget());
            }
        }
        EXPECT_NE(page, nullptr);
        // The page enables itself when its load has been answered; until then its controls may
        // still hold what an earlier case left.
        EXPECT_TRUE(waitForGui([&] { return page && page->isEnabled(); }, 20000ms));
        return page;
    }
};

// One simulated device, the channel to bind on it and the pages expected. The channel is -1 for
// the device as a whole, and allowed must be in the order of kPanelPages because the two lists are
// compared as vectors.
struct PanelCase
{
    const char* name;
    int deviceType;
    int channels;
    int alarmIn;
    int alarmOut;
    std::vector<uint8_t> capabilities;
    int channel;
    std::vector<int> allowed;
};

// The cases run as separate devices in one window, so each bind also has to replace what the panel
// offered for the device before. The flags are not the whole answer: the recorder bound as a whole
// has none and is still offered ten pages, while the one bound to channel 2 gets pages for its
// flags and others that belong to a channel.
TEST_F(DeviceConfigWindowTest, PanelOffersThePagesTheDeviceAndChannelAllow)
{
    const std::vector<PanelCase> cases = {
        {"camera with every flag",
         DeviceType_IPC,
         1,
         1,
         1,
         std::vector<uint8_t>(sizeof(tagOlvar_SystemFunction), 1),
         0,
         {17, 18, 19, 20, 22, 23, 24, 25, 26, 27, 28, 29, 30, 32, 33, 34, 39}},
        {"recorder channel 2 with RS485 and IO alarm",
         0,
         4,
         4,
         1,
         Capabilities({{kCommFlags, CommFunction_RS485},
                       {kAlarmFlags, AlarmFucntion_IOAlarm},
                       {kAlarmFlags, AlarmFucntion_MotionDetect}}),
         2,
         {18, 19, 23, 24, 27, 39}},
        {"recorder as a whole without flags",
         0,
         4,
         4,
         1,
         Capabilities({}),
         -1,
         {17, 22, 26, 29, 30, 32, 33, 34, 37, 39}},
    };
    // The index handed to the callback is the device's place in cases, and m_ids is filled in the
    // same order, so case i is always bound as m_ids[i].
    openFor(int(cases.size()), [&](int i, DevsimDeviceConfig& d) {
        const PanelCase& c = cases[std::size_t(i)];
        d.deviceType = c.deviceType;
        d.channels.assign(std::size_t(c.channels), DevsimChannel{});
        d.alarmIn = c.alarmIn;
        d.alarmOut = c.alarmOut;
        d.capabilities = c.capabilities;
    });
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const PanelCase& c = cases[i];
        SCOPED_TRACE(c.name);
        bind(m_ids[i], c.channel);
        // Collecting the ids in table order makes a failure print both lists, which shows at once
        // the page that is missing or extra.
        std::vector<int> allowed;
        for (int id : kPanelPages)
            if (m_window->panel()->allows(id))
                allowed.push_back(id);
        EXPECT_EQ(allowed, c.allowed);
        // Only the pages the window has show their buttons.
        EXPECT_EQ(
            m_window->panel()->group(3)->button(Widget_DeviceSystemConfig)->isVisibleTo(m_window->panel()),
            m_window->panel()->allows(Widget_DeviceSystemConfig));
        // isVisibleTo the panel tells whether the button would show along with the panel, so the
        // result does not depend on the panel being on screen at this moment.
        EXPECT_EQ(
            m_window->panel()->group(3)->button(Widget_DeviceNetworkConfig)->isVisibleTo(m_window->panel()),
            m_window->panel()->allows(Widget_DeviceNetworkConfig));
    }
}

// The connector answers no configuration of an ONVIF device: the window says so, offers no page and asks
// nothing, and the next device it is bound to gets its pages again.
TEST_F(DeviceConfigWindowTest, AnOnvifDeviceIsSaidToHaveNoPagesHereAndNothingIsAsked)
{
    // The devices are started here by hand and not through openFor, because one of them must be
    // added with another vendor.
    startDevices(2, [](int i, DevsimDeviceConfig& c) {
        c.vendorType = i == 0 ? DeviceVendor_Onvif : DeviceVendor_Olv;
    });
    CModelManager::Instance();
    const int camera = addSimDevice(0, QStringLiteral("cam"), 0, DeviceVendor_Onvif);
    const int own = addSimDevice(1, QStringLiteral("own"));
    // Both must be logged in before the window is bound, so that the missing pages below come from
    // the vendor and not from a device that is offline.
    ASSERT_TRUE(logIn(camera));
    ASSERT_TRUE(logIn(own));
    m_window = qobject_cast<CDeviceConfigWidget*>(
        CFuncWidgetManager::Instance()->getFuncWidget(Widget_DeviceConfig));
    ASSERT_NE(m_window, nullptr);
    m_window->resize(1100, 700);
    m_window->show();
    CDeviceConfigPanel* panel = m_window->panel();
    auto* hint = panel->findChild<QLabel*>(QStringLiteral("DeviceConfigHint"));
    ASSERT_NE(hint, nullptr);
    // The page buttons live in groups 3 to 6 of the panel; one visible group is enough to count as
    // pages offered.
    const auto groupsShown = [&] {
        for (int g = 3; g <= 6; ++g)
            if (panel->group(g)->isVisible())
                return true;
        return false;
    };
    // Counts the panel's requests for a record. The capability query would be the first of them,
    // so a count of 0 means the camera was asked nothing, either for the device as a whole or for
    // its channel.
    int asked = 0;
    const QMetaObject::Connection c =
        QObject::connect(panel, &CConfigPageBase::getConfig, panel, [&](int, char*, int) { ++asked; });
    for (int channel : {-1, 0}) {
        SCOPED_TRACE(channel);
        // The signal is emitted directly because bind() waits for a capability answer, and for
        // this camera none is asked for. The hint and the groups are checked straight after it, so
        // they have to change within the emit.
        emit m_window->bindDeviceChannel(camera, channel);
        EXPECT_TRUE(hint->isVisible());
        EXPECT_EQ(hint->text(),
                  QStringLiteral("This ONVIF device has no configuration pages here: change its "
                                 "settings in its own web page."));
        EXPECT_FALSE(groupsShown());
        for (int page : kPanelPages)
            EXPECT_FALSE(panel->allows(page)) << page;
    }
    EXPECT_EQ(asked, 0);
    // Counting ends here since the next device is meant to be asked.
    QObject::disconnect(c);
    // Binding the second device shows that the hint and the empty panel do not stick to the
    // window.
    bind(own, -1);
    EXPECT_FALSE(hint->isVisible());
    EXPECT_TRUE(groupsShown());
    EXPECT_TRUE(panel->allows(Widget_DeviceSystemConfig));
}

// Guards the whole record and not just the edited field: a page that rebuilt the record from its
// controls would lose whatever it has no control for. The first half changes one value, the second
// changes none.
TEST_F(DeviceConfigWindowTest, SystemPageSavesOnlyTheChangedField)
{
    openFor([](DevsimDeviceConfig&) {}, 0);
    CSystemConfig* page = openSystemPage();
    ASSERT_NE(page, nullptr);
    const std::vector<uint8_t> before = storedGeneral();
    // The size is checked before anything is patched, as the offsets below are valid in a complete
    // record only.
    ASSERT_EQ(before.size(), sizeof(tagOlvar_GeneralConfig));

    page->findChild<QLineEdit*>(QStringLiteral("lineEditStandbyTime"))->setText(QStringLiteral("15"));
    page->onApply();
    ASSERT_TRUE(waitForGui([&] { return storedGeneral() != before; }, 20000ms));
    // The expected record is the old one with four bytes replaced, those of iAutoLogout inside
    // stConfigNormal. The two offsets are added because the field sits in a nested structure.
    std::vector<uint8_t> expected = before;
    const int32_t standby = 15;
    std::memcpy(expected.data() + offsetof(tagOlvar_GeneralConfig, stConfigNormal) +
                    offsetof(tagOlvar_NormalConfig, iAutoLogout),
                &standby, sizeof standby);
    // Comparing all bytes catches a second field that changed along with the first.
    EXPECT_EQ(storedGeneral(), expected);

    // An unchanged page writes back exactly what it loaded: no list item, language or clock of its own.
    const std::vector<uint8_t> changed = storedGeneral();
    // With nothing changed there is no difference in the stored record to wait for, so the save's
    // answer is counted instead.
    int saved = 0;
    QObject::connect(CGlobalLogic::Instance(), &CGlobalLogic::deviceConfigSaved, m_window,
                     [&](long, int, int type, int) { saved += type == DeviceConfig_System ? 1 : 0; });
    // Going back to the panel first makes the page load again, so the second Apply starts from the
    // record just written.
    m_window->onReturnMainPanel();
    page = openSystemPage();
    page->onApply();
    ASSERT_TRUE(waitForGui([&] { return saved == 1; }, 20000ms));
    EXPECT_EQ(storedGeneral(), changed);
}

// The rule is seeded as 1 and then 0 on the same page object, so the second pass shows that the
// button is closed again and does not merely start out closed.
TEST_F(DeviceConfigWindowTest, SystemPageOffersTheDaylightSavingSettingWhileItIsOn)
{
    openFor([](DevsimDeviceConfig&) {}, 0);
    for (int rule : {1, 0}) {
        SCOPED_TRACE(rule);
        std::vector<uint8_t> general = storedGeneral();
        ASSERT_EQ(general.size(), sizeof(tagOlvar_GeneralConfig));
        // The device's present record is taken and one field of it set, which keeps the other
        // settings valid for the page.
        reinterpret_cast<tagOlvar_GeneralConfig*>(general.data())->stConfigNormal.iDSTRule = rule;
        seed(0, DeviceConfig_System, general);
        // Leaving the page before it is opened again is what makes it read the seeded record; a
        // page left showing would keep the earlier state.
        m_window->onReturnMainPanel();
        CSystemConfig* page = openSystemPage();
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(Check(page, "checkBoxDST")->isChecked(), rule != 0);
        QToolButton* setting = ButtonOf(page, QStringLiteral("Setting"));
        ASSERT_NE(setting, nullptr);
        EXPECT_EQ(setting->isEnabled(), rule != 0);
    }
}

// The upper limits follow their switches as loaded: gain on opens its limit, wide dynamic off closes its.
TEST_F(DeviceConfigWindowTest, CameraPageOpensTheLimitsOfTheSwitchesTheCameraHasOn)
{
    // Two channels are set up but the cases use channel 0 alone; the helper is used for its full
    // set of capabilities.
    openTwoChannels();
    const struct
    {
        // The second row is the first one inverted, so each of the three limits is seen open and
        // closed, and a state left over from the first load would fail the second.
        int agc, wideDynamic, clearFog;
    } cases[] = {{1, 0, 1}, {0, 1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.agc << c.wideDynamic << c.clearFog);
        CConfigPageBase* page = openSeeded(
            Widget_DeviceCameraParam, 0, DeviceConfig_CameraParamConfig,
            Record<tagOlvar_CameraParamConfig>([&](tagOlvar_CameraParamConfig& r) {
                // The support flag stays 1 in both cases, so the fog level follows its switch and
                // not the support for it.
                r.bSupportClearFog = 1;
                // The limit comes first and the switch second: {60, 1} is an upper gain of 60 with
                // gain control on. The limit is set in both cases, which shows that the switch,
                // not the value, opens the field.
                r.stCamraParam.vCameraParamAll[0].gainConfig = {60, c.agc};
                r.stCameraParamEx.vCameraParamExAll[0].broadTrends = {30, c.wideDynamic};
                r.stCameraClearFogAll.vCameraClearFogAll[0] = {static_cast<uint8_t>(c.clearFog), 40, {}};
            }));
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(Edit(page, "lineEditAGCUpper")->isEnabled(), c.agc != 0);
        EXPECT_EQ(Edit(page, "lineEditWideDynamicUpper")->isEnabled(), c.wideDynamic != 0);
        EXPECT_EQ(Edit(page, "lineEditClearFogLevel")->isEnabled(), c.clearFog != 0);
        // The record leaves bSupportFishEyeParam at 0, so the fisheye list stays closed whatever
        // the other switches say.
        EXPECT_FALSE(Combo(page, "comboBoxFisheyeApp")->isEnabled());
        m_window->onReturnMainPanel();
    }
}

TEST_F(DeviceConfigWindowTest, SystemPageShowsTheDevicesOwnClock)
{
    openFor([](DevsimDeviceConfig&) {}, 0);
    // A clock a day behind, as a device without time sync keeps it.
    const QDateTime behind = QDateTime::currentDateTime().addDays(-1);
    m_sim->SetDeviceTime(0, behind.toSecsSinceEpoch());
    CSystemConfig* page = openSystemPage();
    ASSERT_NE(page, nullptr);
    auto* date = page->findChild<QDateEdit*>(QStringLiteral("dateEditDate"));
    auto* time = page->findChild<QTimeEdit*>(QStringLiteral("timeEditTime"));
    ASSERT_TRUE(date && time);
    // The date may also be that of a minute later, because a test that runs just before midnight
    // sees the device's clock pass into the next day while it waits.
    ASSERT_TRUE(waitForGui(
        [&] { return date->date() == behind.date() || date->date() == behind.addSecs(60).date(); }, 20000ms))
        << date->date().toString(Qt::ISODate).toStdString();
    // The device's clock runs on between setting it and reading the page, so up to 60 seconds of
    // difference are accepted in either direction.
    EXPECT_LE(std::abs(QDateTime(date->date(), time->time()).secsTo(behind)), 60);
}

// A camera's overlays: a shown title in the middle, a hidden time, one mask over the whole picture.
std::vector<uint8_t> OverlayRecord()
{
    // Positions are in units of 8192 across the picture, in both directions. On the 500 x 350
    // picture of the page 4096 gives 4096 * 500 / 8192 = 250 and 4096 * 350 / 8192 = 175, which is
    // where the title is expected. A mask is stored as left, top, right and bottom, so {0, 0,
    // 8192, 8192} covers everything.
    return Record<tagOlvar_OUTPUT_MODE_CONFIG_INFO>([](tagOlvar_OUTPUT_MODE_CONFIG_INFO& r) {
        tagOlvar_OutPutConfig& out = r.stOutPutConfig;
        out.bIsIPC = 1;
        out.nAnologChannelNum = 1;
        tagOlvar_CONFIG_VIDEOWIDGET& w = out.stVideoWidgetCfgs.vVideoWidegetConfigAll[0];
        w.ChannelTitle.bEncodeBlend = 1;
        w.ChannelTitle.rcRelativePos = {4096, 4096, 0, 0};
        w.TimeTitle.rcRelativePos = {100, 100, 0, 0};
        CopyFixedText(w.ChannelName.strName, QStringLiteral("CH1"));
        w.dstCovers[0].bEncodeBlend = 1;
        w.dstCovers[0].rcRelativePos = {0, 0, 8192, 8192};
        // This mask has a place but its bEncodeBlend stays 0, so it must stay hidden while its odd
        // coordinates go back unchanged.
        w.dstCovers[1].rcRelativePos = {10, 20, 30, 40};
        w.iCoverNum = 4;
        CopyFixedText(out.stChannelNameCfgs.channelTitle[0], QStringLiteral("Gate"));
        out.stGuiSetCfg.iWindowAlpha = 200;
        // The title's dot buffer must come back as it was: the whole stored record is compared, so
        // losing these bytes would fail the case.
        out.stTitleDot.width = 48;
        out.stTitleDot.pDotBuf[0] = 0x5a;
    });
}

// Two analogue channels whose second one streams 1080P with a CIF extra stream, within a budget that
// leaves room for both.
std::vector<uint8_t> EncodeRecord()
{
    // Gives the encode page a choice of formats and two channels set differently. The index arrays
    // say what is offered: main resolutions 0, 3, 4, 11 and 14 fill the list in that order, so
    // entry 3 of the list is resolution 11. The extra stream has 0, 3 and 4.
    return Record<tagOlvar_EncodeMediaConfig>([](tagOlvar_EncodeMediaConfig& r) {
        r.nByChannelCount = 2;
        r.nMainMaxFPS = 25;
        r.nExpendMaxFPS = 25;
        r.bSupportDoubleStream = 1;
        r.nMainCodeMode[7] = r.nMainCodeMode[8] = 1;
        r.nExpendCodeMode[7] = r.nExpendCodeMode[8] = 1;
        for (int k : {0, 3, 4, 11, 14})
            r.nMainResolution[k] = 1;
        for (int k : {0, 3, 4})
            r.nExpendResolution[k] = 1;
        // The budget is counted in pixels per second: 2073600 is 1920 x 1080, so this is room for
        // four such streams at 25 frames. The formats below stay well under it and no choice is
        // withheld for lack of power.
        r.stEncodeAbility.iMaxEncodePower = 4 * 2073600 * 25;
        // The value 0x19 has bits 0, 3 and 4 set, the same three sizes as nExpendResolution, so
        // the two sources agree on what the extra stream may use.
        for (auto& row : r.stEncodeAbility.ExImageSizePerChannelEx)
            std::fill(std::begin(row), std::end(row), 0x19u);
        tagOlvar_CONFIG_ENCODE& e = r.stEncodeCfgs.vEncodeConfigAll[1];
        // In order: compression, resolution, rate control, quality, frames per second, bit rate
        // and I-frame interval. The page shows this one as H.264, 1080P, Good and 20 frames, and
        // the extra stream's 1 for rate control as VBR.
        e.dstMainFmt[0].vfFormat = {7, 14, 0, 4, 20, 2048, 2};
        e.dstMainFmt[0].bVideoEnable = 1;
        e.dstExtraFmt[0].vfFormat = {7, 3, 1, 3, 15, 512, 4};
        e.dstExtraFmt[0].bVideoEnable = 1;
        e.dstExtraFmt[0].bAudioEnable = 1;
        // Channel 0 gets other values throughout, so a page that read or wrote the wrong channel
        // would show or change these.
        r.stEncodeCfgs.vEncodeConfigAll[0].dstMainFmt[0].vfFormat = {8, 11, 0, 6, 25, 1024, 4};
    });
}

// Returns a reference into the record, so the page cases use it to patch the expected bytes in
// place.
tagOlvar_CONFIG_ENCODE& EncodeOf(tagOlvar_EncodeMediaConfig& r, int channel)
{
    return r.stEncodeCfgs.vEncodeConfigAll[channel];
}

// A recorder with two digital channels after two analogue ones; the first digital channel knows two
// remote devices and uses the first.
std::vector<uint8_t> DigitalChannelRecord()
{
    // The digital channels are numbered after the analogue ones: with two analogue channels,
    // channel 2 of the device is DigitChnConf[0], which the page shows as "3".
    return Record<tagOlvar_DigitalChannelConfig>([](tagOlvar_DigitalChannelConfig& r) {
        r.nDigCount = 2;
        r.nGenChnCount = 2;
        tagOlvar_NetDigitChnConfig& first = r.stDecordCfgs.DigitChnConf[0];
        first.Enable = 1;
        // The connection in use is counted from 1, so 1 is NetDecorderConf[0] and choosing the
        // second row must store 2.
        first.SingleConnId = 1;
        first.TourIntv = 30;
        for (int i = 0; i < 2; ++i) {
            tagOlvar_NetDecorderConfigV3& e = first.NetDecorderConf[i];
            CopyFixedText(e.Address, QStringLiteral("10.0.0.%1").arg(i + 1));
            CopyFixedText(e.ConfName, QStringLiteral("cam%1").arg(i + 1));
            // The remote device type 4 is listed as "NVR" in the page's table.
            e.DevType = 4;
            e.Channel = i;
        }
    });
}

// Three modes of a hybrid recorder, the first current.
std::vector<uint8_t> ChannelModeRecord()
{
    // The three modes trade analogue channels for network ones. For m = 0, 1, 2 the analogue 1080P
    // count is 4, 2, 0 and the digital one 0, 2, 4. D1 is 2 in the middle mode alone, which is
    // enough to give the table a D1 column, and its zero in the first mode appears there as a dot.
    return Record<tagOlvar_ChannelModeConfig>([](tagOlvar_ChannelModeConfig& r) {
        r.bShowMaxNum = 1;
        r.bNewMode = 1;
        r.stAHDEncodeMask.AHDLMask[3] = 7;
        tagOlvar_CaptureTotalHVRCapV2& modes = r.stChannelModeCfg.HVRTotalCap;
        modes.nHVRCap = 3;
        for (int m = 0; m < 3; ++m) {
            modes.HVRCap[m].AnalogCap.n1080PChn = uint8_t(4 - 2 * m);
            modes.HVRCap[m].AnalogCap.nD1Chn = uint8_t(m == 1 ? 2 : 0);
            modes.HVRCap[m].DigitalCap.n1080PChn = uint8_t(2 * m);
            modes.HVRCap[m].DigitalCap.nPlayChn = 4;
            // The first mode plays back 2 analogue against 4 digital channels, so two numbers are
            // shown; the third has 4 and 4, where the page keeps one of them hidden.
            modes.HVRCap[m].AnalogCap.nPlayChn = uint8_t(m == 2 ? 4 : 2);
        }
    });
}

// Where two records first differ, -1 when they are the same; a big record's bytes say little.
std::ptrdiff_t FirstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    // Records of different length are not compared byte by byte: the result is the shorter length,
    // for example 4 for sizes 4 and 6, even if an earlier byte differs too. For equal sizes it is
    // the index of the first unequal byte, and two empty records count as the same.
    if (a.size() != b.size())
        return std::ptrdiff_t(std::min(a.size(), b.size()));
    const auto at = std::mismatch(a.begin(), a.end(), b.begin());
    return at.first == a.end() ? -1 : at.first - a.begin();
}

// Reads the titles through headerData so that a blank separator column is listed as well and the
// order of the columns can be compared.
QStringList Headers(const QStandardItemModel* model)
{
    QStringList headers;
    for (int i = 0; i < model->columnCount(); ++i)
        headers << model->headerData(i, Qt::Horizontal).toString();
    return headers;
}

// A page's round trip: the record the device holds, what the page shows of it, the one edit the
// operator makes and the one change the device must then hold.
struct PageCase
{
    const char* name;
    int page;
    int type;
    int command;
    int channel;
    int key; // the channel devsim keeps the record under; -1 for the whole device
    std::vector<uint8_t> record;
    // Pairs of object name and expected text. The name is looked up as a combo box, then a label,
    // then a line edit, and it must be one of these.
    std::vector<std::pair<const char*, QString>> shown;
    std::function<void(QWidget*)> edit;
    // Left empty by the one case whose result depends on a bit rate offered at run time; the test
    // then works out the expected values itself.
    std::function<void(std::vector<uint8_t>&)> change;
    int tab = 0;
};

// Each case carries a complete record and seeds it before the page opens, so a case does not rely
// on what an earlier one stored. The names tell the edit and what has to stay.
std::vector<PageCase> PageCases()
{
    return {
        {"PTZ: the protocol of channel 1 only",
         Widget_DevicePTZConfig,
         DeviceConfig_PTZConfig,
         devsim::cfg::kPtz,
         1,
         -1,
         Record<tagOlvar_PTZConfig>([](tagOlvar_PTZConfig& r) {
             r.nChannelCount = 2;
             r.bResumePtzState = true;
             r.stResumePtzState.bEnable = true;
             r.stPtzProtocol.nProNum = 3;
             for (int i = 0; i < 3; ++i)
                 CopyFixedText(r.stPtzProtocol.vCommProtocol[i], QStringList{"PELCOD", "PELCOP", "SONY"}[i]);
             for (int ch = 0; ch < 2; ++ch) {
                 tagOlvar_COMConfig& e = r.stPtzConfig.ptzAll[ch];
                 // Both channels use an offered protocol but not the same one, so the page must
                 // pick the entry of the bound channel. Channel 1 shows PELCOP and address 5 + 1 =
                 // 6.
                 CopyFixedText(e.sProtocolName, ch == 0 ? QStringLiteral("SONY") : QStringLiteral("PELCOP"));
                 e.ideviceNo = 5 + ch;
                 e.iNumberInMatrixs = 9;
                 e.iPortNo = 2;
                 // Data bits, stop bits, parity and baud rate. Parity 1 is shown as "Odd", while
                 // the serial case below has 2 for "Even" and the next one 0 for "None".
                 e.dstComm = {8, 2, 1, 2400};
             }
             // The RS485 block holds a different baud rate from the PTZ block, so reading the
             // wrong one would show 9600 in place of 2400.
             r.stRS485Config.ptzAll[0].dstComm.iBaudRate = 9600;
         }),
         {{"comboBoxProtocol", "PELCOP"},
          {"lineEditAddress", "6"},
          {"comboBoxBaudRate", "2400"},
          {"comboBoxDataBits", "8"},
          {"comboBoxStopBits", "2"},
          {"comboBoxPartity", "Odd"}},
         [](QWidget* page) { Combo(page, "comboBoxProtocol")->setCurrentIndex(2); },
         Change<tagOlvar_PTZConfig>([](tagOlvar_PTZConfig& r) {
             CopyFixedText(r.stPtzConfig.ptzAll[1].sProtocolName, QStringLiteral("SONY"));
         })},
        {"PTZ: a channel whose protocol is not offered keeps it",
         Widget_DevicePTZConfig,
         DeviceConfig_PTZConfig,
         devsim::cfg::kPtz,
         0,
         -1,
         Record<tagOlvar_PTZConfig>([](tagOlvar_PTZConfig& r) {
             r.stPtzProtocol.nProNum = 1;
             CopyFixedText(r.stPtzProtocol.vCommProtocol[0], QStringLiteral("PELCOD"));
             // Neither CUSTOM nor the rate of 14400 is in the page's lists, so both boxes stay
             // without a choice. Saving must treat an empty box as untouched and leave the two
             // values in the record.
             CopyFixedText(r.stPtzConfig.ptzAll[0].sProtocolName, QStringLiteral("CUSTOM"));
             r.stPtzConfig.ptzAll[0].dstComm = {8, 1, 0, 14400};
         }),
         {{"comboBoxProtocol", ""}, {"comboBoxBaudRate", ""}, {"comboBoxPartity", "None"}},
         [](QWidget* page) {
             // The number is set by the program, not typed, and lies above the highest address.
             // The record is expected to hold 255, the top of the range.
             page->findChild<QLineEdit*>(QStringLiteral("lineEditAddress"))->setText("300");
         },
         Change<tagOlvar_PTZConfig>([](tagOlvar_PTZConfig& r) { r.stPtzConfig.ptzAll[0].ideviceNo = 255; })},
        {"serial port: parity only, the function stays",
         Widget_DeviceUartConfig,
         DeviceConfig_UartConfig,
         devsim::cfg::kUart,
         0,
         -1,
         Record<tagOlvar_UARTConfig>([](tagOlvar_UARTConfig& r) {
             // The function in use, GPS, is not among the protocols the device lists, so the box
             // shows "None". Just the parity is edited, and the stored name has to remain GPS
             // although the page cannot show it.
             CopyFixedText(r.ProtocolName, QStringLiteral("GPS"));
             r.iPortNo = 3;
             r.iDataBits = 8;
             r.iStopBits = 1;
             r.iParity = 2;
             r.iBaudRate = 4800;
             r.nProNum = 2;
             // The second slot alone is filled; the first one stays empty although nProNum counts
             // two.
             CopyFixedText(r.vCommProtocol[1], QStringLiteral("Ranging"));
         }),
         {{"comboBoxBaudRate", "4800"},
          {"comboBoxDataBits", "8"},
          {"comboBoxStopBits", "1"},
          {"comboBoxPartity", "Even"},
          {"comboBoxFunction", "None"}},
         [](QWidget* page) { Combo(page, "comboBoxPartity")->setCurrentIndex(1); },
         Change<tagOlvar_UARTConfig>([](tagOlvar_UARTConfig& r) { r.iParity = 1; })},
        {"camera: slow shutter only, the speed list stays as the camera sent it",
         Widget_DeviceCameraParam,
         DeviceConfig_CameraParamConfig,
         devsim::cfg::kCamera,
         0,
         0,
         Record<tagOlvar_CameraParamConfig>([](tagOlvar_CameraParamConfig& r) {
             r.bSupportClearFog = 1;
             r.bSupportFishEyeParam = 1;
             r.stCameraAbility.count = 3;
             // The speeds are deliberately out of order, 10000, 40000, 20000. A page that sorted
             // them for its list and wrote the sorted list back would change the record.
             r.stCameraAbility.speeds[0] = 10000;
             r.stCameraAbility.speeds[1] = 40000;
             r.stCameraAbility.speeds[2] = 20000;
             tagOlvar_CameraParam& p = r.stCamraParam.vCameraParamAll[0];
             // Exposure times are kept in microseconds and shown in milliseconds: 1000 appears as
             // "1.000" and 30000 as "30.000". The shown speed "1/50" is the 20000 microseconds of
             // the list.
             p.exposureConfig = {2, 1000, 30000};
             p.EsShutter = 5;
             p.dnc_thr = 30;
             p.ae_sensitivity = 7;
             p.gainConfig = {60, 1};
             // The second camera's shutter differs from the first, so the edit must reach entry 0
             // and leave this one alone.
             r.stCamraParam.vCameraParamAll[1].EsShutter = 4;
             r.stCameraClearFogAll.vCameraClearFogAll[0] = {1, 40, {}};
             r.stFishEyeParam.appType = 2;
             r.stFishEyeParam.secene = 3;
         }),
         {{"comboBoxExposureMode", "Manual_1/50"},
          {"comboBoxSlowShutter", "Middle"},
          {"lineEditExposureModeTimeLower", "1.000"},
          {"lineEditExposureModeTimeUpper", "30.000"},
          {"comboBoxClearFog", "ON"},
          {"lineEditClearFogLevel", "40"},
          {"comboBoxFisheyeSecene", "ORIG"},
          {"comboBoxFisheyeApp", "Wall"},
          {"lineEditAGCUpper", "60"}},
         [](QWidget* page) { Combo(page, "comboBoxSlowShutter")->setCurrentIndex(3); },
         Change<tagOlvar_CameraParamConfig>(
             [](tagOlvar_CameraParamConfig& r) { r.stCamraParam.vCameraParamAll[0].EsShutter = 6; })},
        {"camera: an automatic range typed in milliseconds",
         Widget_DeviceCameraParam,
         DeviceConfig_CameraParamConfig,
         devsim::cfg::kCamera,
         0,
         0,
         Record<tagOlvar_CameraParamConfig>(
             [](tagOlvar_CameraParamConfig& r) { r.stCamraParam.vCameraParamAll[0].EsShutter = 2; }),
         {{"comboBoxExposureMode", "Auto"},
          {"lineEditExposureModeTimeLower", "0"},
          {"lineEditExposureModeTimeUpper", "80.0"}},
         [](QWidget* page) {
             // The typed 0.1 ms is stored as 100 microseconds. The record had no upper time, which
             // the page shows as 80.0.
             page->findChild<QLineEdit*>(QStringLiteral("lineEditExposureModeTimeLower"))->setText("0.1");
         },
         Change<tagOlvar_CameraParamConfig>([](tagOlvar_CameraParamConfig& r) {
             r.stCamraParam.vCameraParamAll[0].exposureConfig.leastTime = 100;
             // Editing the lower limit sends the range as a pair, so the 80.0 shown for the
             // missing upper limit becomes 80000 in the record.
             r.stCamraParam.vCameraParamAll[0].exposureConfig.mostTime = 80000;
         })},
        {"overlay: a status flag only; untouched labels and masks keep the device's positions",
         Widget_DeviceOutputMode,
         DeviceConfig_OutputModeConfig,
         devsim::cfg::kDisplay,
         0,
         0,
         OverlayRecord(),
         {{"lineEditChannelName", "Gate"}},
         [](QWidget* widget) {
             auto* page = qobject_cast<COutputModeConfig*>(widget);
             // All positions are relative to this rectangle, because the labels and masks are
             // placed in the page's coordinates and the picture does not start at the page's
             // corner.
             const QRect l = page->pictureRect();
             EXPECT_EQ(l.size(), QSize(500, 350));
             ASSERT_NE(page->titleLabel(), nullptr);
             // Half of the width and half of the height, as the title's 4096 in both directions
             // asks.
             EXPECT_EQ(page->titleLabel()->pos(), l.topLeft() + QPoint(250, 175));
             EXPECT_TRUE(page->titleLabel()->isVisibleTo(page));
             EXPECT_FALSE(page->timeLabel()->isVisibleTo(page));
             EXPECT_EQ(page->mask(0)->geometry(), l);
             EXPECT_TRUE(page->mask(1)->isHidden());
             // None of the labels or masks is moved. Converting their pixels back to picture units
             // would round some of them, so an untouched one has to go back with the numbers the
             // device sent.
             page->findChild<QCheckBox*>(QStringLiteral("checkBoxRecordStatus"))->setChecked(true);
         },
         Change<tagOlvar_OUTPUT_MODE_CONFIG_INFO>(
             [](tagOlvar_OUTPUT_MODE_CONFIG_INFO& r) { r.stOutPutConfig.stGuiSetCfg.bRecordStatus = 1; })},
        {"overlay: a moved mask and a second one added, in picture units",
         Widget_DeviceOutputMode,
         DeviceConfig_OutputModeConfig,
         devsim::cfg::kDisplay,
         0,
         0,
         OverlayRecord(),
         {},
         [](QWidget* widget) {
             auto* page = qobject_cast<COutputModeConfig*>(widget);
             const QRect l = page->pictureRect();
             // The moved mask runs from 250 to 375 across and from 175 to 262 down. In picture
             // units that is 250 * 8192 / 500 = 4096 to 6144 and 4096 to 262 * 8192 / 350 = 6132,
             // rounded down.
             page->mask(0)->setArea(QRect(l.topLeft() + QPoint(250, 175), QSize(125, 87)));
             // Adding takes the next mask that is not shown, here mask 1, so the coordinates it
             // held while hidden are replaced.
             QMetaObject::invokeMethod(page, "onAddReginMask");
             page->mask(1)->setArea(QRect(l.topLeft(), QSize(100, 100)));
         },
         Change<tagOlvar_OUTPUT_MODE_CONFIG_INFO>([](tagOlvar_OUTPUT_MODE_CONFIG_INFO& r) {
             tagOlvar_CONFIG_VIDEOWIDGET& w = r.stOutPutConfig.stVideoWidgetCfgs.vVideoWidegetConfigAll[0];
             // The far edges are computed with the same integer division the page has to use; a
             // page that rounded to the nearest would differ by one unit where the fraction is
             // large, as in 100 * 8192 / 350 = 2340.57, stored as 2340.
             w.dstCovers[0].rcRelativePos = {4096, 4096, 6144, 262 * 8192 / 350};
             w.dstCovers[1].bEncodeBlend = 1;
             w.dstCovers[1].rcRelativePos = {0, 0, 100 * 8192 / 500, 100 * 8192 / 350};
         })},
        {"encode: the main I-frame interval only; the refilled bit-rate lists keep the stored rates",
         Widget_DeviceEncodeConfig,
         DeviceConfig_EncodeConfig,
         devsim::cfg::kEncode,
         1,
         1,
         EncodeRecord(),
         {{"comboBoxCompressionMain", "H.264"},
          {"comboBoxResolutionMain", "AHD-H/1080P"},
          {"comboBoxResolutionExtra", "CIF"},
          {"comboBoxQualityMain", "Good"},
          {"comboBoxFPSMain", "20"},
          {"comboBoxFPSExtra", "15"},
          {"comboBoxStreamCtrlExtra", "VBR"},
          {"comboBoxIFrameInterExtra", "4"}},
         [](QWidget* page) {
             // The device's own bit-rate answers arrive after the load.
             EXPECT_TRUE(
                 waitForGui([&] { return Combo(page, "comboBoxBitRateExtra")->count() > 0; }, 20000ms));
             // The list of intervals starts at 1, so index 5 is the interval 6. Waiting for the
             // bit rates first matters because their arrival refills the lists, and the refill
             // must neither count as an edit nor replace the stored rates.
             Combo(page, "comboBoxIFrameInterMain")->setCurrentIndex(5);
         },
         Change<tagOlvar_EncodeMediaConfig>(
             [](tagOlvar_EncodeMediaConfig& r) { EncodeOf(r, 1).dstMainFmt[0].vfFormat.iGOP = 6; })},
        {"encode: the extra stream turned off",
         Widget_DeviceEncodeConfig,
         DeviceConfig_EncodeConfig,
         devsim::cfg::kEncode,
         1,
         1,
         EncodeRecord(),
         {},
         [](QWidget* page) {
             auto* video = page->findChild<QCheckBox*>(QStringLiteral("checkBoxVideoExtra"));
             // Turning the video off takes the audio with it, which is why two fields change for
             // one click.
             video->setChecked(false);
             EXPECT_FALSE(Combo(page, "comboBoxResolutionExtra")->isEnabled());
             EXPECT_FALSE(page->findChild<QCheckBox*>(QStringLiteral("checkBoxAudioExtra"))->isChecked());
         },
         Change<tagOlvar_EncodeMediaConfig>([](tagOlvar_EncodeMediaConfig& r) {
             EncodeOf(r, 1).dstExtraFmt[0].bVideoEnable = 0;
             EncodeOf(r, 1).dstExtraFmt[0].bAudioEnable = 0;
         })},
        {"encode: a smaller main resolution asks the device for its bit rates and stores the one chosen",
         Widget_DeviceEncodeConfig,
         DeviceConfig_EncodeConfig,
         devsim::cfg::kEncode,
         1,
         1,
         EncodeRecord(),
         {},
         [](QWidget* page) {
             QComboBox* rates = Combo(page, "comboBoxBitRateMain");
             ASSERT_TRUE(waitForGui([&] { return rates->count() > 0; }, 20000ms));
             // The first rate of the old list serves as a marker: when it differs, the device's
             // answer for the new resolution has arrived. Without it the old list could be taken
             // for the new one.
             const QString before = rates->itemText(0);
             // Entry 3 of the offered sizes 0, 3, 4, 11, 14 is resolution 11, the number the test
             // expects in the record.
             Combo(page, "comboBoxResolutionMain")->setCurrentIndex(3); // 720P
             ASSERT_TRUE(
                 waitForGui([&] { return rates->count() > 0 && rates->itemText(0) != before; }, 20000ms));
             rates->setCurrentIndex(2);
             // The rate is known at run time only, so it travels to the test as a property of the
             // page. If a wait above fails, the lambda ends early and the property reads as 0,
             // which the test then reports.
             page->setProperty("rate", rates->currentText().toInt());
         },
         {}},
        {"digital channel: the second remote device becomes the one in use",
         Widget_DeviceDigitalChannel,
         DeviceConfig_DigitalChannel,
         devsim::cfg::kDigChannel,
         2,
         -1,
         DigitalChannelRecord(),
         {{"comboBoxChannel", "3"}, {"comboBoxMode", "Single Link"}},
         [](QWidget* widget) {
             auto* page = qobject_cast<CDigitalChannelConfig*>(widget);
             // The window is bound to one channel, so the page must not let the operator switch to
             // another.
             EXPECT_FALSE(Combo(page, "comboBoxChannel")->isEnabled());
             QStandardItemModel* rows = page->model();
             ASSERT_EQ(rows->rowCount(), 2);
             EXPECT_EQ(rows->item(0, 0)->checkState(), Qt::Checked);
             EXPECT_EQ(rows->item(1, 2)->text(), QStringLiteral("NVR"));
             EXPECT_EQ(rows->item(1, 3)->text(), QStringLiteral("10.0.0.2"));
             // Setting the check state does not pass through the table, so the click is passed on
             // separately by onClickedRow, which is what clears the tick on the other row.
             rows->item(1, 0)->setCheckState(Qt::Checked);
             page->onClickedRow(rows->index(1, 0));
             // Single connection ticks act as radio buttons.
             EXPECT_EQ(rows->item(0, 0)->checkState(), Qt::Unchecked);
         },
         Change<tagOlvar_DigitalChannelConfig>(
             [](tagOlvar_DigitalChannelConfig& r) { r.stDecordCfgs.DigitChnConf[0].SingleConnId = 2; })},
        {"channel mode: the third mode ticked; the rest of the record goes back as read",
         Widget_DeviceChannelMode,
         DeviceConfig_DigitalChannelMode,
         devsim::cfg::kChannelMode,
         -1,
         -1,
         ChannelModeRecord(),
         {},
         [](QWidget* widget) {
             auto* page = qobject_cast<CChannelModeConfig*>(widget);
             QStandardItemModel* modes = page->model();
             // Both groups: the tick column, the local classes in table order, a blank one, the network ones.
             EXPECT_EQ(Headers(modes), (QStringList{" ", "AHDH", "D1", " ", "1080P"}));
             ASSERT_EQ(modes->rowCount(), 3);
             EXPECT_EQ(modes->item(0, 0)->checkState(), Qt::Checked);
             // A class with no channels in a mode is shown as a dot. The first mode has 0 D1
             // channels, but the column exists because the second has 2.
             EXPECT_EQ(modes->item(0, 2)->text(), QStringLiteral("."));
             EXPECT_FALSE(modes->item(0, 3)->isCheckable());
             auto* most = page->findChild<QLabel*>(QStringLiteral("labelPlsybackNum"));
             auto* usual = page->findChild<QLabel*>(QStringLiteral("labelPlaybackDefaultNum"));
             EXPECT_EQ(most->text(), QStringLiteral("4"));
             EXPECT_TRUE(usual->isVisibleTo(page));
             // The click lands in the last column, so this also shows that the whole row selects
             // the mode and not just the tick box.
             page->onClickedDevicesTable(modes->index(2, 4));
             EXPECT_EQ(modes->item(0, 0)->checkState(), Qt::Unchecked);
             EXPECT_EQ(modes->item(2, 0)->checkState(), Qt::Checked);
             // Equal playback counts show only the largest.
             EXPECT_FALSE(usual->isVisibleTo(page));
         },
         Change<tagOlvar_ChannelModeConfig>(
             [](tagOlvar_ChannelModeConfig& r) { r.stChannelModeCfg.HVRCurCapMode = 2; })},
    };
}

// What a device offers every linkage row of an alarm record, with two channels and one output.
template <typename R> void OfferAll(R& r)
{
    // The alarm records are different types that share these field names, so one template serves
    // the motion, masking, video loss and alarm input records.
    r.bHDDRecord = r.bSnap = r.bPtz = r.bWriteLog = r.bPMS = r.bFTP = 1;
    r.nGenChnCount = 2;
    r.nAlarmOutCount = 1;
}

// A linkage as a device sends it: delays in range, one channel recording, a mask byte of 2 (any
// non-zero value sets) and a preset on channel 1.
void FillLinkage(tagOlvar_EventHandler& e)
{
    e.iAOLatch = 20;
    e.iRecordLatch = 30;
    e.iEventLatch = 7;
    // The channel masks are indexed from 0: entry 1 is the second channel. The first stays off so
    // that the recording box, which the page opens on "Channel1", has something to switch on.
    e.dwRecord[1] = 1;
    e.bRecordEn = 1;
    e.dwSnapShot[0] = 2;
    // Seen on the page as "Channel1-Preset-5": the first number is the link's type or switch as
    // sent, the second the preset.
    e.PtzLink[0] = {1, 5};
    e.bTip = 1;
    e.schedule.tsSchedule[2][0] = {1, 8, 0, 30, 17, 45, 59};
}

// Sends a press and a release straight to the widget, so the cell is changed by the time the call
// returns. The point is in the widget's own coordinates. The release names the left button as the
// one that changed but none as held, as a real release does.
void ClickCell(QWidget* area, QPoint at)
{
    QMouseEvent press(QEvent::MouseButtonPress, at, area->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(area, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, area->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(area, &release);
}

std::vector<uint8_t> MotionRecord()
{
    return Record<tagOlvar_MotionDetectConfig>([](tagOlvar_MotionDetectConfig& r) {
        OfferAll(r);
        // The grid has 18 rows and 22 columns. A row is one entry of mRegion and a column one bit
        // in it.
        r.stMotionDetectFun = {18, 22};
        r.pMotionConfigs.bShowLevelRegion = 1;
        Olvar_MotionConfig& m = r.pMotionConfigs.stMonionConfig;
        m.bEnable = 1;
        m.iLevel = 3;
        // 0x3FFFFF has the lowest 22 bits set, a full first row. 0x155555 in the last row sets
        // every second cell, bits 0 to 20, so a shifted or mirrored row would not compare equal.
        m.mRegion[0] = 0x3FFFFF;
        m.mRegion[17] = 0x155555;
        FillLinkage(m.hEvent);
    });
}

// An automatic record schedule of one-hour files with five seconds before each.
std::vector<uint8_t> RecordSettings()
{
    return Record<tagOlvar_RecordSetting_Config>([](tagOlvar_RecordSetting_Config& r) {
        r.stRecordConfig.iRecordMode = 2;
        r.stRecordConfig.iPacketLength = 60;
        r.stRecordConfig.iPreRecord = 5;
    });
}

// The alarm pages share the linkage block, so most of these records are built with OfferAll and
// FillLinkage. The last member picks the tab of the video detection section and is left at 0
// elsewhere.
std::vector<PageCase> AlarmPageCases()
{
    return {
        {"motion: one more recording channel; the other masks and the preset stay",
         Widget_DeviceVideoDetect,
         DeviceConfig_AlarmMotionDetect,
         devsim::cfg::kMotion,
         1,
         1,
         MotionRecord(),
         {{"comboBoxSensitivity", "Middle"},
          {"lineEditInterval", "7"},
          {"lineEditAlarmOutDelay", "20"},
          {"comboBoxRecordChannel", "Channel1"},
          {"comboBoxSnapshotChannel", "Channel1 Enable"},
          {"comboBoxPTZActivitionChannel", "Channel1-Preset-5"},
          {"comboBoxShowMessage", "ON"}},
         [](QWidget* page) {
             // The box acts on the channel shown in the list beside it, "Channel1", so dwRecord[0]
             // becomes 1. The snapshot byte of 2 must not be turned into 1 on the way, since the
             // page was not asked to change it.
             page->findChild<QCheckBox*>(QStringLiteral("checkBoxEnableRecord"))->setChecked(true);
         },
         Change<tagOlvar_MotionDetectConfig>(
             [](tagOlvar_MotionDetectConfig& r) { r.pMotionConfigs.stMonionConfig.hEvent.dwRecord[0] = 1; })},
        {"motion: one cell drawn in the region dialog",
         Widget_DeviceVideoDetect,
         DeviceConfig_AlarmMotionDetect,
         devsim::cfg::kMotion,
         1,
         1,
         MotionRecord(),
         {},
         [](QWidget* widget) {
             auto* page = qobject_cast<CVDMotionDetect*>(widget);
             // The answer has to be registered before the dialog opens, as the call that opens it
             // does not return until the dialog is closed.
             answerNextModal([](QWidget* dialog) {
                 auto* area = qobject_cast<CAreaSelect*>(dialog)->area();
                 // 711 x 401 pixels in 22 columns and 18 rows: cells of 32 x 22.
                 ClickCell(area, QPoint(3 * 32 + 16, 2 * 22 + 11));
                 ToolButton(dialog, QStringLiteral("OK"), true)->click();
             });
             page->onUpdateCapturePic(QString());
         },
         Change<tagOlvar_MotionDetectConfig>(
             [](tagOlvar_MotionDetectConfig& r) { r.pMotionConfigs.stMonionConfig.mRegion[2] = 1u << 3; })},
        {"camera masking: the sensitivity only",
         Widget_DeviceVideoDetect,
         DeviceConfig_AlarmBlindDetect,
         devsim::cfg::kBlind,
         0,
         0,
         Record<tagOlvar_BlindDetectConfig>([](tagOlvar_BlindDetectConfig& r) {
             OfferAll(r);
             r.pBlindConfigs.bEnable = 1;
             // Levels count from 1 and list entries from 0: level 2 is shown as "Lower" and the
             // edit's index 4 is stored as 5.
             r.pBlindConfigs.iLevel = 2;
             FillLinkage(r.pBlindConfigs.hEvent);
         }),
         {{"comboBoxSensitivity", "Lower"}, {"lineEditRecordDelay", "30"}},
         [](QWidget* page) { Combo(page, "comboBoxSensitivity")->setCurrentIndex(4); },
         Change<tagOlvar_BlindDetectConfig>(
             [](tagOlvar_BlindDetectConfig& r) { r.pBlindConfigs.iLevel = 5; }),
         1},
        {"video loss: the buzzer only, with detection off",
         Widget_DeviceVideoDetect,
         DeviceConfig_AlarmVideoLossDetect,
         devsim::cfg::kVideoLoss,
         0,
         0,
         Record<tagOlvar_VideoLossDetectConfig>([](tagOlvar_VideoLossDetectConfig& r) {
             OfferAll(r);
             FillLinkage(r.pVideoLossConfigs.hEvent);
             // Delays a device may hold that the operator could not type: they go back untouched.
             r.pVideoLossConfigs.hEvent.iAOLatch = 0;
         }),
         {{"comboBoxBuzzer", "OFF"}},
         [](QWidget* page) {
             EXPECT_FALSE(Combo(page, "comboBoxBuzzer")->isEnabled());
             // The list is disabled while detection is off, which stops the operator but not a
             // call from the program. A value changed this way must still be saved, independent of
             // the enabled state.
             Combo(page, "comboBoxBuzzer")->setCurrentIndex(1);
         },
         Change<tagOlvar_VideoLossDetectConfig>(
             [](tagOlvar_VideoLossDetectConfig& r) { r.pVideoLossConfigs.hEvent.bBeep = 1; }),
         2},
        {"abnormality: the lower limit of the second event listed",
         Widget_DeviceExceptionHandling,
         DeviceConfig_ExceptionHandling,
         devsim::cfg::kAbnormal,
         0,
         -1,
         Record<tagOlvar_ExceptionHandling>([](tagOlvar_ExceptionHandling& r) {
             r.bBeep = r.bEmail = 1;
             // Three of the five events are offered, so the list holds these alone: entry 0 is the
             // lack of space and entry 1 the IP conflict. A position in the list is therefore not
             // a fixed event number.
             r.bStorageLess = r.bNetIP = r.bNetAbort = 1;
             r.stExceptionLowSpace.bEnable = 1;
             r.stExceptionLowSpace.iLowerLimit = 10;
             r.stExceptionLowSpace.hEvent.bMail = 1;
             // A value set apart from iLowerLimit, so a page that wrote the limit to the wrong one
             // of these two similar fields would fail.
             r.stExceptionLowSpace.iLowerLimitSpace = 77;
             r.stExceptionNetAbort.hEvent.dwRecord[3] = 1;
         }),
         {{"comboBoxExceptionHandlingEvent", "Storage Space Lack Alarm"}, {"lineEditLowerLimit", "10"}},
         [](QWidget* page) {
             // Going to another event and back must not store anything of its own; the values of
             // both events stay until a field is really edited.
             Combo(page, "comboBoxExceptionHandlingEvent")->setCurrentIndex(1);
             EXPECT_EQ(Combo(page, "comboBoxExceptionHandlingEvent")->currentText(), "IP Conflict");
             EXPECT_FALSE(
                 page->findChild<QCheckBox*>(QStringLiteral("checkBoxSendEmail"))->isVisibleTo(page));
             Combo(page, "comboBoxExceptionHandlingEvent")->setCurrentIndex(0);
             page->findChild<QLineEdit*>(QStringLiteral("lineEditLowerLimit"))->setText("35");
         },
         Change<tagOlvar_ExceptionHandling>(
             [](tagOlvar_ExceptionHandling& r) { r.stExceptionLowSpace.iLowerLimit = 35; })},
        {"alarm input: the sensor type of the local input",
         Widget_DeviceAlarmInput,
         DeviceConfig_AlarmInput,
         devsim::cfg::kAlarmIn,
         0,
         0,
         Record<tagOlvar_AlarmInputConfig>([](tagOlvar_AlarmInputConfig& r) {
             OfferAll(r);
             r.nAlarmInCount = 4;
             // With alarms of network cameras offered, the page has a second kind of alarm to
             // choose. It opens on the local one.
             r.bIPCAlarm = 1;
             r.stInputConfig.bEnable = 1;
             FillLinkage(r.stInputConfig.hEvent);
             r.stInputConfig.hEvent.bShortMsg = 1;
             // The camera's sensor type is already 1 and the local one 0, so the page must take
             // the type shown from stInputConfig and the edit must go there.
             r.stIPCAlaramConfigs.vAlarmIPCConfigAll[0].iSensorType = 1;
         }),
         {{"comboBoxAlarmType", "Local Alarm"},
          {"comboBoxType", "Normal Close"},
          {"lineEditInterval", "7"},
          {"comboBoxMobileMsg", "ON"}},
         [](QWidget* page) { Combo(page, "comboBoxType")->setCurrentIndex(1); },
         Change<tagOlvar_AlarmInputConfig>(
             [](tagOlvar_AlarmInputConfig& r) { r.stInputConfig.iSensorType = 1; })},
        {"alarm output: output 1 manual; a mode the radios cannot show stays",
         Widget_DeviceAlarmOutput,
         DeviceConfig_AlarmOutput,
         devsim::cfg::kAlarmOut,
         0,
         -1,
         Record<tagOlvar_AlarmOutputConfig>([](tagOlvar_AlarmOutputConfig& r) {
             // Three outputs are offered, so the radio buttons of the fourth are hidden. The entry
             // at index 5 lies beyond the count and still has to come back unchanged.
             r.nAlarmOutCount = 3;
             r.stOutputConfig.stOutputConfigs[0] = {0, 1};
             r.stOutputConfig.stOutputConfigs[1] = {2, 0};
             // No radio button stands for mode 7, so the third output has no choice on the page.
             // Saving must not take that for mode 0.
             r.stOutputConfig.stOutputConfigs[2] = {7, 0};
             r.stOutputConfig.stOutputConfigs[5] = {1, 1};
         }),
         {},
         [](QWidget* page) {
             EXPECT_TRUE(page->findChild<QCheckBox*>(QStringLiteral("checkBox1"))->isChecked());
             EXPECT_FALSE(
                 page->findChild<QRadioButton*>(QStringLiteral("radioButton4_1"))->isVisibleTo(page));
             page->findChild<QRadioButton*>(QStringLiteral("radioButton1_2"))->setChecked(true);
         },
         Change<tagOlvar_AlarmOutputConfig>(
             [](tagOlvar_AlarmOutputConfig& r) { r.stOutputConfig.stOutputConfigs[0].nAlarmOutType = 1; })},
    };
}

// Runs each case through the same steps: seed the record, check that devsim holds it, open the
// page, compare the shown texts, make one edit, apply, and compare the whole stored record with
// the old one after the case's single change. Because all bytes are compared, a field the page
// does not even show is guarded too.
TEST_F(DeviceConfigWindowTest, EachPageSavesExactlyTheOneChangedField)
{
    std::vector<PageCase> cases = PageCases();
    for (PageCase& c : AlarmPageCases())
        cases.push_back(std::move(c));
    openTwoChannels();
    for (const PageCase& c : cases) {
        SCOPED_TRACE(c.name);
        bind(m_id, c.channel);
        std::vector<uint8_t> record = c.record;
        // Without this step the check below would fail, since devsim would return its own general
        // part and not the zeros of the prepared record.
        if (c.type == DeviceConfig_OutputModeConfig) {
            // The engine reads the overlay record's general part from the device's general record.
            const std::vector<uint8_t> general = storedGeneral();
            ASSERT_EQ(general.size(), sizeof(tagOlvar_GeneralConfig));
            std::copy(general.begin(), general.end(),
                      record.begin() + offsetof(tagOlvar_OUTPUT_MODE_CONFIG_INFO, stGeneralConfig));
        }
        seed(c.channel, c.type, record);
        // The stored record may be longer than the one sent, so just the part that was seeded is
        // compared. What the device really holds, not c.record, is the base for the expected
        // bytes.
        const std::vector<uint8_t> before = stored(c.command, c.key);
        ASSERT_GE(before.size(), record.size());
        // If the seed did not arrive intact, the comparison after the save would blame the page
        // for it.
        ASSERT_TRUE(std::equal(record.begin(), record.end(), before.begin()));

        CConfigPageBase* page = openPage(c.page, c.tab);
        ASSERT_NE(page, nullptr);
        for (const auto& [control, text] : c.shown)
            EXPECT_EQ(Shown(page, control), text) << control;
        c.edit(page);
        // A tab's page is saved by the section's buttons.
        QWidget* section = c.page == Widget_DeviceUartConfig ? page : m_window->currentPage();
        // The message box is shared by the whole program, so the text of the previous case is
        // cleared; otherwise its success would end the wait below at once.
        FancyMessageBox::Instance()->setText(QString());
        // The slot is called by name because the section may be the page itself or the widget that
        // holds its tabs, and these are of different types.
        QMetaObject::invokeMethod(section, "onApply");
        ASSERT_TRUE(waitForGui([&] { return stored(c.command, c.key) != before; }, 20000ms));
        // The answer names the page it is about.
        const QString saved = QStringLiteral(" Save Config Success");
        ASSERT_TRUE(waitForGui([&] { return FancyMessageBox::Instance()->text().endsWith(saved); }, 20000ms))
            << FancyMessageBox::Instance()->text().toStdString();
        // The suffix is cut off and something has to be left over: the name of the page in front
        // of the fixed words.
        EXPECT_FALSE(FancyMessageBox::Instance()->text().chopped(saved.size()).trimmed().isEmpty());
        std::vector<uint8_t> expected = before;
        // Just the case with a run-time bit rate has no change function; it is worked out here
        // from the resolution chosen and the property its edit left on the page.
        if (c.change) {
            c.change(expected);
        } else {
            // The chosen resolution and the rate the device offered for it.
            auto& r = *reinterpret_cast<tagOlvar_EncodeMediaConfig*>(expected.data());
            EncodeOf(r, 1).dstMainFmt[0].vfFormat.iResolution = 11;
            EncodeOf(r, 1).dstMainFmt[0].vfFormat.nBitRate = page->property("rate").toInt();
            // A rate of 0 would mean that the edit stopped before it chose one, and the comparison
            // could then be satisfied for the wrong reason.
            EXPECT_GT(EncodeOf(r, 1).dstMainFmt[0].vfFormat.nBitRate, 0);
        }
        if (c.type == DeviceConfig_OutputModeConfig) {
            // The general part carries the clock the device sent with it, no field of the page.
            const std::size_t clock = offsetof(tagOlvar_OUTPUT_MODE_CONFIG_INFO, stGeneralConfig) +
                                      offsetof(tagOlvar_GeneralConfig, stConfigNormal) +
                                      offsetof(tagOlvar_NormalConfig, sysTime);
            // The record goes in chunks; the one that holds the clock is the last.
            std::vector<uint8_t> saved;
            // A year of 0 means that the clock's part has not been written yet. Reading the record
            // again on each turn lets the wait end with the complete one.
            ASSERT_TRUE(waitForGui(
                [&] {
                    saved = stored(c.command, c.key);
                    Olvar_Time t{};
                    if (saved.size() >= clock + sizeof t)
                        std::memcpy(&t, saved.data() + clock, sizeof t);
                    return t.year != 0;
                },
                20000ms));
            // The clock moves on by itself and cannot be foreseen, so the received one is copied
            // into the expected record and drops out of the comparison.
            std::copy_n(saved.begin() + std::ptrdiff_t(clock), sizeof(Olvar_Time),
                        expected.begin() + std::ptrdiff_t(clock));
        }
        // On a failure the offset is printed, which can be looked up in the structure, while a
        // dump of the full record would be of little use.
        EXPECT_EQ(FirstDifference(stored(c.command, c.key), expected), -1);
        // Leaving and hiding the section makes the next case's show start a new load, also when it
        // uses the same page.
        m_window->onReturnMainPanel();
        section->hide();
    }
}

// After a successful Apply the saved values must become the ones later edits are compared with. A
// page that went on comparing with the record first loaded would see the original value return,
// find no change and send nothing, and the device would keep the changed one.
TEST_F(DeviceConfigWindowTest, AFieldSetBackToItsFirstValueAfterAnApplyIsSentAgain)
{
    openTwoChannels();
    // A line edit takes the changed text, then its first one again; a check box is clicked twice.
    const auto retyped = [](const char* name, const char* changed) {
        // The lambda keeps the text it found on the first call, which is why it is mutable. With
        // back set it types that text again, so the case need not know what the device holds.
        return [name, changed, first = QString()](QWidget* page, bool back) mutable {
            QLineEdit* edit = Edit(page, name);
            if (!back)
                first = edit->text();
            retype(edit, back ? first : QLatin1String(changed));
        };
    };
    const auto clicked = [](const char* name) {
        // A click toggles the box, so the second click restores the first state and the flag for
        // the way back is not needed.
        return [name](QWidget* page, bool) { Check(page, name)->click(); };
    };
    struct Case
    {
        const char* name;
        int page;
        int type;
        int command;
        int channel;
        std::vector<uint8_t> record;
        std::function<void(QWidget*, bool)> set;
    };
    const std::vector<uint8_t> recordSettings = RecordSettings();
    const Case cases[] = {
        {"system: the standby time",
         Widget_DeviceSystemConfig,
         DeviceConfig_System,
         devsim::cfg::kGeneral,
         0,
         {},
         retyped("lineEditStandbyTime", "15")},
        {"record schedule: the record length", Widget_DeviceRecordConfig, DeviceConfig_RecordConfig,
         devsim::cfg::kRecord, 0, recordSettings, retyped("lineEditRecordLen", "45")},
        {"motion: the enable box", Widget_DeviceVideoDetect, DeviceConfig_AlarmMotionDetect,
         devsim::cfg::kMotion, 1, MotionRecord(), clicked("checkBoxEnable")},
        {"motion: a recording channel of the linkage", Widget_DeviceVideoDetect,
         DeviceConfig_AlarmMotionDetect, devsim::cfg::kMotion, 1, MotionRecord(),
         clicked("checkBoxEnableRecord")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CConfigPageBase* page = openSeeded(c.page, c.channel, c.type, c.record);
        ASSERT_NE(page, nullptr);
        QWidget* section = m_window->currentPage();
        // Read afresh on each call, so the waits below see the record change.
        const auto held = [&] { return storedRecord(c.command, c.channel); };
        const std::vector<uint8_t> first = held();
        ASSERT_FALSE(first.empty());
        // One copy is used for both calls, so the first text remembered by the first is there for
        // the second.
        std::function<void(QWidget*, bool)> set = c.set;
        const auto apply = [&] {
            // The save is started inside savedAnswer, which connects to the answer beforehand and
            // so cannot miss it. A result of 0 means that no answer came, which is how an Apply
            // that sends nothing shows up.
            EXPECT_GT(savedAnswer(c.type, [section] { QMetaObject::invokeMethod(section, "onApply"); }), 0);
        };
        set(page, false);
        apply();
        // The record has to differ here first; otherwise the comparison at the end would hold
        // without a single save having worked.
        EXPECT_TRUE(waitForGui([&] { return held() != first; }, 20000ms));
        set(page, true);
        apply();
        EXPECT_TRUE(waitForGui([&] { return held() == first; }, 5000ms));
        // Says where the records differ if the wait before it ran out.
        EXPECT_EQ(FirstDifference(held(), first), -1);
        m_window->onReturnMainPanel();
        section->hide();
    }
}

// Covers both directions: a refused text must send nothing, mark the field and keep the page open,
// and a corrected one must go out and change exactly that field. The accepted values 120, 0 and
// 600 are themselves the ends of their ranges, so the limits are shown to be included.
TEST_F(DeviceConfigWindowTest, TypedNumbersOutsideTheirRangeAreRefusedAtSaveAndNeverSent)
{
    openTwoChannels();
    struct Case
    {
        const char* name;
        int page;
        int type;
        int command;
        int channel;
        int key; // the channel devsim keeps the record under; -1 for the whole device
        std::vector<uint8_t> record;
        const char* field;
        // The text typed first, followed by the exact message expected for it and the text that
        // corrects it.
        const char* refused;
        const char* message;
        const char* accepted;
        std::function<void(std::vector<uint8_t>&)> change;
    };
    const std::vector<uint8_t> recordSettings = RecordSettings();
    // The protocol and the rate are ones the page offers, so the address is the single thing wrong
    // when letters are typed there.
    const std::vector<uint8_t> ptz = Record<tagOlvar_PTZConfig>([](tagOlvar_PTZConfig& r) {
        r.stPtzProtocol.nProNum = 1;
        CopyFixedText(r.stPtzProtocol.vCommProtocol[0], QStringLiteral("PELCOD"));
        CopyFixedText(r.stPtzConfig.ptzAll[0].sProtocolName, QStringLiteral("PELCOD"));
        r.stPtzConfig.ptzAll[0].ideviceNo = 5;
        r.stPtzConfig.ptzAll[0].dstComm = {8, 1, 0, 9600};
    });
    const Case cases[] = {
        // A number of the validator's width above the range.
        {"system: the standby time",
         Widget_DeviceSystemConfig,
         DeviceConfig_System,
         devsim::cfg::kGeneral,
         0,
         0,
         {},
         "lineEditStandbyTime",
         "99",
         "Standby Time must be a number from 0 to 60.",
         "45",
         Change<tagOlvar_GeneralConfig>([](auto& r) { r.stConfigNormal.iAutoLogout = 45; })},
        {"record schedule: the record length", Widget_DeviceRecordConfig, DeviceConfig_RecordConfig,
         devsim::cfg::kRecord, 0, 0, recordSettings, "lineEditRecordLen", "999",
         "Record Length must be a number from 0 to 120.", "120",
         Change<tagOlvar_RecordSetting_Config>([](auto& r) { r.stRecordConfig.iPacketLength = 120; })},
        {"record schedule: the pre-record time", Widget_DeviceRecordConfig, DeviceConfig_RecordConfig,
         devsim::cfg::kRecord, 0, 0, recordSettings, "lineEditPreRecord", "99",
         "Pre-record must be a number from 0 to 30.", "0",
         Change<tagOlvar_RecordSetting_Config>([](auto& r) { r.stRecordConfig.iPreRecord = 0; })},
        // The linkage block of the alarm pages.
        {"motion: the alarm interval", Widget_DeviceVideoDetect, DeviceConfig_AlarmMotionDetect,
         devsim::cfg::kMotion, 1, 1, MotionRecord(), "lineEditInterval", "999",
         "Interval must be a number from 0 to 600.", "600", Change<tagOlvar_MotionDetectConfig>([](auto& r) {
             r.pMotionConfigs.stMonionConfig.hEvent.iEventLatch = 600;
         })},
        // Letters are no number at all.
        {"PTZ: letters in the address", Widget_DevicePTZConfig, DeviceConfig_PTZConfig, devsim::cfg::kPtz, 0,
         -1, ptz, "lineEditAddress", "ab", "Address must be a number from 0 to 255.", "12",
         Change<tagOlvar_PTZConfig>([](auto& r) { r.stPtzConfig.ptzAll[0].ideviceNo = 12; })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CConfigPageBase* page = openSeeded(c.page, c.channel, c.type, c.record);
        ASSERT_NE(page, nullptr);
        const std::vector<uint8_t> before = storedRecord(c.command, c.key);
        ASSERT_FALSE(before.empty());
        // On the tabbed page the buttons belong to the section and not to the page with the field,
        // so they are looked up here.
        QWidget* section = m_window->currentPage();
        // Counts the page's own save requests. This tells a refusal apart from a save that was
        // sent and changed nothing, which the stored record alone could not.
        int sent = 0;
        const QMetaObject::Connection counting =
            QObject::connect(page, &CConfigPageBase::saveConfig, page, [&] { ++sent; });
        QLineEdit* edit = Edit(page, c.field);
        // OK refuses as Apply does and stays on the page.
        ExpectTypedRefused(edit, {c.field, c.refused, QLatin1String(c.message)},
                           ToolButton(section, QStringLiteral("OK"), true));
        EXPECT_EQ(sent, 0);
        // OK normally leads back to the panel, so the section still being current shows that the
        // refusal stopped this too.
        EXPECT_EQ(m_window->currentPage(), section);

        // Typed again within the range, it goes out.
        retype(edit, QLatin1String(c.accepted));
        // The mark goes as soon as the text is acceptable, before the next Apply.
        EXPECT_FALSE(edit->property("refused").toBool());
        ToolButton(section, QStringLiteral("Apply"), true)->click();
        // Checked without waiting, because the request is emitted within the click; the device's
        // answer takes longer and is awaited below.
        EXPECT_EQ(sent, 1);
        std::vector<uint8_t> expected = before;
        c.change(expected);
        EXPECT_TRUE(waitForGui([&] { return storedRecord(c.command, c.key) == expected; }, 20000ms));
        EXPECT_EQ(FirstDifference(storedRecord(c.command, c.key), expected), -1);
        QObject::disconnect(counting);
        m_window->onReturnMainPanel();
        section->hide();
    }
}

// Follows one remote device through the whole path: the recorder's search lists it, the dialog
// takes its address, the page holds it as a row and Apply writes it into the first digital
// channel. Device 0 is the recorder and device 1 the neighbour it has to find. The status page
// then confirms the connection from the recorder's side.
TEST_F(DeviceConfigWindowTest, RemoteDeviceFoundByTheRecordersSearchIsBoundToADigitalChannel)
{
    openFor(2, [](int i, DevsimDeviceConfig& d) {
        if (i == 0) {
            d.deviceType = DeviceType_HVR;
            d.digitalChannels = 2;
        }
    });
    // Channel 2 is the recorder's first digital one. It is shown as "3" and kept in
    // DigitChnConf[0] of the record.
    bind(m_ids[0], 2);
    auto* page = qobject_cast<CDigitalChannelConfig*>(openPage(Widget_DeviceDigitalChannel));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(Shown(page, "comboBoxChannel"), QStringLiteral("3"));
    const std::vector<uint8_t> before = stored(devsim::cfg::kDigChannel, -1);
    ASSERT_EQ(before.size(), sizeof(tagOlvar_DigitalChannelConfig));
    // The neighbour is recognised by its address, since the search may list it in any row.
    const QString neighbour = QString::fromStdString(m_sim->DeviceAddress(1));
    // Add says what it waits for: a channel of its own, then Enable.
    auto* channels = page->findChild<QComboBox*>(QStringLiteral("comboBoxChannel"));
    auto* add = ToolButton(page, QStringLiteral("Add"), true);
    // Kept so that the bound channel can be chosen again after the try with "All".
    const int shownChannel = channels->currentIndex();
    channels->setCurrentIndex(channels->findText(QStringLiteral("All")));
    ASSERT_GE(channels->currentIndex(), 0);
    QTest::mouseClick(add, Qt::LeftButton);
    EXPECT_EQ(FancyMessageBox::Instance()->text(),
              QStringLiteral("Choose one channel, not \"All\", to add a remote device to it"));
    channels->setCurrentIndex(shownChannel);
    QTest::mouseClick(add, Qt::LeftButton);
    EXPECT_EQ(FancyMessageBox::Instance()->text(),
              QStringLiteral("Tick Enable to add a remote device to this channel"));
    // Neither refusal may leave a row behind.
    EXPECT_EQ(page->model()->rowCount(), 0);
    page->findChild<QCheckBox*>(QStringLiteral("checkBoxEnable"))->setChecked(true);

    // The page keeps one dialog and reuses it, so both openings below work on this pointer.
    CRemoteChannelDlg* dialog = page->remoteChannelDialog();
    // Registered first because onBtnAdd does not return before the dialog is closed; everything
    // the operator does happens in this function.
    answerNextModal(
        [&](QWidget*) {
            // The recorder's abilities fill the lists, then its search lists the other device.
            ASSERT_TRUE(waitForGui([&] { return Combo(dialog, "comboBoxProtocol")->count() > 0; }, 20000ms));
            EXPECT_EQ(Shown(dialog, "lineEditCfgName"), QStringLiteral("chConfig1"));
            EXPECT_EQ(Shown(dialog, "lineEditUserName"), QStringLiteral("admin"));
            dialog->onbtnSearch();
            QStandardItemModel* found = dialog->resultModel();
            // Stays -1 until the neighbour turns up, as results arrive one by one and the table is
            // searched again on each turn.
            int row = -1;
            ASSERT_TRUE(waitForGui(
                [&] {
                    for (int r = 0; r < found->rowCount(); ++r)
                        if (found->item(r, 3)->text() == neighbour)
                            row = r;
                    return row >= 0;
                },
                20000ms));
            // Clicking the row is what copies the found address into the fields. The refusals that
            // follow start from these valid values.
            dialog->onClickedRow(found->index(row, 1));
            EXPECT_EQ(Shown(dialog, "lineEditIPAddress"), neighbour);
            // Each refused text stays in the open dialog with its field marked; the entry is untouched.
            const TypedRefusal refused[] = {
                {"lineEditIPAddress", "10.1.300.x",
                 QStringLiteral("IP Address must be an address such as 192.168.1.10.")},
                {"lineEditPortNum", "abc", QStringLiteral("Port Number must be a number from 1 to 65535.")},
                {"lineEditPortNum", "70000", QStringLiteral("Port Number must be a number from 1 to 65535.")},
                {"lineEditRemoteChannel", "0",
                 QStringLiteral("Remote Channel must be a number from 1 to 64.")},
                {"lineEditRemoteChannel", "1234567890123456",
                 QStringLiteral("Remote Channel must be a number from 1 to 64.")},
            };
            // The port and the channel are tried with more than one bad text: letters, a number
            // above the range, a zero and a number too long for an integer. All have to give the
            // same kind of message.
            for (const TypedRefusal& c : refused) {
                SCOPED_TRACE(c.typed);
                ExpectTypedRefused(Edit(dialog, c.field), c, ToolButton(dialog, QStringLiteral("OK"), true));
                EXPECT_TRUE(dialog->isVisible());
            }
            // Channels are typed from 1 and stored from 0, so the 2 entered here is expected as 1
            // in the record.
            retype(Edit(dialog, "lineEditRemoteChannel"), QStringLiteral("2"));
            // Return in a field is the dialog's OK.
            QTest::keyClick(Edit(dialog, "lineEditRemoteChannel"), Qt::Key_Return);
        },
        30000ms);
    page->onBtnAdd();
    // One row after the accepted dialog, and still one after the cancelled one further down.
    ASSERT_EQ(page->model()->rowCount(), 1);
    // The next opening starts at the proposed name, which what is typed replaces; Escape cancels it.
    answerNextModal(
        [&](QWidget*) {
            QLineEdit* name = Edit(dialog, "lineEditCfgName");
            EXPECT_EQ(dialog->focusWidget(), name);
            // The proposal comes with the recorder's abilities.
            EXPECT_TRUE(waitForGui([name] { return name->text() == QStringLiteral("chConfig2"); }, 20000ms));
            // The proposed name has to be selected as a whole; otherwise typing would add to it
            // and give something like "chConfig2Lobby".
            EXPECT_TRUE(waitForGui([name] { return name->selectedText() == name->text(); }));
            QTest::keyClicks(name, QStringLiteral("Lobby"));
            EXPECT_EQ(name->text(), QStringLiteral("Lobby"));
            QTest::keyClick(name, Qt::Key_Escape);
        },
        30000ms);
    page->onBtnAdd();
    ASSERT_EQ(page->model()->rowCount(), 1);
    EXPECT_EQ(page->model()->item(0, 3)->text(), neighbour);

    page->onApply();
    ASSERT_TRUE(waitForGui([&] { return stored(devsim::cfg::kDigChannel, -1) != before; }, 20000ms));
    std::vector<uint8_t> expected = before;
    const std::vector<uint8_t> after = stored(devsim::cfg::kDigChannel, -1);
    // The bytes are viewed as the record, and bound refers into after, which therefore has to
    // outlive it.
    const auto& now = *reinterpret_cast<const tagOlvar_DigitalChannelConfig*>(after.data());
    const tagOlvar_NetDecorderConfigV3& bound = now.stDecordCfgs.DigitChnConf[0].NetDecorderConf[0];
    EXPECT_EQ(ReadFixedText(bound.Address), neighbour);
    EXPECT_EQ(bound.Port, m_sim->DevicePort(1));
    EXPECT_EQ(bound.Channel, 1);
    EXPECT_EQ(ReadFixedText(bound.ConfName), QStringLiteral("chConfig1"));
    // Nothing else of the record changed.
    auto& r = *reinterpret_cast<tagOlvar_DigitalChannelConfig*>(expected.data());
    // The bound entry is taken over from the result because the dialog fills many of its fields;
    // the ones that matter are checked singly above. The comparison then covers the rest of the
    // record, including the second digital channel.
    r.stDecordCfgs.DigitChnConf[0].NetDecorderConf[0] = bound;
    r.stDecordCfgs.DigitChnConf[0].Enable = 1;
    EXPECT_EQ(FirstDifference(after, expected), -1);

    // The status page shows the channel connected once the recorder holds it.
    m_window->onReturnMainPanel();
    auto* status = qobject_cast<CDigitalChannelStatusConfig*>(openPage(Widget_DeviceChannelStatus));
    ASSERT_NE(status, nullptr);
    // One row for each digital channel: the first is bound to the neighbour, the second has never
    // been given a device.
    ASSERT_EQ(status->model()->rowCount(), 2);
    EXPECT_EQ(status->model()->item(0, 0)->text(), QStringLiteral("D1"));
    EXPECT_EQ(status->model()->item(0, 3)->text(), QStringLiteral("Connected"));
    EXPECT_EQ(status->model()->item(1, 1)->text(), QStringLiteral("Unknown"));
    EXPECT_EQ(status->model()->item(1, 3)->text(), QStringLiteral("NoConfig"));
}

// The tabs depend on the bound device's type and its number of digital channels. Without digital
// channels just the mode tab is left, and a device of type 0 with digital channels loses the first
// tab alone.
TEST_F(DeviceConfigWindowTest, ChannelManagerOffersTheTabsTheDeviceHas)
{
    openFor([](DevsimDeviceConfig&) {}, -1);
    // A child of the window, so the engine is gone before the pages whose records it fills.
    auto* manager = new CChannelManagerConfig(m_window);
    const struct
    {
        int deviceType;
        int digital;
        QStringList tabs;
    } cases[] = {
        {DeviceType_HVR, 4, {"Digital Channel", "Channel Status", "Channel Mode"}},
        {0, 4, {"Channel Status", "Channel Mode"}},
        {DeviceType_HVR, 0, {"Channel Mode"}},
    };
    for (const auto& c : cases) {
        // The bound information is copied, altered and set again, so the three kinds of device are
        // tried without starting one for each.
        DeviceConfigCommonInfo info = m_window->bound();
        info.nDeviceType = c.deviceType;
        info.nDigChanNum = c.digital;
        m_window->setBound(info);
        // The tabs are chosen on show, so the section has to be hidden first for the new
        // information to count.
        manager->hide();
        // Moving to the last tab beforehand makes the check for index 0 meaningful; otherwise it
        // could hold because nobody ever left the first tab.
        manager->tabs()->setCurrentIndex(manager->tabs()->count() - 1);
        manager->show();
        QStringList tabs;
        for (int i = 0; i < manager->tabs()->count(); ++i)
            tabs << manager->tabs()->tabText(i);
        EXPECT_EQ(tabs, c.tabs);
        EXPECT_EQ(manager->tabs()->currentIndex(), 0);
    }
}

// The two tabs share one pair of buttons, which act on the visible tab. Two saves with the output
// tab in front must therefore give two answers for the output and none for the input.
TEST_F(DeviceConfigWindowTest, AlarmTabsHoldInputThenOutputAndSaveTheCurrentTabOnly)
{
    openFor([](DevsimDeviceConfig&) {}, 0);
    CAlarmIOConfig tabs(m_window);
    // As a window of its own it can be shown apart from the parent it was given.
    tabs.setWindowFlags(Qt::Window);
    QList<int> saved;
    QObject::connect(CGlobalLogic::Instance(), &CGlobalLogic::deviceConfigSaved, &tabs,
                     [&](long, int, int type, int) { saved << type; });
    int returns = 0;
    QObject::connect(&tabs, &CAlarmIOConfig::returnToMainPanel, [&] { ++returns; });
    QTabWidget* view = tabs.tabs();
    // The second round shows that the tabs are not added again on each show and that the section
    // returns to its first tab.
    for (int show = 0; show < 2; ++show) {
        tabs.show();
        ASSERT_EQ(view->count(), 2);
        EXPECT_EQ(view->tabText(0), QStringLiteral("Alarm Input"));
        EXPECT_EQ(view->tabText(1), QStringLiteral("Alarm Output"));
        EXPECT_EQ(view->currentIndex(), 0);
        view->setCurrentIndex(1);
        tabs.hide();
    }
    tabs.show();
    view->setCurrentIndex(1);
    QWidget* output = view->currentWidget();
    // A page that is still loading has no record to save yet, so the test waits before it applies.
    ASSERT_TRUE(waitForGui([&] { return output->isEnabled(); }, 20000ms));
    tabs.onApply();
    ASSERT_TRUE(waitForGui([&] { return !saved.isEmpty(); }, 20000ms));
    // OK saves as Apply does and also asks to go back. The single return counted at the end
    // belongs to this call, which shows that Apply stays.
    tabs.onOk();
    ASSERT_TRUE(waitForGui([&] { return saved.size() == 2; }, 20000ms));
    EXPECT_EQ(saved, (QList<int>{DeviceConfig_AlarmOutput, DeviceConfig_AlarmOutput}));
    EXPECT_EQ(returns, 1);
}

TEST_F(DeviceConfigWindowTest, AnswersOfOtherDevicesOrOfTheWrongSizeNeverFillAPage)
{
    openFor([](DevsimDeviceConfig&) {}, 0);
    CSystemConfig* page = openSystemPage();
    ASSERT_NE(page, nullptr);
    auto* standby = page->findChild<QLineEdit*>(QStringLiteral("lineEditStandbyTime"));
    const QString loaded = standby->text();
    // Everything but the standby time is zero, so if this record ever reached the page the field
    // would show 42.
    tagOlvar_GeneralConfig other{};
    other.stConfigNormal.iAutoLogout = 42;
    const char* record = reinterpret_cast<const char*>(&other);

    // The slot is called directly, as the engine's signal would call it: first with another
    // device, then with another channel of the bound one. Both have to be dropped without
    // disturbing the loaded page.
    m_window->onDeviceConfigUpdate(m_id + 1, 0, DeviceConfig_System, record, sizeof other, 1);
    m_window->onDeviceConfigUpdate(m_id, 1, DeviceConfig_System, record, sizeof other, 1);
    EXPECT_EQ(standby->text(), loaded);
    EXPECT_TRUE(standby->isEnabled());

    // A record of the wrong size is a failed load: the page is usable again, its editors are not.
    m_window->onDeviceConfigUpdate(m_id, 0, DeviceConfig_System, record, sizeof other - 1, 1);
    // The old text stays in the closed field, so nothing of the short record was copied.
    EXPECT_EQ(standby->text(), loaded);
    EXPECT_TRUE(page->isEnabled());
    EXPECT_FALSE(standby->isEnabled());
    // The way back to the panel stays open.
    QToolButton* cancel = ButtonOf(page, QStringLiteral("Cancel"));
    ASSERT_NE(cancel, nullptr);
    EXPECT_TRUE(cancel->isEnabled());
}

// The engine answers after the page that asked is gone: the answer must not reach its freed buffer.
TEST_F(DeviceConfigWindowTest, PageDeletedWhileItsLoadIsPendingIsNotWritten)
{
    openFor([](DevsimDeviceConfig&) {}, 0);
    bool answered = false;
    // The engine's own signal is watched, not the window's, so the answer is noticed although the
    // page that asked no longer exists.
    QObject::connect(CGlobalLogic::Instance(), &CGlobalLogic::deviceConfigUpdated, m_window,
                     [&](long device, int, int type, const char*, int, int) {
                         answered = answered || (device == m_id && type == DeviceConfig_System);
                     });
    auto* page = new CSystemConfig(nullptr);
    page->show();
    // Still disabled, so the load has been asked for and not answered. Without this check the page
    // could have been deleted too late to test anything.
    ASSERT_FALSE(page->isEnabled());
    delete page;
    ASSERT_TRUE(waitForGui([&] { return answered; }, 20000ms));

    // A page that lives is still filled.
    CSystemConfig* live = openSystemPage();
    // Loading a second page of the same kind shows that dropping the answer did not leave the
    // engine or the window waiting.
    ASSERT_NE(live, nullptr);
    EXPECT_FALSE(live->findChild<QLineEdit*>(QStringLiteral("lineEditStandbyTime"))->text().isEmpty());
}

// Shown again before the answer to its load came, a page waits for that answer instead of asking again.
TEST_F(DeviceConfigWindowTest, APageShownAgainWhileItsLoadIsPendingAsksTheDeviceOnce)
{
    openFor([](DevsimDeviceConfig&) {}, 0);
    CSystemConfig* page = openSystemPage();
    ASSERT_NE(page, nullptr);
    // Counts the system records the device sends for m_id, starting after the first load, so the
    // page's opening is not included.
    int answers = 0;
    QObject::connect(CGlobalLogic::Instance(), &CGlobalLogic::deviceConfigUpdated, m_window,
                     [&](long device, int, int type, const char*, int, int) {
                         answers += device == m_id && type == DeviceConfig_System ? 1 : 0;
                     });
    for (int shown = 0; shown < 3; ++shown) {
        page->hide();
        page->show();
        // The page must still be waiting on each turn; an answer in between would make the next
        // show a legitimate new load.
        ASSERT_FALSE(page->isEnabled());
    }
    ASSERT_TRUE(waitForGui([&] { return answers > 0 && page->isEnabled(); }, 20000ms));
    // The device answers in order: a second load would have been answered before this later question.
    bind(m_id, 0);
    EXPECT_EQ(answers, 1);

    // Once answered, showing the page loads it again.
    page->hide();
    page->show();
    ASSERT_TRUE(waitForGui([&] { return answers == 2 && page->isEnabled(); }, 20000ms));
}

// The result code is handed to the window directly, so no setting needs to be found that really
// requires a restart. "No" comes first and "Yes" second, and the device must have restarted once
// in the end, so the refusal did not count.
TEST_F(DeviceConfigWindowTest, SaveThatNeedsARestartAsksAndRebootsOnYes)
{
    openFor([](DevsimDeviceConfig& d) { d.rebootMs = 50; }, 0);
    for (const char* answer : {"No", "Yes"}) {
        // Registered before the call below, since the question is modal and blocks until one of
        // its buttons is clicked.
        answerNextModal([answer](QWidget* box) {
            for (QAbstractButton* b : box->findChildren<QAbstractButton*>())
                if (b->text() == QLatin1String(answer))
                    b->click();
        });
        m_window->onDeviceConfigSaved(m_id, 0, DeviceConfig_System, OLVAR_CLIENT_ERROR_NEED_REBOOT);
    }
    EXPECT_TRUE(waitForGui([&] { return m_sim->Reboots(0) == 1; }, 20000ms));
}

// Losing the device unbinds the window and brings the panel back to the front; its return binds
// the same device and channel again without anyone selecting them.
TEST_F(DeviceConfigWindowTest, DeviceLostWhileBoundIsBoundOnceMoreWhenItReturns)
{
    openFor([](DevsimDeviceConfig&) {}, 0);
    openSystemPage();
    // Counting starts after the first bind, so the one expected at the end is the window's own.
    int binds = 0;
    QObject::connect(m_window, &CDeviceConfigWidget::bindDeviceChannel, m_window,
                     [&](long device, int) { binds += device == m_id ? 1 : 0; });
    m_sim->StopDevice(0);
    // A bound device of 0 stands for none. Waiting for it makes sure that the loss was noticed
    // before the device is started again.
    ASSERT_TRUE(waitForGui([&] { return m_window->boundDevice() == 0; }, 30000ms));
    EXPECT_EQ(m_window->currentPage(), m_window->panel());
    ASSERT_TRUE(m_sim->StartDevice(0));
    ASSERT_TRUE(waitForGui([&] { return m_window->boundDevice() == m_id; }, 60000ms));
    EXPECT_EQ(binds, 1);
    EXPECT_EQ(m_window->boundChannel(), 0);
}
} // namespace

namespace {
// The shown lists without a choice and the shown fields without text: controls that show nothing of
// the device's.
QStringList EmptyControls(QWidget* page)
{
    QStringList empty;
    for (QComboBox* c : page->findChildren<QComboBox*>()) {
        if (c->isVisibleTo(page) && c->currentText().isEmpty())
            empty << c->objectName();
    }
    for (QLineEdit* e : page->findChildren<QLineEdit*>()) {
        // A combo box's own field is checked as the combo box.
        if (e->isVisibleTo(page) && e->text().isEmpty() && qobject_cast<QComboBox*>(e->parent()) == nullptr)
            empty << e->objectName();
    }
    // A button needs a text or an icon; one with neither is listed by its object name too.
    for (QAbstractButton* b : page->findChildren<QAbstractButton*>()) {
        if (b->isVisibleTo(page) && b->text().isEmpty() && b->icon().isNull())
            empty << b->objectName();
    }
    return empty;
}

QString Text(QWidget* page, const char* name)
{
    return page->findChild<QLabel*>(QLatin1String(name))->text();
}

// Gives a typed view of the bytes without copying. The vector has to be at least as large as the
// type and has to outlive the reference; the test checks the size before it calls a comparison.
template <typename T> const T& As(const std::vector<uint8_t>& bytes)
{
    return *reinterpret_cast<const T*>(bytes.data());
}

bool Ticked(QWidget* page, const char* name)
{
    return Check(page, name)->isChecked();
}

// What a page shows of the record the device holds: its device (0 the recorder, 1 the camera), channel,
// the command and channel key devsim keeps the record under and the comparison of the two.
struct ShownCase
{
    const char* name;
    int page;
    int tab;
    int device;
    int channel;
    int command;
    int key;
    std::size_t size;
    std::function<void(QWidget*, const std::vector<uint8_t>&)> compare;
};
} // namespace

// Works the other way round from the saving tests: the record is taken from devsim and each
// control is compared with it. No shown control may be left empty, which catches one that was
// never connected to a field and would not appear in a comparison.
TEST_F(DeviceConfigWindowTest, EachPageShowsTheDevicesOwnRecordInEveryControl)
{
    openFor(2, [](int i, DevsimDeviceConfig& d) {
        d.deviceType = i == 0 ? 0 : DeviceType_IPC;
        d.channels.assign(i == 0 ? 4 : 1, DevsimChannel{});
    });
    const std::vector<ShownCase> cases = {
        {"abnormality: each offered event with its switches and the lower limit of low space",
         Widget_DeviceExceptionHandling, 0, 0, -1, devsim::cfg::kAbnormal, -1,
         sizeof(tagOlvar_ExceptionHandling),
         [](QWidget* page, const std::vector<uint8_t>& bytes) {
             const auto& r = As<tagOlvar_ExceptionHandling>(bytes);
             QComboBox* events = Combo(page, "comboBoxExceptionHandlingEvent");
             // The flags are 0 or 1, so their sum is the number of entries the list must have.
             const int offered =
                 r.bStorageNoExist + r.bStorageLess + r.bStorageFailed + r.bNetIP + r.bNetAbort;
             ASSERT_GT(offered, 1);
             EXPECT_EQ(events->count(), offered);
             // The first event offered is the missing storage, so the switches belong to
             // stExceptionNoExist until another event is chosen.
             EXPECT_EQ(Ticked(page, "checkBoxEnable"), r.stExceptionNoExist.bEnable != 0);
             EXPECT_EQ(Ticked(page, "checkBoxScreenTip"), r.stExceptionNoExist.hEvent.bTip != 0);
             EXPECT_FALSE(Edit(page, "lineEditLowerLimit")->isVisibleTo(page));
             // Chosen by its text, as its position depends on which events the device offers.
             events->setCurrentIndex(events->findText(QStringLiteral("Storage Space Lack Alarm")));
             EXPECT_EQ(Edit(page, "lineEditLowerLimit")->text(),
                       QString::number(r.stExceptionLowSpace.iLowerLimit));
             EXPECT_TRUE(Edit(page, "lineEditLowerLimit")->isVisibleTo(page));
         }},
        {"alarm input: the local input's type, delays and linkage", Widget_DeviceAlarmInput, 0, 0, 0,
         devsim::cfg::kAlarmIn, 0, sizeof(tagOlvar_AlarmInputConfig),
         [](QWidget* page, const std::vector<uint8_t>& bytes) {
             const auto& r = As<tagOlvar_AlarmInputConfig>(bytes);
             const tagOlvar_EventHandler& e = r.stInputConfig.hEvent;
             ASSERT_GT(r.nAlarmInCount, 0);
             EXPECT_EQ(Ticked(page, "checkBoxEnable"), r.stInputConfig.bEnable != 0);
             EXPECT_EQ(Combo(page, "comboBoxType")->currentIndex(), r.stInputConfig.iSensorType);
             EXPECT_EQ(Edit(page, "lineEditInterval")->text(), QString::number(e.iEventLatch));
             EXPECT_EQ(Edit(page, "lineEditRecordDelay")->text(), QString::number(e.iRecordLatch));
             EXPECT_EQ(Edit(page, "lineEditAlarmOutDelay")->text(), QString::number(e.iAOLatch));
             // The lists have one entry for each channel and each output the record reports.
             EXPECT_EQ(Combo(page, "comboBoxRecordChannel")->count(), r.nGenChnCount);
             EXPECT_EQ(Combo(page, "comboBoxAlarmOutChannel")->count(), r.nAlarmOutCount);
             EXPECT_EQ(Combo(page, "comboBoxWriteLog")->currentText(), e.bLog ? "ON" : "OFF");
         }},
        {"overlay: the channel's name, its shown labels and the transparency on its slider",
         Widget_DeviceOutputMode, 0, 1, 0, devsim::cfg::kDisplay, 0, sizeof(tagOlvar_OUTPUT_MODE_CONFIG_INFO),
         [](QWidget* page, const std::vector<uint8_t>& bytes) {
             const tagOlvar_OutPutConfig& o = As<tagOlvar_OUTPUT_MODE_CONFIG_INFO>(bytes).stOutPutConfig;
             const tagOlvar_CONFIG_VIDEOWIDGET& w = o.stVideoWidgetCfgs.vVideoWidegetConfigAll[0];
             EXPECT_EQ(Edit(page, "lineEditChannelName")->text(),
                       ReadFixedText(o.stChannelNameCfgs.channelTitle[0]));
             EXPECT_EQ(Ticked(page, "checkBoxEnableChannel"), w.ChannelTitle.bEncodeBlend != 0);
             EXPECT_EQ(Ticked(page, "checkBoxEnableTime"), w.TimeTitle.bEncodeBlend != 0);
             auto* slider = page->findChild<QSlider*>(QStringLiteral("horizontalSliderTransparency"));
             EXPECT_EQ(slider->value(), o.stGuiSetCfg.iWindowAlpha);
             // The number beside the slider has to follow it on loading, not just when the slider
             // is moved.
             EXPECT_EQ(Text(page, "label_5"), QString::number(o.stGuiSetCfg.iWindowAlpha));
         }},
        {"camera: both sliders at the camera's values, the numbers beside them alike",
         Widget_DeviceCameraParam, 0, 1, 0, devsim::cfg::kCamera, 0, sizeof(tagOlvar_CameraParamConfig),
         [](QWidget* page, const std::vector<uint8_t>& bytes) {
             const tagOlvar_CameraParam& p =
                 As<tagOlvar_CameraParamConfig>(bytes).stCamraParam.vCameraParamAll[0];
             const auto slider = [page](const char* name) {
                 return page->findChild<QSlider*>(QLatin1String(name))->value();
             };
             EXPECT_EQ(slider("horizontalSliderDNCThreshold"), p.dnc_thr);
             EXPECT_EQ(Text(page, "label_13"), QString::number(p.dnc_thr));
             EXPECT_EQ(slider("horizontalSliderAESensitivity"), p.ae_sensitivity);
             EXPECT_EQ(Text(page, "label_14"), QString::number(p.ae_sensitivity));
             EXPECT_EQ(Edit(page, "lineEditAEReference")->text(), QString::number(p.elecLevel));
             EXPECT_EQ(Edit(page, "lineEditAGCUpper")->text(), QString::number(p.gainConfig.gain));
         }},
        {"encode: the extra stream's compression and both streams' labelled switches",
         Widget_DeviceEncodeConfig, 0, 0, 0, devsim::cfg::kEncode, 0, sizeof(tagOlvar_EncodeMediaConfig),
         [](QWidget* page, const std::vector<uint8_t>& bytes) {
             const tagOlvar_CONFIG_ENCODE& e =
                 As<tagOlvar_EncodeMediaConfig>(bytes).stEncodeCfgs.vEncodeConfigAll[0];
             const tagOlvar_MEDIA_FORMAT& extra = e.dstExtraFmt[0];
             // The rates the device holds, though it offers other ones for this size.
             EXPECT_EQ(Combo(page, "comboBoxBitRateMain")->currentText(),
                       QString::number(e.dstMainFmt[0].vfFormat.nBitRate));
             EXPECT_EQ(Combo(page, "comboBoxBitRateExtra")->currentText(),
                       QString::number(extra.vfFormat.nBitRate));
             EXPECT_TRUE(Combo(page, "comboBoxCompressionExtra")->isVisibleTo(page));
             EXPECT_EQ(Combo(page, "comboBoxCompressionExtra")->currentText(),
                       extra.vfFormat.iCompression == devsim::cfg::kCompressionH265 ? "H.265" : "H.264");
             EXPECT_EQ(Ticked(page, "checkBoxVideoExtra"), extra.bVideoEnable != 0);
             EXPECT_EQ(Ticked(page, "checkBoxAudioExtra"), extra.bAudioEnable != 0);
             // A switch without a caption would still load and save correctly, so its text is
             // checked separately.
             for (const char* name :
                  {"checkBoxVideoMain", "checkBoxAudioMain", "checkBoxVideoExtra", "checkBoxAudioExtra"})
                 EXPECT_FALSE(Check(page, name)->text().isEmpty()) << name;
         }},
        {"motion: the linkage's delays and actions, every list starting where the others start",
         Widget_DeviceVideoDetect, 0, 0, 0, devsim::cfg::kMotion, 0, sizeof(tagOlvar_MotionDetectConfig),
         [](QWidget* page, const std::vector<uint8_t>& bytes) {
             const auto& r = As<tagOlvar_MotionDetectConfig>(bytes);
             const tagOlvar_EventHandler& e = r.pMotionConfigs.stMonionConfig.hEvent;
             EXPECT_EQ(Edit(page, "lineEditInterval")->text(), QString::number(e.iEventLatch));
             EXPECT_EQ(Edit(page, "lineEditRecordDelay")->text(), QString::number(e.iRecordLatch));
             EXPECT_EQ(Combo(page, "comboBoxWriteLog")->currentText(), e.bLog ? "ON" : "OFF");
             // The first list of each line of the page, once the page has laid its rows out.
             const auto firstOfLines = [page] {
                 // Maps the height of each line to the leftmost list on it. The key is the middle
                 // of the box and not its top, so boxes of different heights in one row still
                 // count as one line.
                 QMap<int, int> first;
                 for (QComboBox* c : page->findChildren<QComboBox*>()) {
                     if (!c->isVisibleTo(page))
                         continue;
                     const QPoint at = c->mapTo(page, QPoint(0, 0));
                     const int line = at.y() + c->height() / 2;
                     first[line] = first.contains(line) ? std::min(first[line], at.x()) : at.x();
                 }
                 return first;
             };
             const auto aligned = [&] {
                 // At least six lines are required, so a page that has not laid out its rows yet
                 // cannot pass as aligned.
                 const QList<int> starts = firstOfLines().values();
                 return starts.size() >= 6 && starts.count(starts.first()) == starts.size();
             };
             // The result of the wait is not checked here, because the loop below names the line
             // that is out of place.
             waitForGui(aligned, 20000ms);
             const QMap<int, int> firstOfLine = firstOfLines();
             ASSERT_GE(firstOfLine.size(), 6);
             for (auto it = firstOfLine.cbegin(); it != firstOfLine.cend(); ++it)
                 EXPECT_EQ(it.value(), firstOfLine.first()) << "line at " << it.key();
         }},
        {"version: the run time and the NAT state in words, no date for a zero build time",
         Widget_DeviceVersionInfo, 0, 0, -1, devsim::cfg::kVersion, -1,
         devsim::cfg::RecordSize(devsim::cfg::kVersion),
         [](QWidget* page, const std::vector<uint8_t>& bytes) {
             const auto& v = As<tagOlvar_SysVersionInfo>(bytes);
             // The run time is in seconds. Division drops the rest, so 119 seconds read as "1
             // minute" and 120 as "2 minutes".
             const int minutes = v.nDevRunTime / 60;
             EXPECT_TRUE(
                 Text(page, "labelRunStatusInfo")
                     .endsWith(minutes == 1 ? QStringLiteral("1 minute") : QStringLiteral(" minutes")))
                 << Text(page, "labelRunStatusInfo").toStdString();
             EXPECT_EQ(Text(page, "labelNatStatus"), QStringLiteral("Disabled"));
             // A build time of zero must leave the field empty and not show the first day of the
             // calendar.
             EXPECT_EQ(Text(page, "labelBuilTimeInfo"), QString());
             EXPECT_EQ(Text(page, "labelRecordChansInfo"),
                       QString::number(v.nByChannelCount + v.nDigChannelCount));
         }},
        {"disks: the partitions without recordings show no dates", Widget_DeviceDiskManager, 0, 0, -1,
         devsim::cfg::kStorage, -1, sizeof(tagOlvar_DeviceStorageInfo),
         [](QWidget* page, const std::vector<uint8_t>&) {
             auto* table = page->findChild<QTableView*>();
             ASSERT_NE(table, nullptr);
             const QAbstractItemModel* m = table->model();
             ASSERT_GE(m->rowCount(), 2);
             for (int row = 0; row < m->rowCount(); ++row) {
                 // Columns 5 and 6 hold the dates of the first and last recording, and a partition
                 // without any has to leave both blank.
                 for (int column : {5, 6})
                     EXPECT_EQ(m->index(row, column).data().toString(), QString()) << row << "," << column;
             }
         }},
    };
    for (const ShownCase& c : cases) {
        SCOPED_TRACE(c.name);
        bind(m_ids[std::size_t(c.device)], c.channel);
        CConfigPageBase* page = openPage(c.page, c.tab);
        ASSERT_NE(page, nullptr);
        // Read with the case's own device number, as stored() looks at device 0 alone. It is read
        // after the page has loaded, so both show the same state.
        const auto held = m_sim->Config(c.device, c.command, c.key);
        ASSERT_TRUE(held.has_value());
        ASSERT_GE(held->size(), c.size);
        // The bit rates a device offers come after the record.
        waitForGui([&] { return EmptyControls(page).isEmpty(); }, 20000ms);
        // The names are joined into one text, so a failure lists every empty control at once.
        EXPECT_EQ(EmptyControls(page).join(QStringLiteral(", ")).toStdString(), "");
        c.compare(page, *held);
        m_window->onReturnMainPanel();
        m_window->currentPage()->hide();
    }
}

// The buttons must not jump when the operator goes from page to page. The first page sets the
// corner and the others are measured against it.
TEST_F(DeviceConfigWindowTest, EveryPageKeepsItsButtonsInTheSameCorner)
{
    openFor(2, [](int i, DevsimDeviceConfig& d) {
        d.deviceType = i == 0 ? 0 : DeviceType_IPC;
        d.channels.assign(i == 0 ? 4 : 1, DevsimChannel{});
        d.capabilities.assign(sizeof(tagOlvar_SystemFunction), 1);
    });
    // Pages of a channel are bound to channel 0 and those of the device to -1. The overlay and
    // camera pages use the second device, the camera.
    const struct
    {
        int device;
        int channel;
        int page;
    } cases[] = {
        {0, -1, Widget_DeviceExceptionHandling}, {0, 0, Widget_DeviceAlarmInput},
        {0, -1, Widget_DeviceAlarmOutput},       {1, 0, Widget_DeviceOutputMode},
        {1, 0, Widget_DeviceCameraParam},        {0, 0, Widget_DeviceEncodeConfig},
        {0, 0, Widget_DeviceVideoDetect},        {0, 0, Widget_DeviceRecordConfig},
        {0, -1, Widget_DeviceSystemConfig},      {0, -1, Widget_DeviceVersionInfo},
        {0, -1, Widget_DeviceDiskManager},       {0, -1, Widget_DeviceUserManager},
        {0, -1, Widget_DeviceNetworkConfig},     {0, 0, Widget_DevicePTZConfig},
        {0, -1, Widget_DeviceMoreFunction},      {0, -1, Widget_DeviceDefault},
    };
    std::optional<QPoint> corner;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        bind(m_ids[std::size_t(c.device)], c.channel);
        emit m_window->panel()->functionSelected(c.page);
        QWidget* shown = m_window->currentPage();
        ASSERT_NE(shown, nullptr);
        // Positions are meaningful only once the page is on screen and laid out.
        ASSERT_TRUE(waitForGui([&] { return shown->isVisible(); }, 20000ms));
        // The corner of the rightmost of its page buttons, in the window.
        std::optional<QPoint> at;
        for (QToolButton* b : shown->findChildren<QToolButton*>()) {
            if (!b->isVisibleTo(shown) || !QStringList{"Apply", "OK", "Cancel"}.contains(b->text()))
                continue;
            // The bottom right corner is translated into the window's coordinates, since pages may
            // nest their buttons at different depths.
            const QPoint bottomRight = b->mapTo(m_window, QPoint(b->width(), b->height()));
            // Not every page has all three buttons, so the one furthest to the right is taken,
            // whichever it is.
            if (!at || bottomRight.x() > at->x())
                at = bottomRight;
        }
        // A page with none of the three buttons fails here and is not silently skipped.
        ASSERT_TRUE(at.has_value());
        if (!corner)
            corner = at;
        EXPECT_EQ(*at, *corner);
        m_window->onReturnMainPanel();
        shown->hide();
    }
}
