#pragma once

#include <QString>

class CKorviMainWidget;

// The live view of the last shutdown, kept in preview.xml in the user's folder.

// Writes the shown live view pages and their playing windows; a failed write is silent.
void save_resume_preview(const QString& userFolder);
// Switches the main window to each saved page, keeps each page's window count in the global data
// and queues the saved windows, which start as their devices connect. A missing or damaged file
// changes nothing.
void parse_resume_preview(const QString& userFolder, CKorviMainWidget* mainWidget);
