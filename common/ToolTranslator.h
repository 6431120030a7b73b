#pragma once

#include <QString>

class QTranslator;

// Loads the tool's translation for the language of the global config.ini ("Local/Language") from
// translations/<tool>/ and installs it; a missing file leaves the English texts.
void InstallToolTranslator(QTranslator* translator, const QString& tool);
