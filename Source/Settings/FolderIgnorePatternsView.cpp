/*
 * Shows the ignore patterns in a table and turns user actions into changes of the stored patterns
 * and of the scan list. A table row is an index into rowPatterns, whereas the selection is
 * remembered by id so that it survives a rebuild. Changes to the user's list pass through
 * setUserPatterns, which stores it and rebuilds the rows, and are followed by a synchronisation of
 * the scan list. The switches hold no state of their own: updateSwitches derives them from the
 * scan list, also when that list changes elsewhere. The table stays empty until the first
 * showEvent loads it.
 */
#include "FolderIgnorePatternsView.h"

#include "FolderIgnorePatternEditor.h"
#include "HelpButton.h"
#include "TSLPreferences.h"
#include "TSLSymbolImage.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

static constexpr int kIgnorePatternsSpacing = 8;
static constexpr int kIgnorePatternsButtonGroupWidth = 66;
// As wide as the Folders pane leaves right of its label column.
static constexpr int kIgnorePatternsMinimumWidth = 360;

// The values are the table's column indexes and must keep the order of the header labels.
enum FolderIgnorePatternColumn { OnColumn, NameColumn, RegexColumn };

// The buttons show only an icon, so the accessible name is what a screen reader has to announce.
static QToolButton *makeIgnorePatternsBarButton(const QString &symbol, const QString &accessibleName,
                                                const QString &tooltip, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setIcon(TSLSymbolImage::iconForSymbol(symbol));
    button->setAccessibleName(accessibleName);
    button->setToolTip(tooltip);
    return button;
}

FolderIgnorePatternsView::FolderIgnorePatternsView(QUrl helpURL, QWidget *parent)
    : QWidget(parent)
    , m_helpURL(std::move(helpURL))
    , m_presetPatterns(FolderIgnorePattern::presets())
    , m_table(new QTableWidget(0, 3, this))
    , m_addButton(makeIgnorePatternsBarButton(QStringLiteral("plus"), tr("Add"), tr("Add new Pattern"), this))
    , m_removeButton(
          makeIgnorePatternsBarButton(QStringLiteral("minus"), tr("Remove"), tr("Remove selected Pattern"), this))
    , m_editButton(makeIgnorePatternsBarButton(QStringLiteral("pencil"), tr("Edit"), tr("Edit selected Pattern"), this))
    , m_helpButton(new HelpButton(this))
{
    setMinimumWidth(kIgnorePatternsMinimumWidth);
    m_table->setHorizontalHeaderLabels({tr("On"), tr("Name"), tr("Regular Expression")});
    m_table->setWordWrap(false);
    // The last column stretches to the remaining width and there is no sideways scrolling, so a
    // long expression is cut off; the tooltips set in reloadRows show it in full.
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_table->setFixedHeight(TableHeight);
    m_table->verticalHeader()->hide();
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setColumnWidth(OnColumn, OnColumnWidth);
    m_table->setColumnWidth(NameColumn, NameColumnWidth);
    m_table->horizontalHeader()->setSectionResizeMode(OnColumn, QHeaderView::Fixed);
    m_table->horizontalHeader()->setSectionResizeMode(NameColumn, QHeaderView::Fixed);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_table, &QTableWidget::customContextMenuRequested, this, &FolderIgnorePatternsView::showContextMenu);
    // With single row selection there is at most one range. An empty selection is passed on as row
    // -1, which selectRow treats as nothing selected.
    connect(m_table, &QTableWidget::itemSelectionChanged, this, [this] {
        const QList<QTableWidgetSelectionRange> ranges = m_table->selectedRanges();
        selectRow(ranges.isEmpty() ? -1 : ranges.first().topRow());
    });
    connect(m_table, &QTableWidget::cellDoubleClicked, this, [this](int row) {
        // The lookup covers only the user's patterns, so a double click on a preset finds nothing
        // and opens no editor.
        if (const std::optional<FolderIgnorePattern> pattern = userPatternWithId(rowPatterns().value(row).id))
            openPatternEditor(pattern);
    });

    connect(m_addButton, &QToolButton::clicked, this, [this] { openPatternEditor(std::nullopt); });
    connect(m_removeButton, &QToolButton::clicked, this, [this] {
        if (userPatternWithId(m_selectedRow))
            removePattern(*m_selectedRow);
    });
    connect(m_editButton, &QToolButton::clicked, this, [this] {
        if (const std::optional<FolderIgnorePattern> pattern = userPatternWithId(m_selectedRow))
            openPatternEditor(pattern);
    });
    // The button works as a switch: it is put back to false after each request, and the early
    // return ignores that change. Only http and https addresses are opened.
    connect(m_helpButton, &HelpButton::showHelpChanged, this, [this](bool show) {
        if (!show)
            return;
        if (m_helpURL.scheme() == QLatin1String("https") || m_helpURL.scheme() == QLatin1String("http"))
            QDesktopServices::openUrl(m_helpURL);
        m_helpButton->setShowHelp(false);
    });
    // Another process's or window's change of the scan list shows in the switches.
    TSLPreferences::TSFileSystemItemRepScanIgnoredFileNamesKey().observe(
        this, [this](const QStringList &) { updateSwitches(); });

    auto *bar = new QHBoxLayout;
    auto *group = new QWidget(this);
    group->setFixedWidth(kIgnorePatternsButtonGroupWidth);
    auto *groupLayout = new QHBoxLayout(group);
    groupLayout->setContentsMargins(0, 0, 0, 0);
    groupLayout->setSpacing(0);
    groupLayout->addWidget(m_addButton);
    groupLayout->addWidget(m_removeButton);
    bar->addWidget(group);
    bar->addWidget(m_editButton);
    bar->addStretch(1);
    bar->addWidget(m_helpButton);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kIgnorePatternsSpacing);
    layout->addWidget(m_table);
    layout->addLayout(bar);
    updateButtons();
}

QList<FolderIgnorePattern> FolderIgnorePatternsView::rowPatterns() const
{
    return m_userPatterns + m_presetPatterns;
}

// Reloads from the store at each showing, so changes made while the view was hidden appear. The
// synchronisation comes second because it takes the lists that setUserPatterns has just filled.
void FolderIgnorePatternsView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    setUserPatterns(FolderIgnorePatternStore::userPatterns());
    FolderIgnorePatternStore::syncIgnoredFileNames(m_userPatterns, m_presetPatterns);
}

void FolderIgnorePatternsView::setUserPatterns(QList<FolderIgnorePattern> patterns)
{
    m_userPatterns = std::move(patterns);
    FolderIgnorePatternStore::setUserPatterns(m_userPatterns);
    reloadRows();
}

// Rebuilds each row from scratch and then restores the selection by id. The table's signals are
// blocked throughout, since a selection change on the way would reach selectRow and alter
// m_selectedRow before it is looked up below.
void FolderIgnorePatternsView::reloadRows()
{
    const QList<FolderIgnorePattern> patterns = rowPatterns();
    const QSignalBlocker blocker(m_table);
    m_table->setRowCount(int(patterns.size()));
    // The list only refers to the check boxes; the table owns them through their cell widgets and
    // discards the old ones as they are replaced.
    m_switches.clear();
    for (int row = 0; row < patterns.size(); ++row) {
        const FolderIgnorePattern &pattern = patterns.at(row);
        auto *toggle = new QCheckBox;
        toggle->setAccessibleName(pattern.name);
        m_switches.append(toggle);
        // The pattern is captured by value, so the switch does not depend on the lists, which may
        // be replaced later.
        connect(toggle, &QCheckBox::toggled, this,
                [pattern](bool on) { FolderIgnorePatternStore::setEnabled(pattern, on); });
        auto *cell = new QWidget;
        auto *cellLayout = new QHBoxLayout(cell);
        cellLayout->setContentsMargins(0, 0, 0, 0);
        cellLayout->addWidget(toggle, 0, Qt::AlignCenter);
        m_table->setCellWidget(row, OnColumn, cell);
        for (auto [column, text] : {std::pair{NameColumn, pattern.name}, std::pair{RegexColumn, pattern.regexString}}) {
            auto *item = new QTableWidgetItem(text);
            item->setToolTip(text);
            if (pattern.isPreset) {
                // Applies to the name and expression cells only. The On column has a cell widget
                // but no item, and such a cell remains selectable, so selectRow has to turn
                // presets away as well.
                item->setFlags(item->flags() & ~Qt::ItemIsSelectable);
                item->setForeground(m_table->palette().brush(QPalette::PlaceholderText));
            }
            m_table->setItem(row, column, item);
        }
    }
    // Gives the row of the remembered id, or the row count if there is none: with 8 rows, 8 means
    // not found. After a new pattern is put first, a selection at row 0 is found again at row 1.
    const qsizetype selected = std::find_if(patterns.cbegin(), patterns.cend(),
                                            [this](const FolderIgnorePattern &p) { return p.id == m_selectedRow; })
        - patterns.cbegin();
    if (selected < patterns.size())
        m_table->selectRow(int(selected));
    else
        m_table->clearSelection();
    updateSwitches();
    updateButtons();
}

// A switch is on when its expression is in the scan list, so patterns with the same expression
// show the same state. Both lengths are checked because setUserPatterns replaces the patterns
// before reloadRows rebuilds the switches.
void FolderIgnorePatternsView::updateSwitches()
{
    const QList<FolderIgnorePattern> patterns = rowPatterns();
    const QStringList enabledExpressions = FolderIgnorePatternStore::ignoredFileNames();
    for (qsizetype row = 0; row < m_switches.size() && row < patterns.size(); ++row) {
        // Without the blocker, showing a state would fire toggled and be stored as if the user had
        // changed it.
        const QSignalBlocker blocker(m_switches.at(row));
        m_switches.at(row)->setChecked(enabledExpressions.contains(patterns.at(row).regexString));
    }
}

void FolderIgnorePatternsView::selectRow(int row)
{
    const QList<FolderIgnorePattern> patterns = rowPatterns();
    // A preset cannot stay selected.
    if (row < 0 || row >= patterns.size() || patterns.at(row).isPreset) {
        m_selectedRow.reset();
        // Keeps clearSelection from emitting itemSelectionChanged and so entering this method a
        // second time.
        const QSignalBlocker blocker(m_table);
        m_table->clearSelection();
    } else {
        m_selectedRow = patterns.at(row).id;
    }
    updateButtons();
}

void FolderIgnorePatternsView::updateButtons()
{
    // The id is looked up instead of merely tested for a value, because reloadRows does not reset
    // m_selectedRow. After a removal it still names the old pattern, finds nothing, and both
    // buttons go off.
    const bool userRowSelected = userPatternWithId(m_selectedRow).has_value();
    m_removeButton->setEnabled(userRowSelected);
    m_editButton->setEnabled(userRowSelected);
}

std::optional<FolderIgnorePattern> FolderIgnorePatternsView::userPatternWithId(const std::optional<QUuid> &id) const
{
    if (!id)
        return std::nullopt;
    for (const FolderIgnorePattern &pattern : m_userPatterns) {
        if (pattern.id == *id)
            return pattern;
    }
    return std::nullopt;
}

FolderIgnorePatternEditor *FolderIgnorePatternsView::patternEditor() const
{
    // A QPointer, so this becomes null by itself once the closed editor has been deleted.
    return m_editor;
}

// Returns at once, since open does not wait for the dialog; the result arrives later through
// accepted. Rejecting the editor changes nothing here.
void FolderIgnorePatternsView::openPatternEditor(const std::optional<FolderIgnorePattern> &pattern)
{
    std::optional<FolderIgnorePattern> edited = pattern;
    // The stored form keeps no switch: the editor starts from whether the
    // pattern is on now, so closing it leaves that state as it was.
    if (edited)
        edited->isEnabled = FolderIgnorePatternStore::isEnabled(*edited);
    auto *editor = new FolderIgnorePatternEditor(edited, this);
    editor->setAttribute(Qt::WA_DeleteOnClose);
    editor->setWindowModality(Qt::WindowModal);
    // Deletion on close is deferred to the event loop, so the editor still exists when this runs
    // and its saved pattern can be read.
    connect(editor, &QDialog::accepted, this, [this, editor] {
        if (editor->savedPattern())
            applyEditedPattern(*editor->savedPattern());
    });
    m_editor = editor;
    editor->open();
}

// Matches by id to tell an edit from a new pattern. If "a" is edited to "b" and saved switched on,
// "a" is switched off, the row takes the new pattern, "b" is appended to the scan list, and then
// the rows are rebuilt and the list synchronised.
void FolderIgnorePatternsView::applyEditedPattern(const FolderIgnorePattern &pattern)
{
    QList<FolderIgnorePattern> patterns = m_userPatterns;
    const auto found = std::find_if(patterns.begin(), patterns.end(),
                                    [&pattern](const FolderIgnorePattern &p) { return p.id == pattern.id; });
    if (found != patterns.end()) {
        // Must run before the entry is overwritten, because the old expression is known only from
        // it.
        FolderIgnorePatternStore::setEnabled(*found, false);
        *found = pattern;
    } else {
        patterns.prepend(pattern);
    }
    // The scan list is extended before setUserPatterns, whose rebuild reads it to set the
    // switches; the new row then appears switched on.
    if (pattern.isEnabled) {
        QStringList names = FolderIgnorePatternStore::ignoredFileNames();
        names.append(pattern.regexString);
        TSLPreferences::TSFileSystemItemRepScanIgnoredFileNamesKey().setValue(names);
    }
    // Fills m_userPatterns, which the synchronisation on the next line takes as its input.
    setUserPatterns(std::move(patterns));
    FolderIgnorePatternStore::syncIgnoredFileNames(m_userPatterns, m_presetPatterns);
}

// Does not switch the pattern off itself; the synchronisation with the shortened list deals with
// its expression. An unknown id removes nothing.
void FolderIgnorePatternsView::removePattern(const QUuid &id)
{
    QList<FolderIgnorePattern> patterns = m_userPatterns;
    patterns.removeIf([&id](const FolderIgnorePattern &pattern) { return pattern.id == id; });
    setUserPatterns(std::move(patterns));
    FolderIgnorePatternStore::syncIgnoredFileNames(m_userPatterns, m_presetPatterns);
}

// Goes through presets as well as the user's patterns. The switches are not touched here; they
// follow through the scan list observer set up in the constructor.
void FolderIgnorePatternsView::setAllEnabled(bool enabled)
{
    for (const FolderIgnorePattern &pattern : rowPatterns())
        FolderIgnorePatternStore::setEnabled(pattern, enabled);
}

void FolderIgnorePatternsView::showContextMenu(const QPoint &position)
{
    QMenu menu(this);
    // Gives -1 below the last row, which leads to the menu for the whole list instead of one
    // pattern.
    const int row = m_table->rowAt(position.y());
    const QList<FolderIgnorePattern> patterns = rowPatterns();
    if (row >= 0 && row < patterns.size()) {
        // A copy, because exec runs its own event loop in which the lists can change while the
        // menu is open; the actions capture values for the same reason.
        const FolderIgnorePattern pattern = patterns.at(row);
        const bool on = FolderIgnorePatternStore::isEnabled(pattern);
        menu.addAction(on ? tr("Disable") : tr("Enable"), this,
                       [pattern, on] { FolderIgnorePatternStore::setEnabled(pattern, !on); });
        if (!pattern.isPreset) {
            menu.addAction(tr("Edit…"), this, [this, pattern] { openPatternEditor(pattern); });
            menu.addSeparator();
            menu.addAction(tr("Remove"), this, [this, id = pattern.id] { removePattern(id); });
        }
    } else {
        menu.addAction(tr("Enable All"), this, [this] { setAllEnabled(true); });
        menu.addAction(tr("Disable All"), this, [this] { setAllEnabled(false); });
        menu.addSeparator();
        menu.addAction(tr("Add Pattern…"), this, [this] { openPatternEditor(std::nullopt); });
    }
    // The position arrives in viewport coordinates, below the header, so it has to be mapped from
    // the viewport and not from the table.
    menu.exec(m_table->viewport()->mapToGlobal(position));
}
