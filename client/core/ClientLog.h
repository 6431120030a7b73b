#pragma once

#include <QLoggingCategory>

// The program's traces, by subject. Only warnings show by default; QT_LOGGING_RULES turns the rest up,
// e.g. QT_LOGGING_RULES="korvi.client.*.debug=true".
Q_DECLARE_LOGGING_CATEGORY(lcClientApp)     // korvi.client.app: start-up, shutdown, updates, logs
Q_DECLARE_LOGGING_CATEGORY(lcClientDevices) // korvi.client.devices: device list, upgrades, addresses
Q_DECLARE_LOGGING_CATEGORY(lcClientVideo)   // korvi.client.video: live and playback windows
Q_DECLARE_LOGGING_CATEGORY(lcClientConfig)  // korvi.client.config: device configuration pages
Q_DECLARE_LOGGING_CATEGORY(lcClientAlarm)   // korvi.client.alarm: alarms, alarm plans and maps
Q_DECLARE_LOGGING_CATEGORY(lcClientBackup)  // korvi.client.backup: backup and restore
