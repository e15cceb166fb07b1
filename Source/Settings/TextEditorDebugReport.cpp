/*
 * Assembles the report as one string: heading lines, the table's header, the rows in list order,
 * and a blank line at the end.
 */
#include "TextEditorDebugReport.h"

QString textEditorDebugReport(const QList<TextEditorDebugReportRow> &rows, const QString &date, const QString &machine,
                              const QString &version, const QString &build)
{
    const auto orSpace = [](const QString &value) { return value.isEmpty() ? QStringLiteral(" ") : value; };
    QString report = QStringLiteral("### Text Editing Apps\n\n* Date: ") + date;
    report += QStringLiteral("\n* Machine: ") + machine;
    report += QStringLiteral("\n* Tessellarium Version: %1 (%2)").arg(version, build);
    report += QStringLiteral("\n\n\n| App | Path | State | Error | Version | Tool Path |\n| ----| "
                             "-----|-------|-------|---------|-----------|");
    for (const TextEditorDebugReportRow &row : rows) {
        // One arg() call with all six values replaces the markers in a single pass, so a value
        // that itself contains "%1" is not filled in again by a later one.
        report += QStringLiteral("\n| %1 | %2 | %3 | %4 | %5 | %6 |")
                      .arg(row.name, orSpace(row.path), row.state, orSpace(row.error), orSpace(row.version),
                           orSpace(row.toolPath));
    }
    report += QStringLiteral("\n\n");
    return report;
}
