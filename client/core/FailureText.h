#pragma once

#include <QString>

// The failure with the engine's reason for it, when the engine's code names one.
QString FailureText(const QString& failure, int code);
