#pragma once

// Exit code of the event loop that makes start-up run the program again once it has shut down.
inline constexpr int kRestartExitCode = 799;

// Asks the operator whether to restart now; on yes the live view is kept for the next start and the
// event loop ends with kRestartExitCode.
void AskToRestart();
