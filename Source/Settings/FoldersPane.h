#pragma once

#include "TSLSettingsContainer.h"

#include <QUrl>

class FolderIgnorePatternsView;
class QCheckBox;
class QComboBox;
class QLabel;
class QToolButton;

// The large-file shortcut of the Folders pane: files from a size on are
// compared by size alone. Off stores -1 and keeps the last limit under
// "TSFolderScopeHashLastLargeFileLimit", which switching on restores.
// Main thread.
class FolderPerformanceView : public QWidget
{
    Q_OBJECT

public:
    // The menu's limits, in megabytes.
    static const QList<qint64> &limitOptions();

    explicit FolderPerformanceView(QWidget *parent = nullptr);

    QCheckBox *limitSwitch() const { return m_limitSwitch; }
    QComboBox *limitMenu() const { return m_limitMenu; }

    static void setLimitEnabled(bool enabled);

private:
    void showLimit();

    QCheckBox *m_limitSwitch;
    QComboBox *m_limitMenu;
};

// Icon size (16 or 32 points), text size and alternating row colours of the
// folder rows. Main thread.
class FolderDisplayView : public QWidget
{
    Q_OBJECT

public:
    explicit FolderDisplayView(QWidget *parent = nullptr);

    QToolButton *iconSizeButton(int index) const { return index == 0 ? m_smallIconButton : m_largeIconButton; }
    QLabel *iconSizeName() const { return m_iconSizeName; }
    QComboBox *textSizeMenu() const { return m_textSizeMenu; }
    QCheckBox *alternatingRowsBox() const { return m_alternatingRows; }

private:
    QToolButton *m_smallIconButton;
    QToolButton *m_largeIconButton;
    QLabel *m_iconSizeName;
    QComboBox *m_textSizeMenu;
    QCheckBox *m_alternatingRows;
};

// The Folders settings pane: hidden files, ignore patterns, the large-file
// shortcut, how folder rows look, automatic expansion and the copy
// confirmation. Each control stores its key at once; the folder scans and
// open folder comparisons follow the keys themselves. Main thread.
class FoldersPane : public TSLSettingsContainer
{
    Q_OBJECT

public:
    static constexpr int LabelColumnWidth = 96;

    FoldersPane(double width, QUrl ignorePatternsHelpURL, QWidget *parent = nullptr);

    QCheckBox *hiddenFilesBox() const { return m_hiddenFiles; }
    FolderIgnorePatternsView *ignorePatternsView() const { return m_ignorePatterns; }
    FolderPerformanceView *performanceView() const { return m_performance; }
    FolderDisplayView *displayView() const { return m_display; }
    QCheckBox *expandChangesBox() const { return m_expandChanges; }
    QCheckBox *copyConfirmationBox() const { return m_copyConfirmation; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QCheckBox *m_hiddenFiles;
    FolderIgnorePatternsView *m_ignorePatterns;
    FolderPerformanceView *m_performance;
    FolderDisplayView *m_display;
    QCheckBox *m_expandChanges;
    QCheckBox *m_copyConfirmation;
};
