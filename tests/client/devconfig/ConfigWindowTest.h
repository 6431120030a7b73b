#pragma once

#include "ClientEngineTest.h"

#include "app/CFuncWidgetManager.h"
#include "core/CGlobalLogic.h"
#include "devconfig/CConfigPageBase.h"
#include "devconfig/CDeviceConfigPanel.h"
#include "devconfig/CDeviceConfigWidget.h"
#include "kit/CModelManager.h"
#include "kit/FancyMessageBox.h"
#include "kit/FunctionWidget.h"

#include <OlvarConfigTypes.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include <functional>
#include <vector>

// The configuration window against the real engine and devsim: devices of a given make-up added and
// logged in, the window open and bound, records seeded and read back from devsim.
class ConfigWindowTest : public ClientEngineTest
{
protected:
    void TearDown() override
    {
        // As the program ends: the engine stops before the pages whose buffers it may still fill.
        CGlobalLogic::Uninstance();
        CFuncWidgetManager::Uninstance();
        CModelManager::Uninstance();
        ClientEngineTest::TearDown();
    }

    // Devices of the given make-up, added and logged in, and the window open.
    void openFor(int devices, const std::function<void(int, DevsimDeviceConfig&)>& tune)
    {
        startDevices(devices, tune);
        CModelManager::Instance();
        for (int i = 0; i < devices; ++i) {
            const int id = addSimDevice(i, QStringLiteral("cfg%1").arg(i));
            ASSERT_GT(id, 0);
            m_ids.push_back(id);
            CGlobalLogic::Instance()->playDevice(id, 0, 0, 1, 0);
        }
        ASSERT_TRUE(WidgetTestKit::waitForGui(
            [&] {
                for (int id : m_ids) {
                    Olvar_DeviceInfo info;
                    if (CGlobalLogic::Instance()->getDeviceInfo(id, &info) <= 0 || info.loginHandle <= 0)
                        return false;
                }
                return true;
            },
            std::chrono::milliseconds(30000)));
        m_id = m_ids.front();
        m_window = qobject_cast<CDeviceConfigWidget*>(
            CFuncWidgetManager::Instance()->getFuncWidget(Widget_DeviceConfig));
        ASSERT_NE(m_window, nullptr);
        m_window->resize(1100, 700);
        m_window->show();
    }

    // Binds the pair and waits for the panel's capability answer.
    void bind(int id, int channel)
    {
        bool answered = false;
        const QMetaObject::Connection c = QObject::connect(
            m_window, &CDeviceConfigWidget::updateConfig, m_window,
            [&](int type, long device, int ch, char*, int) {
                answered = answered || (type == DeviceConfig_SystemFunction && device == id && ch == channel);
            });
        emit m_window->bindDeviceChannel(id, channel);
        const bool arrived =
            WidgetTestKit::waitForGui([&] { return answered; }, std::chrono::milliseconds(20000));
        QObject::disconnect(c);
        ASSERT_TRUE(arrived);
    }

    void openFor(const std::function<void(DevsimDeviceConfig&)>& tune, int channel)
    {
        openFor(1, [&](int, DevsimDeviceConfig& c) { tune(c); });
        bind(m_id, channel);
    }

    // The device's answer to the save of that kind that `save` starts; 0 when none came.
    int savedAnswer(int type, const std::function<void()>& save)
    {
        int result = 0;
        const QMetaObject::Connection c = QObject::connect(
            CGlobalLogic::Instance(), &CGlobalLogic::deviceConfigSaved, m_window,
            [&](long device, int, int t, int r) { result = device == m_id && t == type ? r : result; });
        save();
        WidgetTestKit::waitForGui([&] { return result != 0; }, std::chrono::milliseconds(20000));
        QObject::disconnect(c);
        return result;
    }

    // Writes the record through the engine, as another client would have, and waits for the answer.
    void seed(int channel, int type, std::vector<uint8_t> record)
    {
        const int result = savedAnswer(type, [&] {
            CGlobalLogic::Instance()->saveDeviceConfig(
                m_id, channel, type, reinterpret_cast<char*>(record.data()), int(record.size()));
        });
        ASSERT_GT(result, 0);
    }

    // The page of the panel's entry brought to the front and loaded.
    template <typename Page> Page* openPageOf(int id)
    {
        emit m_window->panel()->functionSelected(id);
        auto* page = qobject_cast<Page*>(m_window->currentPage());
        EXPECT_NE(page, nullptr);
        EXPECT_TRUE(WidgetTestKit::waitForGui([&] { return page && page->isEnabled(); },
                                              std::chrono::milliseconds(20000)));
        return page;
    }

    std::vector<uint8_t> stored(int command, int key) const
    {
        auto record = m_sim->Config(0, command, key);
        return record ? *record : std::vector<uint8_t>{};
    }

    std::vector<int> m_ids;
    int m_id = 0;
    CDeviceConfigWidget* m_window = nullptr;
};

template <typename T> std::vector<uint8_t> Record(const std::function<void(T&)>& fill)
{
    std::vector<uint8_t> bytes(sizeof(T), 0);
    fill(*reinterpret_cast<T*>(bytes.data()));
    return bytes;
}

template <typename T> std::function<void(std::vector<uint8_t>&)> Change(std::function<void(T&)> change)
{
    return [change](std::vector<uint8_t>& bytes) { change(*reinterpret_cast<T*>(bytes.data())); };
}

inline QComboBox* Combo(QWidget* page, const char* name)
{
    return page->findChild<QComboBox*>(QLatin1String(name));
}

inline QLineEdit* Edit(QWidget* page, const char* name)
{
    return page->findChild<QLineEdit*>(QLatin1String(name));
}

inline QCheckBox* Check(QWidget* page, const char* name)
{
    return page->findChild<QCheckBox*>(QLatin1String(name));
}

// The button with that text, with bShownOnly one the page shows, or null.
inline QToolButton* ToolButton(QWidget* page, const QString& text, bool bShownOnly = false)
{
    for (QToolButton* b : page->findChildren<QToolButton*>()) {
        if (b->text() == text && (!bShownOnly || b->isVisibleTo(page)))
            return b;
    }
    return nullptr;
}

// As ToolButton, or a failure naming the text.
inline QToolButton* ButtonOf(QWidget* parent, const QString& text, bool bShownOnly = false)
{
    if (QToolButton* b = ToolButton(parent, text, bShownOnly))
        return b;
    ADD_FAILURE() << "no button " << text.toStdString();
    return nullptr;
}

// The text of the fading message last shown.
inline QString Toast()
{
    return FancyMessageBox::Instance()->text();
}

inline QString Shown(QWidget* page, const char* name)
{
    if (auto* combo = Combo(page, name))
        return combo->currentText();
    if (auto* label = page->findChild<QLabel*>(QLatin1String(name)))
        return label->text();
    return Edit(page, name)->text();
}
