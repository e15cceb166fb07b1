#pragma once

#include <QProcessEnvironment>
#include <QString>

#include <optional>

// The environment every external tool is started with (git, terminals,
// editors): the application's own, with the search path the user's login
// shell sets up (a desktop session's PATH often lacks the folders a shell
// profile adds) followed by ":/usr/local/bin:$HOME/.local/bin", and without a
// calling git's variables. Any thread; the first call of TSL_resolvedUserPATH
// waits for the shell, at most 3 seconds (a shell that never exits is killed).

// The login shell's PATH, worked out once per process; none when no shell
// ran or it did not answer in time.
std::optional<QString> TSL_resolvedUserPATH();
QProcessEnvironment TSL_defaultTessellariumTaskLaunchEnvironment();

// The steps of the above, for tests: the shell's answer made into a PATH
// (a list printed with blanks becomes one with colons), and the environment
// made from a base environment and a login-shell PATH.
QString TSL_userPATHFromShellOutput(const QByteArray &output);
// The PATH the shell prints as a login shell; none when it does not finish in
// time (it is killed then) or does not end normally.
std::optional<QString> TSL_userPATHFromLoginShell(const QString &shell, int timeoutMilliseconds);
QProcessEnvironment TSL_taskLaunchEnvironment(const QProcessEnvironment &base, const std::optional<QString> &userPATH);
