#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Runs git in a working copy and gives its standard output. Arguments go as a
// list, never through a shell; the caller's GIT_* variables are dropped
// except GIT_CONFIG_GLOBAL and GIT_CONFIG_NOSYSTEM, so that only the
// repository asked for is read. Any thread; blocks until git ends.
struct TSLGitCommandLine
{
    struct Result
    {
        bool succeeded = false;
        QByteArray standardOutput;
        QString errorText;
    };

    static Result run(const QString &workingDirectory, const QStringList &arguments);
};
