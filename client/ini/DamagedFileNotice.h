#pragma once

#include <QString>

// Shows the notice to the operator; the program sets it once at start, before any file is read.
using DamagedFileWindow = void (*)(const QString& text);
void SetDamagedFileWindow(DamagedFileWindow window);

// Tells the operator in a window that a damaged data file was set aside (the text names both paths).
// Any thread; the window opens from the GUI thread's event loop, never inside the caller.
void ShowDamagedFileNotice(const QString& text);

// Sets a damaged settings file aside before anything reads it and tells the operator; false when it is
// damaged and could not be moved.
bool SetAsideDamagedSettings(const QString& file);
