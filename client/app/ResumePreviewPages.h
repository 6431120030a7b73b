#pragma once

#include <QString>

class CKorviMainWidget;

// The saved live view as the pages show it.

// Reads the saved view and switches the main window to each saved page.
void parse_resume_preview(const QString& userFolder, CKorviMainWidget* mainWidget);
// Opens live view page 1 and starts its tour.
void parse_preview_start_tour(CKorviMainWidget* mainWidget);
// At start-up: the same, when the global settings ask for the tour to start by itself.
void auto_start_tour(CKorviMainWidget* mainWidget);
// Keeps which live view pages are in use, with their window counts, for the next save.
void remember_live_pages();
