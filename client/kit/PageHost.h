#pragma once

class CSearchDeviceThread;
class QWidget;

// What a page may ask of the page manager, the one part of the program that knows every page.
namespace PageHost {

// Null for ids without a page in this program; a page is built on its first request.
QWidget* page(int id);
// Keeps which live view pages are in use, with their window counts, for the next save of the view.
void rememberLivePages();
// Asks the operator to restart the program now, keeping the live view for its next start.
void askRestart();
// The program's LAN search; one runs at a time, and a request while one runs starts no second.
CSearchDeviceThread* searchThread();
void startSearch(int timeout, int searchType);

} // namespace PageHost
