#pragma once

#include <cstdio>
#include <optional>

// The options Korvi answers itself before any window exists, so they work without a display:
// "-h"/"--help" and "-v"/"--version". Every other argument is left to Qt. The exit code when one was
// answered (its text written to out), else nothing.
std::optional<int> AnswerCommandLine(int argc, char* argv[], std::FILE* out);
