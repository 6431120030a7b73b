#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// One simulated or real device the host adds by address.
struct HostDevice
{
    QString address;
    int port = 0;
};

// What the host was asked to do, read from its command line (and, for passwords left off it, from
// standard input, one line each).
struct HostOptions
{
    std::vector<HostDevice> devices;
    QString deviceUser = QStringLiteral("admin");
    QString devicePassword;
    QString user = QStringLiteral("admin");
    QString password;
    QString cloudAddress;
    QString cloudUser;
    QString cloudPassword;
    QString workDir;
    int windows = 0;
    int stream = 0;
    int timeoutSeconds = 20;
    int liveSeconds = 0;
    bool scenario = false;
    bool openFirst = false;
};

// Parses the arguments; on a usage error prints it and returns false with `exitCode` set.
bool ParseHostOptions(const QStringList& arguments, HostOptions& options, int& exitCode);
