/*
 * Defines the categories under the names that logging rules match, with a threshold that leaves
 * debug and info output off until a rule enables it; code that logs needs just the declarations.
 */
#include "EngineLog.h"

Q_LOGGING_CATEGORY(lcEngineLogin, "korvi.engine.login", QtWarningMsg)
Q_LOGGING_CATEGORY(lcEnginePing, "korvi.engine.ping", QtWarningMsg)
Q_LOGGING_CATEGORY(lcEngineVideo, "korvi.engine.video", QtWarningMsg)
Q_LOGGING_CATEGORY(lcEnginePlayback, "korvi.engine.playback", QtWarningMsg)
Q_LOGGING_CATEGORY(lcEngineRecord, "korvi.engine.record", QtWarningMsg)
Q_LOGGING_CATEGORY(lcEngineStore, "korvi.engine.store", QtWarningMsg)
Q_LOGGING_CATEGORY(lcEngineConfig, "korvi.engine.config", QtWarningMsg)
Q_LOGGING_CATEGORY(lcEngineUpgrade, "korvi.engine.upgrade", QtWarningMsg)
Q_LOGGING_CATEGORY(lcEngineOpenGL, "korvi.engine.opengl", QtWarningMsg)
