#include "TempHome.h"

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
