#pragma once

#include "OlvarClient.h"
#include "core/CEngineEvent.h"

#include <QByteArray>

#include <cstdint>

// A text of the engine for the operator: its message, a failure of its stores, a damaged file set aside.
struct AppMessageEvent
{
    static constexpr int32_t kKind = Msg_AppError;
    // In the local 8-bit encoding.
    QByteArray text;

    static AppMessageEvent fromCallback(const CEngineEvent& e) { return {e.copy}; }
};
