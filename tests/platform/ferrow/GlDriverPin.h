#pragma once

// Mesa's driver keeps a few bytes for the life of the process and is unloaded before the leak check,
// which then cannot name it. Kept loaded, it can be named in the suppression file. Call it before the
// last GUI application object goes.
void PinGlDrivers();
