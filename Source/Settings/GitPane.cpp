/*
 * Builds the Git settings and shows a restart warning while the chosen state differs from the one
 * the session began with. The constructor first records that starting state, then builds the rows,
 * and connects the main switch last, because its observer works on widgets from two of those rows.
 * From then on, a change of the preference leads to gitIntegrationDidChange(), which updates the
 * warning and enables or disables the file history options. The sidebar pickers are independent of
 * this and follow their own keys.
 */
#include "GitPane.h"

#include "RestartWarningButton.h"
#include "TSLPreferenceBindings.h"
#include "TSLPreferences.h"
#include "TSLSegmentedPicker.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

// Sets m_gitIntegration and m_restartWarning as it goes, so it has to run before the constructor
// uses either of them. The check box is not bound here but at the end of the constructor.
QWidget *GitPane::makeGeneralRow()
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 5);
    m_gitIntegration = new QCheckBox(tr("Enable Git Integration"), row);
    m_gitIntegration->setToolTip(tr("This will toggle all git-related features in Tessellarium, including the "
                                    "Repositories entry in the Welcome sidebar, the File History, and more."));
    m_restartWarning = new RestartWarningButton(row);
    // A hidden warning keeps its place, so the row does not shift.
    QSizePolicy keepsPlace = m_restartWarning->sizePolicy();
    keepsPlace.setRetainSizeWhenHidden(true);
    m_restartWarning->setSizePolicy(keepsPlace);
    layout->addWidget(m_gitIntegration);
    layout->addWidget(m_restartWarning);
    layout->addStretch();
    return row;
}

// The label and both check boxes share one parent widget, so gitIntegrationDidChange() can grey
// them all out with a single call. Their stored values are not touched by that.
QWidget *GitPane::makeFileHistoryColumn()
{
    m_fileHistoryColumn = new QWidget;
    auto *layout = new QVBoxLayout(m_fileHistoryColumn);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(tr("When opening a single git-backed file:"), m_fileHistoryColumn));
    m_loadAndShowFileHistory = new QCheckBox(tr("Load and Show the File History"), m_fileHistoryColumn);
    m_loadAndShowFileHistory->setToolTip(
        tr("When enabled, Tessellarium will use Git to load the entire history of the file opened."));
    TSLPreferenceBindings::bindCheckBox(m_loadAndShowFileHistory, TSLPreferences::TSLFileHistoryShowSidebar());
    m_autoCompareMostRecentVersions = new QCheckBox(tr("Compare the Most Recent Versions"), m_fileHistoryColumn);
    m_autoCompareMostRecentVersions->setToolTip(tr("When enabled, Tessellarium will automatically compare the file "
                                                   "opened with the most recent Git revision of that file."));
    TSLPreferenceBindings::bindCheckBox(m_autoCompareMostRecentVersions, TSLPreferences::TSLFileHistoryAutoCompare());
    layout->addWidget(m_loadAndShowFileHistory);
    layout->addWidget(m_autoCompareMostRecentVersions);
    return m_fileHistoryColumn;
}

// The picker works with QVariant items, so each mode travels as a qint64 and is turned back into
// the enumeration for its label and for storing. The preference's observer and the picker's signal
// form the two directions.
static TSLSegmentedPicker *makeSidebarViewModePicker()
{
    QVariantList items;
    for (SidebarViewMode mode : TSLSettingsEnumCases<SidebarViewMode>::cases)
        items.append(qint64(mode));
    auto *picker = new TSLSegmentedPicker(
        items, [](const QVariant &item) { return TSLLabel(SidebarViewMode(item.toLongLong())); });
    picker->setAccessibleName(QObject::tr("Changeset Sidebar"));
    picker->setFixedWidth(int(GitPane::PickerWidth));
    const auto &key = TSLPreferences::TSLSidebarViewMode();
    key.observe(picker, [picker](const SidebarViewMode &mode) {
        // Showing the stored mode is no choice of the user's: nothing is written back.
        const QSignalBlocker blocker(picker);
        // Uses the same qint64 form as the items, so that the stored mode can be matched to one of
        // them.
        picker->setSelection(qint64(mode));
    });
    QObject::connect(picker, &TSLSegmentedPicker::selectionChanged, picker,
                     [&key](const QVariant &item) { key.setValue(SidebarViewMode(item.toLongLong())); });
    return picker;
}

static QComboBox *makeSidebarIconSizePicker()
{
    auto *picker = new QComboBox;
    picker->setAccessibleName(QObject::tr("Item Size:"));
    picker->setToolTip(QObject::tr("Set the size of the sidebar in a Changeset window."));
    picker->setFixedWidth(int(GitPane::PickerWidth));
    // Each entry carries its enumeration value as data. The separator takes up an index of its
    // own: if the system entry is at 0, the separator is at 1 and the next size at 2, so an index
    // must not be read as a position in the enumeration.
    for (SidebarIconSize size : TSLSettingsEnumCases<SidebarIconSize>::cases) {
        picker->addItem(TSLLabel(size), qint64(size));
        if (size == SidebarIconSize::system)
            picker->insertSeparator(picker->count());
    }
    // Bound once the entries are in place, so that the stored size has an entry to match.
    TSLPreferenceBindings::bindEnumComboBox(picker, TSLPreferences::TSLSidebarIconSizeMode());
    return picker;
}

GitPane::GitPane(QWidget *parent)
    : TSLSettingsContainer(LabelColumnWidth, parent)
{
    const auto &disableGitRepositories = TSLPreferences::DisableGitRepositories();
    // Recorded by the first pane of the session and kept after that. If the user turns Git off,
    // closes the settings and opens them again, a new pane still compares with the starting state
    // and the warning remains.
    if (!GitSessionState::initialGitIntegrationEnabled)
        GitSessionState::initialGitIntegrationEnabled = !disableGitRepositories.value();

    addSection(
        {tr("General"), makeGeneralRow(), true, TSLSettingsLabelAlignment::firstTextBaseline, {}, Qt::AlignLeft});
    addSection({tr("File History"),
                makeFileHistoryColumn(),
                true,
                TSLSettingsLabelAlignment::firstTextBaseline,
                {},
                Qt::AlignLeft});
    m_sidebarViewMode = makeSidebarViewModePicker();
    addSection({tr("Changeset Sidebar"), m_sidebarViewMode, false, TSLSettingsLabelAlignment::firstTextBaseline,
                QMargins(0, 0, 0, 10), Qt::AlignLeft});
    m_sidebarIconSize = makeSidebarIconSizePicker();
    addSection(
        {tr("Item Size"), m_sidebarIconSize, true, TSLSettingsLabelAlignment::firstTextBaseline, {}, Qt::AlignLeft});

    // The preference says "disabled" and the box says "enabled", so the final argument asks for an
    // inverted binding: a stored false shows as a checked box.
    TSLPreferenceBindings::bindCheckBox(m_gitIntegration, disableGitRepositories, true);
    // Has to follow the building of the rows, since the handler uses m_restartWarning and
    // m_fileHistoryColumn without checking them.
    disableGitRepositories.observe(this, [this](const bool &disabled) { gitIntegrationDidChange(disabled); });
}

// If the session began with Git on, disabled = true gives enabled = false, which differs, so the
// warning appears and the file history options go grey. Switching back on makes the two equal
// again and hides the warning.
void GitPane::gitIntegrationDidChange(bool disabled)
{
    const bool enabled = !disabled;
    // The empty case is tested first, which keeps the dereference after it valid. An unknown
    // starting state counts as a pending change.
    const bool pending
        = !GitSessionState::initialGitIntegrationEnabled || *GitSessionState::initialGitIntegrationEnabled != enabled;
    m_restartWarning->setVisible(pending);
    m_restartWarning->setEnabled(pending);
    m_fileHistoryColumn->setEnabled(enabled);
}

bool GitPane::restartWarningShown() const
{
    // isHidden() looks at the button's own flag, whereas isVisible() would also be false while the
    // pane is not on screen. This way the answer holds before the settings window is shown.
    return !m_restartWarning->isHidden() && m_restartWarning->isEnabled();
}
