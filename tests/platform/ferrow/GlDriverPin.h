#pragma once

// Mesa's driver keeps a few bytes for the life of the process, and a driver unloaded before the leak
// check can neither be named in the suppression file nor have its thread-local block scanned (the
// check then fails on the stale block). Kept loaded, both work. Call it before the first GUI
// application object, and again before the last one goes for a driver loaded meanwhile.
void PinGlDrivers();
