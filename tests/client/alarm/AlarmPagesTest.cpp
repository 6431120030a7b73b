/*
 * Checks the alarm settings page against the ini store, and the alarm list against alarms injected
 * into simulated devices. Settings go from the form through Apply to the file and come back when
 * the page is shown again. Alarms pass from the device through the login to a shared model, where
 * the settings decide which become rows and the list widget counts and marks them. Alarm tests
 * therefore set the switches, start the models and log in before injecting anything.
 */
#include "ClientEngineTest.h"

#include "CIniSettings.h"
#include "alarm/CAlarmConfigWidget.h"
#include "alarm/CAlarmGlobalConfigWidget.h"
#include "alarm/CAlarmInfoWidget.h"
#include "core/CAlarmSound.h"
#include "core/CGlobalData.h"
#include "core/CGlobalLogic.h"
#include "ini/CMainIni.h"
#include "kit/CModelManager.h"
#include "kit/FancyMessageBox.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>

#include <memory>

using namespace std::chrono_literals;
using WidgetTestKit::waitForGui;

namespace {

using Row = CAlarmGlobalConfigWidget::Row;

class AlarmPagesTest : public ClientEngineTest
{
protected:
    // Without the resets the widgets would live until the fixture object is destroyed, which
    // happens after TearDown. They have to go while the engine set up by the base class is still
    // there.
    void TearDown() override
    {
        m_info.reset();
        m_config.reset();
        ClientEngineTest::TearDown();
    }
    // The returned form belongs to m_config, so it is valid only until the next call or TearDown.
    CAlarmGlobalConfigWidget* openConfig()
    {
        m_config = std::make_unique<CAlarmConfigWidget>(nullptr);
        m_config->show();
        return m_config->globalConfig();
    }
    // Reads through a settings object of its own rather than the form, so a comparison shows what
    // was written, not what the boxes display.
    static QString stored(const QString& key)
    {
        return CIniSettings(CMainIni::globalFile()).value(key).toString();
    }

    std::unique_ptr<CAlarmConfigWidget> m_config;
    std::unique_ptr<CAlarmInfoWidget> m_info;
};

TEST_F(AlarmPagesTest, GlobalSettingsRoundTripThroughTheStoreAndSoundsPlay)
{
    CAlarmGlobalConfigWidget* form = openConfig();
    for (int r = 0; r < Row::RowCount; ++r) {
        EXPECT_FALSE(form->typeBox(r)->isChecked()) << r;
        EXPECT_FALSE(form->soundBox(r)->isChecked()) << r;
    }
    EXPECT_EQ(form->preRecordEdit()->text(), QStringLiteral("0"));
    EXPECT_FALSE(form->preRecordEdit()->isEnabled());
    // The pre-record time can be edited only while alarm recording is ticked. The box is unticked
    // again, so "false" is what Apply stores for it.
    form->alarmRecordBox()->setChecked(true);
    EXPECT_TRUE(form->preRecordEdit()->isEnabled());
    form->alarmRecordBox()->setChecked(false);
    EXPECT_FALSE(form->preRecordEdit()->isEnabled());

    // Types and sounds are ticked on opposite rows: motion and IO alarm for the type, blind and
    // video loss for the sound. A row that mixed up its two keys, or two rows that were swapped,
    // would show in the table below.
    form->typeBox(Row::RowMotion)->setChecked(true);
    form->typeBox(Row::RowIOAlarm)->setChecked(true);
    form->soundBox(Row::RowBlind)->setChecked(true);
    form->soundBox(Row::RowVideoLoss)->setChecked(true);
    // An empty pre-record field is stored as "0". Clearing works although the field is disabled,
    // because that blocks only the user's input.
    form->preRecordEdit()->clear();
    FancyMessageBox::Instance()->setText(QString());
    form->applyButton()->click();
    EXPECT_EQ(FancyMessageBox::Instance()->text(), QStringLiteral("Saved"));

    struct Key
    {
        const char* key;
        const char* value;
    };
    for (const Key& k : {Key{"AlarmGlobal/MotionDetect", "true"}, Key{"AlarmGlobal/BlindDetect", "false"},
                         Key{"AlarmGlobal/VideoLoss", "false"}, Key{"AlarmGlobal/IOAlarm", "true"},
                         Key{"AlarmGlobal/SoundMD", "false"}, Key{"AlarmGlobal/SoundBD", "true"},
                         Key{"AlarmGlobal/SoundVL", "true"}, Key{"AlarmGlobal/SoundIOAlarm", "false"},
                         Key{"AlarmGlobal/AlarmRecord", "false"}, Key{"AlarmGlobal/PreRecordTime", "0"}})
        EXPECT_EQ(stored(QLatin1String(k.key)), QLatin1String(k.value)) << k.key;

    // Unapplied edits go when the page is shown again; the stored state comes back.
    form->typeBox(Row::RowMotion)->setChecked(false);
    form->typeBox(Row::RowVideoLoss)->setChecked(true);
    // The form is a part of this page, and showing the page again is what reloads it from the
    // store.
    m_config->hide();
    m_config->show();
    EXPECT_TRUE(form->typeBox(Row::RowMotion)->isChecked());
    EXPECT_FALSE(form->typeBox(Row::RowVideoLoss)->isChecked());
    EXPECT_TRUE(form->soundBox(Row::RowBlind)->isChecked());

    // Each Play plays its type's fixed file from the sound folder (the test machine has no audio device).
    const QString folder = CGlobalData::Instance()->GetSoundPath();
    // The names stand in the order of the form's rows, since r indexes both. A new row needs a
    // name here too, or the loop would read past the array.
    const char* files[] = {"motion.wav", "cover.wav", "lost.wav", "outAlarm.wav"};
    for (int r = 0; r < Row::RowCount; ++r) {
        EXPECT_EQ(form->soundFile(r)->text(), folder + QLatin1String(files[r]));
        form->playButton(r)->click();
        EXPECT_EQ(CAlarmSound::Instance()->lastPlayed(), folder + QLatin1String(files[r]));
    }
}

TEST_F(AlarmPagesTest, EachSoundFileIsShownWholeFromItsStart)
{
    CAlarmGlobalConfigWidget* form = openConfig();
    // Field widths mean little until the page has been shown and laid out, so visibility is waited
    // for first.
    ASSERT_TRUE(waitForGui([&] { return form->isVisible(); }, 5000ms));
    for (int r = 0; r < Row::RowCount; ++r) {
        // QLineEdit::setText leaves the cursor at the end, which scrolls a long path so that its
        // start is cut off. The cursor must therefore have been moved back to 0.
        QLineEdit* field = form->soundFile(r);
        const QString path = field->text();
        ASSERT_TRUE(path.startsWith(CGlobalData::Instance()->GetSoundPath())) << r;
        // The text's first letter at the field's left, and room for all of it.
        EXPECT_EQ(field->cursorPosition(), 0) << r;
        EXPECT_GE(field->width(), field->fontMetrics().horizontalAdvance(path) + 12) << path.toStdString();
        EXPECT_EQ(field->toolTip(), path);
    }
}

// Alarms from a simulated device fill the list through the facade; the device's state word 0 is an
// alarm that happens, 1 one that stops (the other way round for alarm inputs).
TEST_F(AlarmPagesTest, AlarmListCountsProcessesAndClearsDeviceAlarms)
{
    // The switches are set before any alarm can arrive, because a disabled type gets no row at
    // all. Video loss is turned off to prove that.
    CMainIni::EnableMotionDetect(true);
    CMainIni::EnableIOAlarm(true);
    CMainIni::EnableVideoLoss(false);
    CMainIni::EnableSoundMD(true);
    startModels();
    startDevices(1);
    const int dev = addSimDevice(0, QStringLiteral("Gate"));
    ASSERT_GT(dev, 0);
    ASSERT_TRUE(logIn(dev));

    m_info = std::make_unique<CAlarmInfoWidget>(nullptr);
    m_info->show();
    QStandardItemModel* model = CModelManager::Instance()->getModel(ModelType_AlarmInfo);
    EXPECT_EQ(m_info->countButton()->text(), QStringLiteral("0/0"));

    constexpr int kMotion = 4, kVideoLoss = 5, kLocalAlarm = 1;
    struct Sent
    {
        int channel, event, state;
    };
    // Four alarms are sent and three rows result: motion start, external start and motion stop, in
    // the order of sending. The video loss between them is dropped.
    for (const Sent& s :
         {Sent{1, kMotion, 0}, Sent{1, kVideoLoss, 0}, Sent{0, kLocalAlarm, 1}, Sent{1, kMotion, 1}})
        ASSERT_EQ(m_sim->InjectAlarm(0, s.channel, s.event, s.state), 1);
    ASSERT_TRUE(waitForGui([&] { return model->rowCount() == 3; }, 30s));
    // The disabled video loss is never listed, also not later.
    ASSERT_FALSE(waitForGui([&] { return model->rowCount() > 3; }, 1s));
    const QStringList types = {QStringLiteral("Motion Detect Start"), QStringLiteral("External Start"),
                               QStringLiteral("Motion Detect Stop")};
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(model->item(r, 2)->text(), types[r]) << r;
        EXPECT_EQ(model->item(r, 4)->text(), QStringLiteral("Gate")) << r;
    }
    // Channel 1 is shown as "2". The button's text gives unprocessed alarms first, then all of
    // them.
    EXPECT_EQ(model->item(0, 5)->text(), QStringLiteral("2"));
    EXPECT_EQ(m_info->countButton()->text(), QStringLiteral("3/3"));
    // Of the sounds, only motion's was switched on here, so the external alarm that came later did
    // not replace it as the last one played.
    EXPECT_TRUE(CAlarmSound::Instance()->lastPlayed().endsWith(QStringLiteral("motion.wav")));

    // Only the status cell toggles a row.
    const QModelIndex status = model->index(1, 1);
    m_info->onItemDoubleClicked(model->index(1, 2));
    EXPECT_EQ(m_info->countButton()->text(), QStringLiteral("3/3"));
    m_info->onItemDoubleClicked(status);
    EXPECT_EQ(model->itemFromIndex(status)->text(), QStringLiteral("Processed"));
    EXPECT_EQ(m_info->countButton()->text(), QStringLiteral("2/3"));
    m_info->onItemDoubleClicked(status);
    EXPECT_EQ(model->itemFromIndex(status)->text(), QStringLiteral("Unprocessed"));
    EXPECT_EQ(m_info->countButton()->text(), QStringLiteral("3/3"));
    // Row 1 is left processed on purpose: the button must mark the other two and not toggle this
    // one back, taking the count from 2/3 to 0/3.
    m_info->onItemDoubleClicked(status);

    m_info->countButton()->click();
    EXPECT_EQ(m_info->countButton()->text(), QStringLiteral("0/3"));
    for (int r = 0; r < 3; ++r)
        EXPECT_TRUE(model->item(r, 1)->data(MyDataRole).toBool()) << r;

    // A new alarm starts unprocessed among three processed ones, hence 1/4. Clearing then removes
    // rows of both states.
    ASSERT_EQ(m_sim->InjectAlarm(0, 1, kMotion, 0), 1);
    ASSERT_TRUE(waitForGui([&] { return model->rowCount() == 4; }, 30s));
    EXPECT_EQ(m_info->countButton()->text(), QStringLiteral("1/4"));
    m_info->clearButton()->click();
    EXPECT_EQ(model->rowCount(), 0);
    EXPECT_EQ(m_info->countButton()->text(), QStringLiteral("0/0"));
}

// An ONVIF camera's motion comes by its pull-point subscription, which the login attaches, and is listed
// as the own devices' motion is.
TEST_F(AlarmPagesTest, AnOnvifCamerasMotionBecomesARowOfTheAlarmList)
{
    CMainIni::EnableMotionDetect(true);
    startModels();
    // The simulated device and the entry added for it must both be set to ONVIF, or the two sides
    // would not speak the same protocol.
    startDevices(1, [](int, DevsimDeviceConfig& c) { c.vendorType = DeviceVendor_Onvif; });
    const int dev = addSimDevice(0, QStringLiteral("Porch"), 0, DeviceVendor_Onvif);
    ASSERT_GT(dev, 0);
    ASSERT_TRUE(logIn(dev));
    m_info = std::make_unique<CAlarmInfoWidget>(nullptr);
    m_info->show();
    QStandardItemModel* model = CModelManager::Instance()->getModel(ModelType_AlarmInfo);
    constexpr int kMotion = 4;
    // The injection is repeated until it returns 1, because the subscription may not be in place
    // as soon as the login is done. The wait ends at the first success.
    ASSERT_TRUE(waitForGui([&] { return m_sim->InjectAlarm(0, 0, kMotion, 0) == 1; }, 30s))
        << "the login subscribes to the camera's events";
    ASSERT_TRUE(waitForGui([&] { return model->rowCount() >= 1; }, 30s));
    EXPECT_EQ(model->item(0, 2)->text(), QStringLiteral("Motion Detect Start"));
    EXPECT_EQ(model->item(0, 4)->text(), QStringLiteral("Porch"));
    EXPECT_EQ(model->item(0, 5)->text(), QStringLiteral("1"));
}

} // namespace
