/*
 * Holds the fixed lists of tool identifiers and turns the exit status of a check into the mark the
 * window shows. The identifiers are keys shared by the lists, the names and the rows of the page,
 * and they also complete the script names, so a changed one has to change everywhere.
 */
#include "TSIntegrationTools.h"

#include <QHash>

namespace TSIntegrationTools {

QStringList windowTools()
{
    return {QStringLiteral("tsdiff"),    QStringLiteral("git-default"),   QStringLiteral("git-normal"),
            QStringLiteral("jetbrains"), QStringLiteral("androidstudio"), QStringLiteral("pdb"),
            QStringLiteral("lldb"),      QStringLiteral("bzr-diff"),      QStringLiteral("bzr-tsdiff"),
            QStringLiteral("safari")};
}

QStringList scriptCheckedTools()
{
    // The window's other tools are tsdiff, which has a check of its own, and the Git and IDE
    // entries, whose configuration is read directly.
    return {QStringLiteral("lldb"), QStringLiteral("pdb"), QStringLiteral("bzr-diff"), QStringLiteral("bzr-tsdiff"),
            QStringLiteral("safari")};
}

QString prettyNameForTool(const QString &tool)
{
    static const QHash<QString, QString> names{
        {QStringLiteral("lldb"), QStringLiteral("LLDB")},
        {QStringLiteral("pdb"), QStringLiteral("Python Debugger")},
        {QStringLiteral("bzr-diff"), QStringLiteral("Bazaar")},
        {QStringLiteral("bzr-tsdiff"), QStringLiteral("Bazaar")},
        {QStringLiteral("git-default"), QStringLiteral("Git")},
        {QStringLiteral("git-normal"), QStringLiteral("Git")},
        {QStringLiteral("jetbrains"), QStringLiteral("JetBrains IDEs")},
        {QStringLiteral("androidstudio"), QStringLiteral("Android Studio")},
        {QStringLiteral("svn"), QStringLiteral("Subversion")},
        {QStringLiteral("hg"), QStringLiteral("Mercurial")},
        {QStringLiteral("safari"), QStringLiteral("Browser Extension")},
    };
    // An unknown identifier is its own name.
    return names.value(tool, tool);
}

const QSet<QString> &scriptsNotNeedingTSDiff()
{
    static const QSet<QString> tools{QStringLiteral("services"),        QStringLiteral("shortcuts"),
                                     QStringLiteral("share_extension"), QStringLiteral("safari"),
                                     QStringLiteral("alfred"),          QStringLiteral("raycast")};
    return tools;
}

Mark markForCheckStatus(const QString &tool, int status, bool tsdiffInstalled)
{
    // The need for tsdiff is weighed before the two statuses are told apart: without tsdiff, lldb
    // with status 0 is uninstalled, while safari with status 210 is still outdated. Status 209 is
    // reported whether tsdiff is there or not.
    if (status == 0 || status == 210) {
        if (!tsdiffInstalled && !scriptsNotNeedingTSDiff().contains(tool))
            return Mark::Uninstalled;
        return status == 0 ? Mark::Installed : Mark::Outdated;
    }
    return status == 209 ? Mark::MissingSystemRequirements : Mark::Uninstalled;
}

Mark markForTSDiffCheckStatus(int status)
{
    if (status == 0)
        return Mark::Installed;
    // Status 209 has no special meaning here and gives uninstalled.
    return status == 2 || status == 210 ? Mark::Outdated : Mark::Uninstalled;
}

} // namespace TSIntegrationTools
