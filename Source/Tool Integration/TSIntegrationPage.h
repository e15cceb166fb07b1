#pragma once

#include "TSIntegrationTools.h"

#include <QHash>
#include <QWidget>

class QLabel;
class QPushButton;
struct TSIntegrationConfigurationLines;

// The integration window's page: one row per tool with its state and the
// buttons that state offers, then the tools set up by hand with their lines. The buttons speak to the controller only
// through call() with a "TSCall" body (the operation's name, then its
// argument, one a line); the controller answers with the mark functions.
// Main thread only.
class TSIntegrationPage : public QWidget
{
    Q_OBJECT

public:
    explicit TSIntegrationPage(QWidget *parent = nullptr);

    void markAsInstalled(const QString &tool) { mark(tool, TSIntegrationTools::Mark::Installed); }
    void markAsOutdated(const QString &tool) { mark(tool, TSIntegrationTools::Mark::Outdated); }
    void markAsMissingSystemRequirements(const QString &tool)
    {
        mark(tool, TSIntegrationTools::Mark::MissingSystemRequirements);
    }
    void markAsUninstalled(const QString &tool) { mark(tool, TSIntegrationTools::Mark::Uninstalled); }
    // A tool whose check cannot run here is shown as not available.
    void markAsNotOffered(const QString &tool);

    QString stateText(const QString &tool) const;

signals:
    void call(const QString &body);

private:
    struct Row
    {
        QLabel *state = nullptr;
        QPushButton *install = nullptr;
        QPushButton *update = nullptr;
        QPushButton *remove = nullptr;
    };
    void addRow(const QString &tool);
    void addLinesRow(const TSIntegrationConfigurationLines &tool);
    void mark(const QString &tool, TSIntegrationTools::Mark mark);

    QHash<QString, Row> m_rows;
};
