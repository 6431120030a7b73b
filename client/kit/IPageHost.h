#pragma once

class CSearchDeviceThread;
class QWidget;

// What a page may ask of the page manager, the one part of the program that knows every page; the
// program's shell implements it (app/CPageHost).
class IPageHost
{
public:
    static IPageHost& instance();

    // Null for ids without a page in this program; a page is built on its first request.
    virtual QWidget* page(int id) = 0;
    // Asks the operator to restart the program now, keeping the live view for its next start.
    virtual void askRestart() = 0;
    // The program's LAN search; one runs at a time, and a request while one runs starts no second.
    virtual CSearchDeviceThread* searchThread() = 0;
    virtual void startSearch(int timeout, int searchType) = 0;

protected:
    ~IPageHost() = default;
};
