#pragma once

#include <QLoggingCategory>

// The engine's traces, by subject. Only warnings show by default; QT_LOGGING_RULES turns the rest up,
// e.g. QT_LOGGING_RULES="korvi.engine.login.debug=true" or "korvi.*.debug=true".
Q_DECLARE_LOGGING_CATEGORY(lcEngineLogin)    // korvi.engine.login: device logins and connectors
Q_DECLARE_LOGGING_CATEGORY(lcEnginePing)     // korvi.engine.ping: reachability probes
Q_DECLARE_LOGGING_CATEGORY(lcEngineVideo)    // korvi.engine.video: live sessions and decoding
Q_DECLARE_LOGGING_CATEGORY(lcEnginePlayback) // korvi.engine.playback: playback and downloads
Q_DECLARE_LOGGING_CATEGORY(lcEngineRecord)   // korvi.engine.record: local recording and its disks
Q_DECLARE_LOGGING_CATEGORY(lcEngineStore)    // korvi.engine.store: the SQLite stores
Q_DECLARE_LOGGING_CATEGORY(lcEngineConfig)   // korvi.engine.config: device configuration and search
Q_DECLARE_LOGGING_CATEGORY(lcEngineUpgrade)  // korvi.engine.upgrade: firmware upgrades
Q_DECLARE_LOGGING_CATEGORY(lcEngineOpenGL)   // korvi.engine.opengl: fisheye rendering
