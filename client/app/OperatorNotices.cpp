/*
 * Plugs the program's message displays into the layers that report trouble: damaged-file texts
 * open a warning box, while the facade's messages and the SQL log manager's trouble notices become
 * toasts.
 */
#include "app/OperatorNotices.h"

#include "core/CGlobalLogic.h"
#include "core/CSqlLogManager.h"
#include "ini/DamagedFileNotice.h"
#include "kit/CMessageBox.h"
#include "kit/FancyMessageBox.h"

#include <QCoreApplication>

namespace {

void ShowDamagedFileWindow(const QString& text)
{
    CMessageBox::warning(nullptr, QCoreApplication::translate("DamagedFileNotice", "Damaged file"), text,
                         QCoreApplication::translate("DamagedFileNotice", "OK"));
}

} // namespace

void ShowDamagedFilesInWindows()
{
    SetDamagedFileWindow(&ShowDamagedFileWindow);
}

void ShowFacadeMessagesAsToasts(CGlobalLogic* logic)
{
    // Connected without a receiver object, so the toast function runs directly in the emitting
    // thread.
    QObject::connect(logic, &CGlobalLogic::operatorMessage, &FancyMessageBox::showMessage);
    CSqlLogManager::SetTroubleNotice(&FancyMessageBox::showMessage);
}
