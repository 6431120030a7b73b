/*
 * Frames a dialog by handing its press, paint and resize events to shared helpers first and then
 * to QDialog; a press the helper takes stops there, and each resize cuts the rounded mask anew.
 */
#include "kit/CBoxDialog.h"

#include "ini/CMainIni.h"
#include "kit/BoxDialogPainter.h"
#include "kit/RoundedMask.h"

#include <QMouseEvent>

CBoxDialog::CBoxDialog(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags) {}

void CBoxDialog::mousePressEvent(QMouseEvent* event)
{
    if (!moveByFreeSpot(this, event))
        QDialog::mousePressEvent(event);
}

void CBoxDialog::paintEvent(QPaintEvent* event)
{
    paintBoxDialogTitle(this);
    QDialog::paintEvent(event);
}

void CBoxDialog::resizeEvent(QResizeEvent* event)
{
    setMask(roundedMask(size(), CMainIni::currentBoxDialogTitleArcR()));
    QDialog::resizeEvent(event);
}
