/*
 * Sets KORVI_HOME to the test's temporary folder and clears it afterwards; errorLog() joins the
 * files of its ErrorLog folder in name order and gives an empty text when there are none.
 */
#include "TempHome.h"

#include <QDir>
#include <QFile>

#include <cstdlib>

void TempHome::SetUp()
{
    ASSERT_TRUE(m_dir.isValid());
    ::setenv("KORVI_HOME", m_dir.path().toUtf8().constData(), 1);
}

void TempHome::TearDown()
{
    ::unsetenv("KORVI_HOME");
}

QString TempHome::errorLog() const
{
    QString text;
    const QDir dir(home() + QStringLiteral("/ErrorLog"));
    for (const QString& name : dir.entryList(QDir::Files, QDir::Name)) {
        QFile file(dir.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            text += QString::fromLocal8Bit(file.readAll());
    }
    return text;
}
