#pragma once

#include <QToolButton>

// The download dialogs' frame and buttons.
inline constexpr Qt::WindowFlags kDialogFlags = Qt::Dialog | Qt::WindowCloseButtonHint;

inline QToolButton* DialogButton(const QString& text, QSize size, QWidget* parent)
{
    auto* b = new QToolButton(parent);
    b->setObjectName("CommonToolButton");
    b->setText(text);
    // The skin's padding may need more than the size given; the text stays whole.
    b->ensurePolished();
    b->setFixedSize(size.expandedTo(QSize(b->sizeHint().width(), 0)));
    return b;
}
