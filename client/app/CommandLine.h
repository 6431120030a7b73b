#pragma once

#include <cstdio>
#include <optional>

// The exit code of an argument that is neither Korvi's nor Qt's.
constexpr int kUsageExitCode = 2;

// The options Korvi answers itself before any window exists, so they work without a display:
// "-h"/"--help" and "-v"/"--version" (their text written to out), and any argument that is not one
// of Qt's own options (named with the usage on errors). The exit code when one was answered, else
// nothing: the arguments are Qt's.
std::optional<int> AnswerCommandLine(int argc, char* argv[], std::FILE* out, std::FILE* errors);
