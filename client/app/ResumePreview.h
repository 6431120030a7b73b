#pragma once

#include <QString>

class CKorviMainWidget;

// The live view of the last shutdown, kept in preview.xml in the user's folder.

// Writes the shown live view pages and their playing windows; a failed write is silent.
void save_resume_preview(const QString& userFolder);
// Switches the main window to each saved page, keeps each page's window count in the global data
// and queues the saved windows: those of devices already logged in start at once, the others as their
// devices connect. A missing or damaged file changes nothing.
void parse_resume_preview(const QString& userFolder, CKorviMainWidget* mainWidget);
// Opens live view page 1 and starts its tour.
void parse_preview_start_tour(CKorviMainWidget* mainWidget);
// At start-up: the same, when the global settings ask for the tour to start by itself.
void auto_start_tour(CKorviMainWidget* mainWidget);
// Keeps which live view pages are in use, with their window counts, for the next save.
void remember_live_pages();
// The logged-in user's folder when that user restores the live view at start, else empty.
QString resume_preview_folder();
