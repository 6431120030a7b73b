#pragma once

#include <functional>

// The desktop program from start to end: start-up, login, main window, event loop and shutdown. A
// restart asked for with exit code 799 starts the program again once it has shut down. The hook runs
// right after the application object exists (the operator session uses it).
int KorviMain(int argc, char* argv[], const std::function<void()>& started = {});
