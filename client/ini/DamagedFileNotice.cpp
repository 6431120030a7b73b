/*
 * Passes word of a damaged file from any thread to one window callback, held in an atomic pointer;
 * until that is set, a notice reaches only the log.
 */
#include "DamagedFileNotice.h"

#include "CDataFileCheck.h"

#include <QCoreApplication>
#include <QDebug>

#include <atomic>

namespace {
std::atomic<DamagedFileWindow> g_window{nullptr};
} // namespace

void SetDamagedFileWindow(DamagedFileWindow window)
{
    g_window.store(window);
}

void ShowDamagedFileNotice(const QString& text)
{
    qWarning().noquote() << text;
    QCoreApplication* app = QCoreApplication::instance();
    const DamagedFileWindow window = g_window.load();
    if (!app || !window)
        return;
    // Queued on the application object's thread, so the lambda keeps its own copy of the text.
    QMetaObject::invokeMethod(
        app, [window, text] { window(text); }, Qt::QueuedConnection);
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
