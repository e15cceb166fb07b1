#pragma once

#include <QList>
#include <QString>

// The tools the integration window does not check or configure itself:
// the lines that make each one call tsdiff, shown for the user to add to
// the file named (a path under "~/"). Reentrant.
struct TSIntegrationConfigurationLines
{
    QString tool;
    QString file;
    QString lines;

    // Mercurial (extdiff's "hg tsdiff" and merges) and Subversion (its diff
    // and merge helpers), in the window's order.
    static const QList<TSIntegrationConfigurationLines> &uncheckedTools();
};
