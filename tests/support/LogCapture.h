#pragma once

#include <QMutex>
#include <QString>
#include <QStringList>
#include <QtGlobal>

// Collects what the program logs while it lives, each line as "<category>: <text>". With rules it also
// turns categories up (QLoggingCategory rules, e.g. "korvi.engine.ping.debug=true"); without, it sees what
// the defaults let through.
class LogCapture
{
public:
    explicit LogCapture(const QString& rules = QString());
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    QStringList Lines() const;
    // Only the debug and info lines: those a program quiet by default lets through by mistake.
    QStringList Traces() const;

private:
    static void Handler(QtMsgType type, const QMessageLogContext& context, const QString& text);

    mutable QMutex m_mutex;
    QStringList m_lines;
    QStringList m_traces;
    QtMessageHandler m_previous = nullptr;
};

// The lines of a time-stamped log file ("yyyy-MM-dd hh:mm:ss.zzz " before each, CR LF after) without
// their stamps; a line without its stamp or its CR LF fails the calling test.
QStringList UnstampedLines(const QByteArray& text);
