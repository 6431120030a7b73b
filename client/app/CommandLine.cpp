/*
 * Answers help, version and unknown options from the raw arguments. A first pass looks for help or
 * version anywhere on the line; a second steps over Qt's options and stops at the first argument
 * that is not one. If both passes find nothing to answer, the arguments are left for Qt unchanged.
 */
#include "app/CommandLine.h"

#include "core/CAppVersionInfo.h"

#include <cstring>

namespace {

// Used as a printf format: its one %s takes the program name, and a literal percent sign added
// here must be doubled.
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

// Qt's own options, which QApplication takes out of the arguments; those of the first list take the
// next argument as their value, or one given as "-option=value".
constexpr const char* kQtValueOptions[] = {"platform",
                                           "platformpluginpath",
                                           "platformtheme",
                                           "plugin",
                                           "qwindowgeometry",
                                           "qwindowicon",
                                           "qwindowtitle",
                                           "qwindowscreen",
                                           "session",
                                           "style",
                                           "stylesheet",
                                           "display",
                                           "geometry",
                                           "title",
                                           "name",
                                           "dialogs",
                                           "qmljsdebugger",
                                           "qwindowlocale"};
constexpr const char* kQtFlagOptions[] = {"reverse", "widgetcount", "nograb",
                                          "dograb",  "sync",        "testability"};

// How many arguments from argv[i] on are one of Qt's options; 0 for none.
int QtOption(int i, int argc, char* argv[])
{
    const char* arg = argv[i];
    if (arg[0] != '-')
        return 0;
    // One or two leading dashes are accepted, so "-style" and "--style" give the same name.
    const char* name = arg[1] == '-' ? arg + 2 : arg + 1;
    const char* equals = std::strchr(name, '=');
    const std::size_t length = equals != nullptr ? std::size_t(equals - name) : std::strlen(name);
    // Comparing the length as well rules out prefixes: "styles" does not match "style", and
    // "style=x" is compared by its first five characters.
    const auto named = [&](const char* option) {
        return std::strlen(option) == length && std::strncmp(name, option, length) == 0;
    };
    for (const char* option : kQtValueOptions) {
        if (named(option))
            return equals != nullptr || i + 1 >= argc ? 1 : 2;
    }
    for (const char* option : kQtFlagOptions) {
        // Flags take no value, so "-sync=1" is not recognized and ends as an unknown option.
        if (named(option) && equals == nullptr)
            return 1;
    }
    return 0;
}

const char* ProgramName(const char* path)
{
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

} // namespace

std::optional<int> AnswerCommandLine(int argc, char* argv[], std::FILE* out, std::FILE* errors)
{
    // Runs before the check for unknown options, so "--bogus -h" still prints the help and returns
    // 0.
    for (int i = 1; i < argc; ++i) {
        if (Is(argv[i], "-h", "--help")) {
            std::fprintf(out, kUsage, ProgramName(argv[0]));
            return 0;
        }
        if (Is(argv[i], "-v", "--version")) {
            const VersionInfo info =
                CAppVersionInfo::ReadVersionFile(CAppVersionInfo::VersionFilePath(), QStringLiteral("info"));
            // The space and brackets are part of the date format, so without a valid date nothing
            // stray follows the version.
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
    // Steps by the number of arguments taken, so an option's value is not itself tested as an
    // option. A plain word in any other place counts as unknown.
    for (int i = 1; i < argc;) {
        const int taken = QtOption(i, argc, argv);
        if (taken == 0) {
            std::fprintf(errors, "%s: unknown option '%s'\n", ProgramName(argv[0]), argv[i]);
            std::fprintf(errors, kUsage, ProgramName(argv[0]));
            return kUsageExitCode;
        }
        i += taken;
    }
    return std::nullopt;
}
