#pragma once

#include <QMenu>

// The popup of the grid tool bar's voice button.
class CVoiceControl : public QMenu
{
    Q_OBJECT
public:
    CVoiceControl();
};
