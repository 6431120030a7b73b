#pragma once

class CGlobalLogic;

// How the program shows the operator what the facade and the data files tell: set at start.

// A damaged data file set aside opens a window; before the first setting is read.
void ShowDamagedFilesInWindows();
// The facade's messages for the operator become toasts.
void ShowFacadeMessagesAsToasts(CGlobalLogic* logic);
