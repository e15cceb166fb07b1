/*
 * Hands the path of the application's own tsdiff to the check script as its single argument, and
 * picks the two prefixed lines out of the output.
 */
#include "TSCheckTSDiffOperation.h"

TSCheckTSDiffOperation::TSCheckTSDiffOperation(const QString &scriptPath, const QString &applicationToolPath)
    : TSRunScriptOperation(scriptPath)
{
    setArguments({applicationToolPath});
    setToolName(QStringLiteral("tsdiff"));
}

TSCheckTSDiffOperation::Report TSCheckTSDiffOperation::parseOutput(const QString &output)
{
    static const QString pathPrefix = QStringLiteral("tsdiff path: ");
    static const QString targetPrefix = QStringLiteral("tsdiff target: ");
    Report report;
    // Lines with neither prefix are skipped; a field whose line does not appear stays a null
    // string.
    for (const QString &line : output.split(u'\n')) {
        if (line.startsWith(pathPrefix))
            report.path = line.mid(pathPrefix.size());
        else if (line.startsWith(targetPrefix))
            report.target = line.mid(targetPrefix.size());
    }
    return report;
}
