#pragma once

#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Points KORVI_HOME at a fresh folder for the life of one test, so no test sees another's data.
class TempHome : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    QString home() const { return m_dir.path(); }
    // Everything the engine's error log has written so far under this home.
    QString errorLog() const;

private:
    QTemporaryDir m_dir;
};
