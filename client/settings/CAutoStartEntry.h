#pragma once

#include <QString>

// Start at log-on through the desktop's autostart folder: one entry named after the application that
// runs this program. Loading recognises exactly what enabling writes.
class CAutoStartEntry
{
public:
    CAutoStartEntry() = delete;

    // $XDG_CONFIG_HOME/autostart/<application name>.desktop, ~/.config when the variable is unset.
    static QString entryPath();
    // Whether the entry exists and starts this very program.
    static bool isEnabled();
    // Writes or removes the entry; false when the file could not be written or removed.
    static bool setEnabled(bool enable);
    // The Exec line's value that starts this program.
    static QString execValue();
};
