#include "TSIntegrationConfigurationLines.h"

// Mercurial deletes its snapshot folders once the command returns, so
// tsdiff waits for the comparison to close; its merge copies are marked
// as snapshots for the same reason. Neither caller hands anything over on
// standard input. Subversion calls its helpers with fixed argument lists
// of its own, which tsdiff recognises.
const QList<TSIntegrationConfigurationLines> &TSIntegrationConfigurationLines::uncheckedTools()
{
    static const QList<TSIntegrationConfigurationLines> tools{
        {QStringLiteral("hg"), QStringLiteral("~/.hgrc"),
         QStringLiteral(
             "[extensions]\n"
             "extdiff =\n"
             "\n"
             "[extdiff]\n"
             "cmd.tsdiff = tsdiff\n"
             "opts.tsdiff = --no-stdin --wait\n"
             "\n"
             "[merge-tools]\n"
             "tsdiff.args = --no-stdin --merge --output $output --base $base -- $local --snapshot $other --snapshot\n"
             "\n"
             "[ui]\n"
             "merge = tsdiff\n")},
        {QStringLiteral("svn"), QStringLiteral("~/.subversion/config"),
         QStringLiteral("[helpers]\n"
                        "diff-cmd = tsdiff\n"
                        "merge-tool-cmd = tsdiff\n")},
    };
    return tools;
}
