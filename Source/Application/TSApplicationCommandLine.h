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
// command-line tool's connection and this process ends once they are shown
// (status 0) or failed (status 1). Any thread.
namespace TSApplicationCommandLine {

QList<QUrl> urlsFromArguments(const QStringList &arguments, const QString &workingDirectory);

// The arguments after the program's name, as the application will see them;
// callable before the application object exists.
QStringList argumentsOf(int argc, char **argv);

// Starts reading the text files of a comparison or a merge (three at most),
// so that they are decoded while the application starts up and opens its
// window; readings nobody takes are dropped after ReadAheadLifetime.
void readAheadTextFiles(const QList<QUrl> &urls);
inline constexpr int ReadAheadLifetimeMilliseconds = 60000;

// What became of files handed to the instance that serves the socket.
struct HandOver
{
    enum Outcome {
        NoRunningInstance, // nobody serves the socket: this process is the first instance
        Shown, // a document of the running instance shows them
        Failed, // the running instance could not show them all; the error says why
    };
    Outcome outcome = NoRunningInstance;
    QString error;
};

// Hands the file URLs to the instance that serves the socket (the same user's,
// in the same runtime folder) and waits until it has made their document
// and read its files, or, for folders, until it has made the document.
// Other URLs cannot travel over the connection and are left out. An instance
// that ends while it is asked is waited for, so that this process can take
// its place.
HandOver handOverToRunningInstance(const QList<QUrl> &urls, const QString &socketPath);

// Hands the URLs that are not files to the instance that owns the bus name,
// through the desktop's Open request on its object, and takes them out of
// the list; the list stays as it is when no other process owns the name
// (this one is then the first instance) or the request fails.
void handOverOtherURLsToRunningInstance(QList<QUrl> &urls, const QString &busName, const QString &objectPath);

// "--launcher-action=NAME": one of the desktop entry's actions for launchers
// that start the program rather than call the running one over the bus.
inline const QString LauncherActionOption = QStringLiteral("--launcher-action=");
// The action the arguments name; empty without one.
QString launcherActionFromArguments(const QStringList &arguments);
// "--debug": the application runs in debug mode (TSApplicationController::setDebugMode).
inline const QString DebugModeOption = QStringLiteral("--debug");
bool debugModeFromArguments(const QStringList &arguments);
// The bus starts the application with this argument to hand it a request:
// the request decides which window opens.
inline const QString BusActivationArgument = QStringLiteral("--gapplication-service");
bool busActivationFromArguments(const QStringList &arguments);
// Whether the tool started this process: the value of its environment
// variable is exactly the integer 1 (blanks around it allowed).
bool launchedFromTSDiffValue(const QString &value);
// Runs the action in the instance that owns the bus name (ActivateAction);
// false when no other process owns it or the request fails.
bool handOverLauncherActionToRunningInstance(const QString &action, const QString &busName, const QString &objectPath);
// Brings the instance that owns the bus name forward, as a launcher's click
// does (Activate): its front window, or its welcome window when none is open;
// false when no other process owns the name or the request fails.
bool activateRunningInstance(const QString &busName, const QString &objectPath);

} // namespace TSApplicationCommandLine
