/*
 * Defines the logging categories that client code passes to Qt's qCDebug and qCInfo macros, each
 * switchable by its dotted name.
 */
#include "core/ClientLog.h"

// The QtWarningMsg threshold leaves debug and info output off by default, so CSqlLogManager's
// "written again" message needs a filter rule to appear.
Q_LOGGING_CATEGORY(lcClientApp, "korvi.client.app", QtWarningMsg)
Q_LOGGING_CATEGORY(lcClientDevices, "korvi.client.devices", QtWarningMsg)
Q_LOGGING_CATEGORY(lcClientVideo, "korvi.client.video", QtWarningMsg)
Q_LOGGING_CATEGORY(lcClientConfig, "korvi.client.config", QtWarningMsg)
Q_LOGGING_CATEGORY(lcClientAlarm, "korvi.client.alarm", QtWarningMsg)
Q_LOGGING_CATEGORY(lcClientBackup, "korvi.client.backup", QtWarningMsg)
