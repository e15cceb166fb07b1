#pragma once

#include <QList>
#include <QString>

// The editor check's report in Markdown: a heading with the date, the
// machine and the program's version, then one table row per editor. Every
// missing value is a single space. Any thread.
struct TextEditorDebugReportRow
{
    QString name;
    QString path;
    QString state;
    QString error;
    QString version;
    QString toolPath;
};

QString textEditorDebugReport(const QList<TextEditorDebugReportRow> &rows, const QString &date, const QString &machine,
                              const QString &version, const QString &build);
