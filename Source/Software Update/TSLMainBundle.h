#pragma once

#include <QString>

// The running program's names and versions, as the update code reads them.
struct TSLMainBundle
{
    // The executable name.
    QString appName;
    // The short version string ("4.1").
    QString appVersion;
    // The build number ("312").
    QString buildNumber;
    // The commit the program was built from; empty when the build did not know it.
    QString revisionHash = {};

    // This build's values.
    static TSLMainBundle current();
};
