#pragma once

#include "TSLSettingsContainer.h"

#include <optional>

class QCheckBox;
class QComboBox;
class QWidget;
class RestartWarningButton;
class TSLSegmentedPicker;

// The Git switch's position ("Enable Git Integration", the inverse of
// "DisableGitRepositories") when the first Git pane of this run was made:
// the restart warning shows while the switch differs from it.
struct GitSessionState
{
    static inline std::optional<bool> initialGitIntegrationEnabled;
};

// The Git settings pane: Git features on or off as a whole (taking effect at
// the next start, which the restart warning says), what opening a single
// file of a working copy does, and the changeset sidebar's mode and item
// size. Every control stores its change at once and follows changes made
// elsewhere. Main thread.
class GitPane : public TSLSettingsContainer
{
    Q_OBJECT

public:
    static constexpr int LabelColumnWidth = 178;
    static constexpr double PickerWidth = 200;

    explicit GitPane(QWidget *parent = nullptr);

    QCheckBox *gitIntegrationSwitch() const { return m_gitIntegration; }
    RestartWarningButton *restartWarningButton() const { return m_restartWarning; }
    QWidget *fileHistoryColumn() const { return m_fileHistoryColumn; }
    QCheckBox *loadAndShowFileHistoryBox() const { return m_loadAndShowFileHistory; }
    QCheckBox *autoCompareBox() const { return m_autoCompareMostRecentVersions; }
    TSLSegmentedPicker *sidebarViewModePicker() const { return m_sidebarViewMode; }
    QComboBox *sidebarIconSizePicker() const { return m_sidebarIconSize; }
    // Whether the restart warning can be seen and pressed.
    bool restartWarningShown() const;

private:
    QWidget *makeGeneralRow();
    QWidget *makeFileHistoryColumn();
    void gitIntegrationDidChange(bool disabled);

    QCheckBox *m_gitIntegration = nullptr;
    RestartWarningButton *m_restartWarning = nullptr;
    QWidget *m_fileHistoryColumn = nullptr;
    QCheckBox *m_loadAndShowFileHistory = nullptr;
    QCheckBox *m_autoCompareMostRecentVersions = nullptr;
    TSLSegmentedPicker *m_sidebarViewMode = nullptr;
    QComboBox *m_sidebarIconSize = nullptr;
};
