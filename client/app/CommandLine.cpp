#include "app/CommandLine.h"

#include "core/CAppVersionInfo.h"

#include <cstring>

namespace {

constexpr const char* kUsage =
    "Usage: %s [options]\n"
    "The desktop client for video surveillance devices: live view, playback, recording, device\n"
    "configuration and alarms.\n"
    "\n"
    "Options:\n"
    "  -h, --help     Show this help and exit.\n"
    "  -v, --version  Show the version and exit.\n"
    "Qt's own options (such as -platform or -style) are passed on to Qt.\n"
    "\n"
    "Environment:\n"
    "  KORVI_HOME        The data folder: settings, stores, pictures, recordings and logs.\n"
    "                    Without it: $XDG_DATA_HOME/Korvi (by default ~/.local/share/Korvi), or the\n"
    "                    program's folder when a file named \"portable\" is there.\n"
    "  QT_LOGGING_RULES  Turns traces up, e.g. \"korvi.*.debug=true\" or "
    "\"korvi.engine.login.debug=true\".\n";

bool Is(const char* arg, const char* shortName, const char* longName)
{
    return std::strcmp(arg, shortName) == 0 || std::strcmp(arg, longName) == 0;
}

} // namespace

std::optional<int> AnswerCommandLine(int argc, char* argv[], std::FILE* out)
{
    for (int i = 1; i < argc; ++i) {
        if (Is(argv[i], "-h", "--help")) {
            const char* slash = std::strrchr(argv[0], '/');
            std::fprintf(out, kUsage, slash ? slash + 1 : argv[0]);
            return 0;
        }
        if (Is(argv[i], "-v", "--version")) {
            const VersionInfo info =
                CAppVersionInfo::ReadVersionFile(CAppVersionInfo::VersionFilePath(), QStringLiteral("info"));
            const QString date = info.releaseDateTime.isValid()
                                     ? info.releaseDateTime.toString(QStringLiteral(" (yyyy-MM-dd)"))
                                     : QString();
            const QString name = info.strAppName.isEmpty() ? QStringLiteral("Korvi") : info.strAppName;
            const QString version =
                info.version.isEmpty() ? QStringLiteral("(unknown version)") : info.version;
            std::fprintf(out, "%s %s%s\n", qPrintable(name), qPrintable(version), qPrintable(date));
            return 0;
        }
    }
    return std::nullopt;
}
