#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

// What the application's own command line hands it: each argument is a file
// (a path, relative to the working directory, or a "file:" URL) or another
// URL (a scheme of two letters or more followed by a colon, when no file of
// that name exists); arguments that start with a dash are options and are
// skipped. When an instance already runs, the files go to it over the
// command-line tool's connection and this process ends. Any thread.
namespace TSApplicationCommandLine {

QList<QUrl> urlsFromArguments(const QStringList &arguments, const QString &workingDirectory);

// Hands the file URLs to the instance that serves the socket; false when
// none answers there (this process is then the first instance). Other URLs
// cannot travel over the connection and are left out.
bool forwardToRunningInstance(const QList<QUrl> &urls, const QString &socketPath);

} // namespace TSApplicationCommandLine
