#pragma once

#include "TSLHelperApp.h"
#include "TextEditorDebugReport.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

class QDialog;
class QPushButton;
class QTableWidget;
class TSLTextEditorHelper;

// The editor check ("Supported Editor Apps"): one row per editor of the
// helper's list with where it is installed, the check's state (a link to the
// check's error where there is one), its package version and the launcher the
// helper would use; "Export…" saves the same as a Markdown report. Main thread.
class TextEditorDebugView : public QWidget
{
    Q_OBJECT

public:
    TextEditorDebugView(TSLTextEditorHelper &helper, QList<TSLHelperApp> apps, QWidget *parent = nullptr);

    QTableWidget *table() const { return m_table; }
    QPushButton *exportButton() const { return m_export; }
    // The error sheet while one is shown.
    QDialog *errorSheet() const;
    // Shows the app's check error in a sheet.
    void showError(const TSLHelperApp &app);
    // The report's rows, in list order.
    QList<TextEditorDebugReportRow> reportRows() const;
    // Writes the report to the file at once (atomically); false after
    // printing "Error saving file: …" when it cannot.
    bool writeReport(const QString &path) const;

    // The version of the package that ships each installed program, with
    // "Build " taken out; a single space for a program that has none (or no path).
    static QStringList versionTexts(const QStringList &programPaths);

private:
    void startExport();

    TSLTextEditorHelper &m_helper;
    QList<TSLHelperApp> m_apps;
    QStringList m_paths;
    QStringList m_versions;
    QTableWidget *m_table;
    QPushButton *m_export;
    QPointer<QDialog> m_errorSheet;
};
