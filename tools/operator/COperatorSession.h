#pragma once

#include "OlvarClientDefine.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include <functional>

class CDeviceConfigWidget;
class CEMapWidget;
class CLogInfoWidget;
class CPlaybackWidget;
class QModelIndex;
class CRealPlayWidget;
class QTimer;
class QWidget;

// A scripted operator at the keyboard of a running Korvi: waits for each window a person would wait
// for, types and clicks into the real widgets and saves a picture of the screen at every page. The
// first step that does not come about within its bound fails the session and ends the program.
class COperatorSession : public QObject
{
    Q_OBJECT
public:
    struct Options
    {
        QString screens;
        QByteArray password;
        int devices = 0;
    };

    COperatorSession(const Options& options, QObject* parent);

    static bool passed() { return s_passed; }

private:
    struct Step
    {
        QString name;
        std::function<bool()> ready;
        std::function<void()> act;
    };

    // Opens the client's settings, tour and user pages from the home page and pictures each.
    QList<Step> clientSettingsSteps();
    // Opens each alarm and decoder page from the home page and saves its picture.
    QList<Step> alarmAndDecoderSteps();
    void poll();
    void fail(const QString& why);
    void screenshot(const QString& name);
    // Runs the action after the poll has returned: a click may open a modal loop of its own.
    static void later(const std::function<void()>& action);
    static QWidget* visibleWidget(const QString& objectName);
    // Also a page inside a window.
    static QWidget* visibleAnywhere(const QString& objectName);
    static bool clickButton(QWidget* parent, const QString& text);
    // Clicks the home page button of the function.
    static bool clickFunction(QWidget* window, const QString& name);
    // The log page while it is shown.
    static CLogInfoWidget* logPage();
    // The playback page while it is shown.
    static CPlaybackWidget* playbackPage();
    static int addedDevices();
    static CDeviceConfigWidget* configWindow();
    // The first logged-in device of the configuration window's tree, its group opened.
    static QModelIndex configTreeDevice();
    // The map page while it is shown, and the picture the operator gives it.
    static CEMapWidget* mapPage();
    static bool drawFloorPlan(const QString& path);
    static CRealPlayWidget* livePage();
    static int playingWindows();
    static long deviceWithChannels(int channels);

    Options m_options;
    QList<Step> m_steps;
    int m_current = 0;
    QElapsedTimer m_stepClock;
    QTimer* m_timer;
    int m_shots = 0;
    // The device taken out and added again through the dialog.
    Olvar_DeviceInfo m_readd;
    // The result of the system page's save; 0 until it arrives.
    int m_systemSaved = 0;

    static bool s_passed;
};
