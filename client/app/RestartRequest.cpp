/*
 * Asks the operator for a restart and, on yes, saves the live view and ends the event loop with
 * the code that start-up answers with a new start.
 */
#include "app/RestartRequest.h"

#include "app/ResumePreviewPages.h"
#include "core/ResumePreview.h"
#include "kit/CMessageBox.h"

#include <QApplication>

void AskToRestart()
{
    const auto text = [](const char* source) {
        return QCoreApplication::translate("RestartRequest", source);
    };
    if (CMessageBox::question(QApplication::activeWindow(), text("Prompt"), text("Restart the program now?"),
                              text("Yes"), text("No")) != 0)
        return;
    // Refreshes the remembered pages and window counts first, since the save works from them.
    remember_live_pages();
    const QString folder = resume_preview_folder();
    if (!folder.isEmpty())
        save_resume_preview(folder);
    QApplication::exit(kRestartExitCode);
}
