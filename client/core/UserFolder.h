#pragma once

#include <QString>

// The logged-in operator's data folder under the data root; empty when the engine names no user whose
// name can be a folder.
QString CurrentUserFolder();
