#pragma once

#include "FolderIgnorePattern.h"

#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <optional>

class FolderIgnorePatternEditor;
class HelpButton;
class QCheckBox;
class QTableWidget;
class QToolButton;

// The ignore patterns of the Folders pane: the user's patterns, then the six
// presets, each row with its switch, a name and its expression; buttons to
// add, remove and edit the user's patterns in the editor sheet, and the help
// page on folder settings. Every change is stored at once and the scan list
// is kept in step, so open folder comparisons follow. Preset rows cannot be
// selected, edited or removed. Main thread.
class FolderIgnorePatternsView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int TableHeight = 240;
    static constexpr int OnColumnWidth = 34;
    static constexpr int NameColumnWidth = 134;

    explicit FolderIgnorePatternsView(QUrl helpURL, QWidget *parent = nullptr);

    QTableWidget *table() const { return m_table; }
    QToolButton *addButton() const { return m_addButton; }
    QToolButton *removeButton() const { return m_removeButton; }
    QToolButton *editButton() const { return m_editButton; }
    const QList<FolderIgnorePattern> &userPatterns() const { return m_userPatterns; }
    const QList<FolderIgnorePattern> &presetPatterns() const { return m_presetPatterns; }
    // The rows in order: the user's patterns, then the presets.
    QList<FolderIgnorePattern> rowPatterns() const;
    std::optional<QUuid> selectedRow() const { return m_selectedRow; }
    // The open editor sheet, if any.
    FolderIgnorePatternEditor *patternEditor() const;

    // Opens the editor on a user pattern (its switch starting from whether the
    // pattern is on), or on a new pattern for none.
    void openPatternEditor(const std::optional<FolderIgnorePattern> &pattern);
    // What a saved edit does: an edited pattern keeps its row and gives up its
    // old expression; a new one becomes the first row; a pattern saved
    // switched on has its expression added. The scan list is then synchronised.
    void applyEditedPattern(const FolderIgnorePattern &pattern);
    // Removes the user's pattern; its expression leaves the scan list unless
    // another switched-on pattern has it.
    void removePattern(const QUuid &id);
    void setAllEnabled(bool enabled);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void setUserPatterns(QList<FolderIgnorePattern> patterns);
    void reloadRows();
    // Shows in each switch whether its pattern's expression is in the scan list.
    void updateSwitches();
    void selectRow(int row);
    void updateButtons();
    std::optional<FolderIgnorePattern> userPatternWithId(const std::optional<QUuid> &id) const;
    void showContextMenu(const QPoint &position);

    QUrl m_helpURL;
    QList<FolderIgnorePattern> m_presetPatterns;
    QList<FolderIgnorePattern> m_userPatterns;
    std::optional<QUuid> m_selectedRow;
    QTableWidget *m_table;
    QList<QCheckBox *> m_switches;
    QToolButton *m_addButton;
    QToolButton *m_removeButton;
    QToolButton *m_editButton;
    HelpButton *m_helpButton;
    QPointer<FolderIgnorePatternEditor> m_editor;
};
