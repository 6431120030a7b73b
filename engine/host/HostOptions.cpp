/*
 * Turns the command line, and standard input for passwords left off it, into a checked
 * HostOptions. Parsing runs in stages: syntax and help first, then devices and counts, then the
 * rules that tie options together, and passwords last. Each stage relies on the one before, since
 * the device list sets the default window count, the run mode and which passwords are needed. Any
 * failure prints the reason with the usage and ends the parse, possibly leaving the options partly
 * filled.
 */
#include "HostOptions.h"

#include <QCommandLineParser>
#include <QTextStream>

#include <cstdio>

namespace {

constexpr int kMaxWindows = 256;
constexpr int kMaxTimeoutSeconds = 600;

// Fills the device even when it returns false, so the caller must drop it on failure.
bool ParseDevice(const QString& text, HostDevice& device)
{
    // Splitting at the last colon keeps colons inside the address: "::1:80" gives address "::1"
    // and port 80. Testing for zero as well as -1 rejects an empty address along with a missing
    // colon.
    const qsizetype colon = text.lastIndexOf(QLatin1Char(':'));
    if (colon <= 0)
        return false;
    bool ok = false;
    device.address = text.left(colon);
    device.port = text.mid(colon + 1).toInt(&ok);
    // An empty or non-numeric port clears ok; the accepted range is 1 to 65535.
    return ok && device.port > 0 && device.port < 65536;
}

// An absent option counts as success and leaves the output untouched, so the value already there
// serves as the default. Both bounds are inclusive, and the output changes only after the value
// has passed.
bool ParseCount(const QCommandLineParser& parser, const QString& name, int low, int high, int& out)
{
    if (!parser.isSet(name))
        return true;
    bool ok = false;
    const int value = parser.value(name).toInt(&ok);
    if (!ok || value < low || value > high)
        return false;
    out = value;
    return true;
}

// Secrets stay off the command line unless the caller puts them there: a password not given as an
// option is the next line of standard input.
QString Secret(const QCommandLineParser& parser, const QString& name, QTextStream& in)
{
    // An option given with an empty value still counts as set, so it takes no line from standard
    // input.
    if (parser.isSet(name))
        return parser.value(name);
    // Input that has run out gives an empty password, not an error.
    return in.atEnd() ? QString() : in.readLine();
}

} // namespace

bool ParseHostOptions(const QStringList& arguments, HostOptions& options, int& exitCode)
{
    QCommandLineParser parser;
    // The password order promised here must match the order of the Secret calls at the end of
    // ParseHostOptions.
    parser.setApplicationDescription(
        QStringLiteral("Drives the engine through its exported interface and prints every event it reports.\n"
                       "Passwords not given as options are read from standard input, one line each, in "
                       "this order: the user's, the cloud account's, the devices'."));
    parser.addHelpOption();
    parser.addOptions({
        {QStringLiteral("device"), QStringLiteral("Adds the device at ADDRESS:PORT (repeatable)."),
         QStringLiteral("address:port")},
        {QStringLiteral("device-user"), QStringLiteral("Account on the devices (default admin)."),
         QStringLiteral("name")},
        {QStringLiteral("device-password"), QStringLiteral("Password of that account."),
         QStringLiteral("password")},
        {QStringLiteral("user"), QStringLiteral("Local user to log in (default admin)."),
         QStringLiteral("name")},
        {QStringLiteral("password"), QStringLiteral("The local user's password."),
         QStringLiteral("password")},
        {QStringLiteral("cloud"), QStringLiteral("Cloud account server address; logs the account in first."),
         QStringLiteral("address")},
        {QStringLiteral("cloud-user"), QStringLiteral("Cloud account name."), QStringLiteral("name")},
        {QStringLiteral("cloud-password"), QStringLiteral("Cloud account password."),
         QStringLiteral("password")},
        {QStringLiteral("windows"), QStringLiteral("Live windows to open (default one per device)."),
         QStringLiteral("n")},
        {QStringLiteral("stream"), QStringLiteral("Stream of the live windows: 0 main, 1 sub."),
         QStringLiteral("n")},
        {QStringLiteral("scenario"),
         QStringLiteral("Runs the whole operator path (the default when devices are given).")},
        {QStringLiteral("live-only"),
         QStringLiteral("Only opens the live windows, keeps them for --live-seconds, and closes them.")},
        {QStringLiteral("open-first"),
         QStringLiteral("Opens the live windows right after adding the devices, before they connect.")},
        {QStringLiteral("live-seconds"), QStringLiteral("How long the live windows stay open."),
         QStringLiteral("s")},
        {QStringLiteral("timeout"), QStringLiteral("Longest wait for any one answer (default 20)."),
         QStringLiteral("s")},
        {QStringLiteral("work-dir"),
         QStringLiteral("Folder for recordings, pictures, downloads and the firmware file."),
         QStringLiteral("folder")},
    });

    // Always returns false, so each check can report and leave in one statement. Exit code 2 keeps
    // usage errors apart from the 1 that main returns for failed steps.
    auto fail = [&](const QString& message) {
        std::fprintf(stderr, "olvar_host: %s\n\n%s", qPrintable(message), qPrintable(parser.helpText()));
        exitCode = 2;
        return false;
    };
    // QCommandLineParser::process would exit the program by itself on an error or on help; parse
    // leaves both to the code below.
    if (!parser.parse(arguments))
        return fail(parser.errorText());
    // Help also returns false, but with exit code 0: the caller has to stop although nothing went
    // wrong.
    if (parser.isSet(QStringLiteral("help"))) {
        std::printf("%s", qPrintable(parser.helpText()));
        exitCode = 0;
        return false;
    }
    if (!parser.positionalArguments().isEmpty())
        return fail(QStringLiteral("unexpected argument %1").arg(parser.positionalArguments().first()));
    for (const QString& text : parser.values(QStringLiteral("device"))) {
        HostDevice device;
        if (!ParseDevice(text, device))
            return fail(QStringLiteral("bad device %1 (ADDRESS:PORT)").arg(text));
        options.devices.push_back(device);
    }
    // One window per device is the default and has to be set before the counts are parsed, because
    // ParseCount overwrites it only when the option is given. Three devices without --windows give
    // 3.
    options.windows = int(options.devices.size());
    if (!ParseCount(parser, QStringLiteral("windows"), 0, kMaxWindows, options.windows) ||
        !ParseCount(parser, QStringLiteral("stream"), 0, 1, options.stream) ||
        !ParseCount(parser, QStringLiteral("timeout"), 1, kMaxTimeoutSeconds, options.timeoutSeconds) ||
        !ParseCount(parser, QStringLiteral("live-seconds"), 0, kMaxTimeoutSeconds, options.liveSeconds))
        return fail(QStringLiteral("a count is out of range"));
    if (options.windows > 0 && options.devices.empty())
        return fail(QStringLiteral("windows need devices"));
    const bool liveOnly = parser.isSet(QStringLiteral("live-only"));
    options.openFirst = parser.isSet(QStringLiteral("open-first"));
    // Giving devices is enough to select the scenario, but --live-only wins even over an explicit
    // --scenario.
    options.scenario = !liveOnly && (parser.isSet(QStringLiteral("scenario")) || !options.devices.empty());
    if (options.scenario && options.devices.empty())
        return fail(QStringLiteral("the scenario needs at least one device"));
    // The scenario gets at least one window, so --windows 0 becomes 1 here; with --live-only the
    // zero stands.
    if (options.scenario && options.windows == 0)
        options.windows = 1;
    // Read only when set, because an absent option's empty value would replace the default name.
    if (parser.isSet(QStringLiteral("user")))
        options.user = parser.value(QStringLiteral("user"));
    if (parser.isSet(QStringLiteral("device-user")))
        options.deviceUser = parser.value(QStringLiteral("device-user"));
    options.cloudAddress = parser.value(QStringLiteral("cloud"));
    options.cloudUser = parser.value(QStringLiteral("cloud-user"));
    if (!options.cloudAddress.isEmpty() && options.cloudUser.isEmpty())
        return fail(QStringLiteral("--cloud needs --cloud-user"));
    options.workDir = parser.value(QStringLiteral("work-dir"));

    // A single stream serves all the passwords, because QTextStream reads ahead and a second one
    // could miss lines already buffered. Reading starts after the checks, so a bad command line
    // fails without waiting for input.
    QTextStream in(stdin);
    // A password that is not needed takes no line. With a device, a cloud address and
    // --cloud-password given, the first line is the user's password and the second the devices';
    // without devices, the first line can only be the cloud account's.
    if (!options.devices.empty())
        options.password = Secret(parser, QStringLiteral("password"), in);
    if (!options.cloudAddress.isEmpty())
        options.cloudPassword = Secret(parser, QStringLiteral("cloud-password"), in);
    if (!options.devices.empty())
        options.devicePassword = Secret(parser, QStringLiteral("device-password"), in);
    return true;
}
