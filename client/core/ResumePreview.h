#pragma once

#include <QString>

#include <functional>

// The live view of the last shutdown, kept in preview.xml in the user's folder.

// Writes the shown live view pages and their playing windows; a failed write is silent.
void save_resume_preview(const QString& userFolder);
// Keeps each saved page's window count in the global data and queues the saved windows: those of
// devices already logged in start at once, the others as their devices connect. showPage opens each
// saved page before its windows are queued. A missing or damaged file changes nothing.
void read_resume_preview(const QString& userFolder, const std::function<void(int page, int count)>& showPage);
// The logged-in user's folder when that user restores the live view at start, else empty.
QString resume_preview_folder();
