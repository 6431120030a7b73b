#pragma once

#include <QString>

// Where the system keeps its data and finds its read-only resources.
class CKorviPaths
{
public:
    // KORVI_HOME when set; else the program's folder when a file named "portable" marks it; else
    // $XDG_DATA_HOME/Korvi (~/.local/share/Korvi by default). Created when missing.
    static QString DataRoot();
    // The same choice from the given environment, without creating anything.
    static QString ChooseDataRoot(const QString& korviHome, const QString& programDir,
                                  const QString& xdgDataHome, const QString& home);
    static QString ProgramDir();
    // A read-only resource: beside the program first, then under the data root.
    static QString ResourcePath(const QString& relative);

    // A user or account name that may become a folder: refuses '/', '\', "..", control characters
    // and the empty name.
    static bool IsSafeName(const QString& name);
    // Any other text that becomes a file name: the unsafe characters become '_'.
    static QString SafeFileName(const QString& text);
};
