#pragma once

#include "GitToolScreenFixture.h"

#include <QProcess>

#include <csignal>

// A git difftool run and the application it started, both ended after the test.
class DifftoolRunScreenFixture : public GitToolScreenFixture
{
protected:
    void TearDown() override
    {
        m_difftool.kill();
        m_difftool.waitForFinished();
        if (processExists(m_applicationPID)) {
            ::kill(pid_t(m_applicationPID), SIGTERM);
            EXPECT_TRUE(waitUntil([&] { return !processExists(m_applicationPID); }, 20000)) << "the application did not quit";
        }
    }

    QProcess m_difftool;
    qint64 m_applicationPID = 0;
};
