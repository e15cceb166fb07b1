/*
 * Writes the few /proc files of one process into a temporary folder and hands out a process
 * information object pointed at that folder instead of the real /proc.
 */
#pragma once

#include "VLProcessInformation.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// A process under a /proc of the test's own making: a git with the given
// command line, environment and current folder.
class TSFakeProcess
{
public:
    TSFakeProcess(const QStringList &arguments, const QStringList &environment, const QString &currentDirectory)
    {
        const QString process = m_root.filePath("4242");
        QDir().mkpath(process);
        write(m_root.filePath("stat"), "btime 1700000000\n");
        write(process + "/stat", "4242 (git) S 1 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 100\n");
        // Each string gets a terminating NUL, the last included, as the kernel writes them: git
        // and diff become git\0diff\0.
        write(process + "/cmdline", (arguments.join(QChar(0)) + QChar(0)).toUtf8());
        write(process + "/environ", (environment.join(QChar(0)) + QChar(0)).toUtf8());
        if (!currentDirectory.isEmpty())
            QFile::link(currentDirectory, process + "/cwd");
    }
    std::shared_ptr<VLProcessInformation> information() const
    {
        return std::make_shared<VLProcessInformation>(4242, m_root.path());
    }

private:
    static void write(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        // ASSERT_TRUE returns from its function on failure, so it needs a void one and could not
        // stand in the constructor.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QTemporaryDir m_root;
};
