#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

// Shared by the SQLite stores of the engine.

void WriteErrorLog(const QString& text);
// The line goes to the error log, the text to the host as an application error (kind 7, event 0).
void ReportStoreError(const QString& logLine, const QString& eventText);
// Whether the file reads as a database and each table is either missing or has exactly these columns in
// this order: a file of another program, or one that is not a database, must never be taken for ours.
bool SchemaFits(const QSqlDatabase& db, const std::vector<std::pair<QString, QStringList>>& tables);
// Opens the named SQLite connection on the file; a failure is reported with the driver's text, in the
// error log after the prefix.
QSqlDatabase OpenStoreDatabase(const QString& connection, const QString& path, const QString& failurePrefix);
