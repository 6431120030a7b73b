/*
 * Takes over Qt's message handler while a LogCapture lives and collects the lines under a mutex,
 * since any thread may log. The handler is a plain function and finds its object through
 * g_capture, so only one capture can be in use at a time. UnstampedLines() is separate: it checks
 * and strips the stamps of a log file's text.
 */
#include "LogCapture.h"

#include <QLoggingCategory>
#include <QMutexLocker>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {
LogCapture* g_capture = nullptr;
}

LogCapture::LogCapture(const QString& rules)
{
    // Set before the handler is installed, so the first message already finds its object.
    g_capture = this;
    m_previous = qInstallMessageHandler(&LogCapture::Handler);
    if (!rules.isEmpty())
        QLoggingCategory::setFilterRules(rules);
}

LogCapture::~LogCapture()
{
    QLoggingCategory::setFilterRules(QString());
    qInstallMessageHandler(m_previous);
    g_capture = nullptr;
}

QStringList LogCapture::Lines() const
{
    QMutexLocker lock(&m_mutex);
    return m_lines;
}

QStringList LogCapture::Traces() const
{
    QMutexLocker lock(&m_mutex);
    return m_traces;
}

void LogCapture::Handler(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    LogCapture* capture = g_capture;
    if (capture == nullptr)
        return;
    const QString line =
        QString::fromLatin1(context.category ? context.category : "default") + QStringLiteral(": ") + text;
    QMutexLocker lock(&capture->m_mutex);
    capture->m_lines.append(line);
    if (type == QtDebugMsg || type == QtInfoMsg)
        capture->m_traces.append(line);
}

QStringList UnstampedLines(const QByteArray& text)
{
    // Matches 24 characters, as in "2026-02-03 04:05:06.789 ".
    static const QRegularExpression stamp(
        QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3} "));
    const QString all = QString::fromUtf8(text);
    EXPECT_TRUE(all.isEmpty() || all.endsWith(QStringLiteral("\r\n"))) << all.right(80).toStdString();
    QStringList lines;
    for (const QString& line : all.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch match = stamp.match(line);
        EXPECT_TRUE(match.hasMatch()) << line.toStdString();
        // Without a match the captured length is 0, so the line is kept whole beside the failed
        // expectation.
        lines.append(line.mid(match.capturedLength()));
    }
    return lines;
}
