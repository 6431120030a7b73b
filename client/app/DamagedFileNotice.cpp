/*
 * Reports an ini file that was set aside as damaged: SetAsideDamagedSettings runs the check and
 * hands its notice to ShowDamagedFileNotice, which logs the text and queues a warning box for the
 * event loop.
 */
#include "app/DamagedFileNotice.h"

#include "kit/CMessageBox.h"

#include "CDataFileCheck.h"

#include <QCoreApplication>
#include <QDebug>

void ShowDamagedFileNotice(const QString& text)
{
    qWarning().noquote() << text;
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return;
    // Queued, so the box opens from the event loop in the application's thread and not inside the
    // caller; the text is captured by copy because the call has returned by then.
    QMetaObject::invokeMethod(
        app,
        [text] {
            CMessageBox::warning(nullptr, QCoreApplication::translate("DamagedFileNotice", "Damaged file"),
                                 text, QCoreApplication::translate("DamagedFileNotice", "OK"));
        },
        Qt::QueuedConnection);
}

bool SetAsideDamagedSettings(const QString& file)
{
    QString setAsideAs;
    if (!CDataFileCheck::ReadyIni(file, &setAsideAs))
        return false;
    if (!setAsideAs.isEmpty())
        ShowDamagedFileNotice(CDataFileCheck::SetAsideNotice(file, setAsideAs));
    return true;
}
