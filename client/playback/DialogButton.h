#pragma once

#include <QToolButton>

// The download dialogs' frame and buttons.
inline constexpr Qt::WindowFlags kDialogFlags = Qt::Dialog | Qt::WindowCloseButtonHint;

inline QToolButton* DialogButton(const QString& text, QSize size, QWidget* parent)
{
    auto* b = new QToolButton(parent);
    b->setObjectName("CommonToolButton");
    b->setText(text);
    b->setFixedSize(size);
    return b;
}
