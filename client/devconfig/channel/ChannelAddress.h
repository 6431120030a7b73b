#pragma once

#include <OlvarClient.h>
#include <OlvarConfigTypes.h>

#include <QString>

// A stored address as dotted text, its bytes in stored order.
QString AddressText(const Olvar_IPAddress& address);
// Dotted text split at its dots: the low byte of each number, first number first; a missing or
// unreadable number gives 0.
Olvar_IPAddress AddressOfText(const QString& text);
