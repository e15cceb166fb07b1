/*
 * Builds the folder comparison settings and ties their controls to stored preferences. Control
 * runs in a loop: a user action writes a preference key, the key's observers run, and they redraw
 * the controls from the stored value, so a change made elsewhere takes the same path. The
 * large-file view works with two keys, the limit in force and the last real limit, and keeps the
 * second in step with the first. Simple check boxes and the text size menu leave both directions
 * to TSLPreferenceBindings. The pane then arranges the views in labelled sections.
 */
#include "FoldersPane.h"

#include "FolderIgnorePatternsView.h"
#include "HelpButtonWithPopover.h"
#include "InsetExplanationLabel.h"
#include "TSFileSystemItemRepPrefsWatcher.h"
#include "TSLPreferenceBindings.h"
#include "TSLPreferences.h"
#include "TSLSymbolImage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

static constexpr int kFoldersSectionSpaceBelow = 10;
static constexpr int kLimitMenuWidth = 100;
static constexpr int kLimitHelpWidth = 340;
static constexpr int kLimitHelpSpacing = 12;
static constexpr int kTextSizeMenuWidth = 66;
// Both ends are included in the menu, so 10 to 16 gives seven entries.
static constexpr qint64 kMinimumFolderTextSize = 10;
static constexpr qint64 kMaximumFolderTextSize = 16;
static constexpr int kIconButtonSize = 30;

// The list is built on the first call and lives until the program ends, so the returned reference
// stays valid.
const QList<qint64> &FolderPerformanceView::limitOptions()
{
    // The order here is the order in the menu. The values must differ from one another, because
    // showLimit() finds an entry by its value and findData() stops at the first match.
    static const QList<qint64> limits{2, 30, 100, 250, 500};
    return limits;
}

// Handed to HelpButtonWithPopover as a function, not called here. It returns a new widget without
// a parent, so the caller has to take ownership; the labels belong to that widget and go with it.
static QWidget *makeLargeFileHelpContent()
{
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    layout->setSpacing(kLimitHelpSpacing);
    for (const QString &paragraph :
         {QObject::tr("If files have the same file size, Tessellarium still checks those files thoroughly for "
                      "differences. For large files, this may take a very long time."),
          QObject::tr("Commonly, most files tend to be equal if they are of exact same size, in particular large media "
                      "files like movies."),
          QObject::tr("This setting allows you to set a maximum file size beyond which Tessellarium no longer checks "
                      "the whole file for differences.")}) {
        auto *label = new QLabel(paragraph, content);
        // Without wrapping, a label asks for the width of its whole paragraph on one line, far
        // beyond the width given to the popover.
        label->setWordWrap(true);
        layout->addWidget(label);
    }
    return content;
}

// The controls get their state through showLimit(), which is reached from the two observers. The
// switch and the menu write to the keys and do not update each other directly.
FolderPerformanceView::FolderPerformanceView(QWidget *parent)
    : QWidget(parent)
    , m_limitSwitch(new QCheckBox(tr("Skip checking all data of files larger than"), this))
    , m_limitMenu(new QComboBox(this))
{
    m_limitMenu->setAccessibleName(tr("File Size"));
    m_limitMenu->setFixedWidth(kLimitMenuWidth);
    // The number itself is stored as item data beside the translated text, so reading and finding
    // a limit does not depend on the wording "100 MB".
    for (qint64 limit : limitOptions())
        m_limitMenu->addItem(tr("%1 MB").arg(limit), limit);
    const auto &limitKey = TSLPreferences::TSFolderScopeHashLargeFileLimit();
    // The -1 for "off" is kept out of the last limit, otherwise switching on would have nothing to
    // restore. Picking 250 stores 250 in both keys; switching off then stores -1 in the first
    // alone, and switching on brings 250 back. The comparison spares a write when the last limit
    // already matches.
    limitKey.observe(this, [this](const qint64 &limit) {
        // A limit that holds is the one switching on restores.
        if (limit >= 0 && TSLPreferences::TSFolderScopeHashLastLargeFileLimit().value() != limit)
            TSLPreferences::TSFolderScopeHashLastLargeFileLimit().setValue(limit);
        showLimit();
    });
    // While the switch is off the menu shows the last limit, so a change of that key has to
    // refresh it too.
    TSLPreferences::TSFolderScopeHashLastLargeFileLimit().observe(this, [this](const qint64 &) { showLimit(); });
    // toggled also fires when code calls setChecked(), which is why showLimit() blocks the
    // switch's signals.
    connect(m_limitSwitch, &QCheckBox::toggled, this, &FolderPerformanceView::setLimitEnabled);
    // activated fires for a choice by the user and not for setCurrentIndex(), so showing a stored
    // limit does not write it back. The lambda refers to the key object itself, which must
    // therefore outlive this view.
    connect(m_limitMenu, &QComboBox::activated, this,
            [this, &limitKey](int index) { limitKey.setValue(m_limitMenu->itemData(index).toLongLong()); });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    auto *limitRow = new QHBoxLayout;
    limitRow->setSpacing(8);
    limitRow->addWidget(m_limitSwitch);
    limitRow->addWidget(m_limitMenu);
    limitRow->addStretch(1);
    layout->addLayout(limitRow);
    auto *noteRow = new QHBoxLayout;
    // The stretch factor of 1 gives the note the spare width and leaves the help button at the end
    // of the row.
    noteRow->addWidget(makeSecondaryCalloutLabel(tr("Larger files with equal file size will be assumed to be equal.")),
                       1);
    noteRow->addWidget(new HelpButtonWithPopover(kLimitHelpWidth, makeLargeFileHelpContent, this));
    layout->addLayout(noteRow);
}

// Touches the preferences and no widget, which is why it can be static; the view follows through
// its observers. With a last limit of 250, true stores 250 and false stores -1.
void FolderPerformanceView::setLimitEnabled(bool enabled)
{
    const auto &limitKey = TSLPreferences::TSFolderScopeHashLargeFileLimit();
    limitKey.setValue(enabled ? TSLPreferences::TSFolderScopeHashLastLargeFileLimit().value() : -1);
}

// Brings both controls in line with the stored keys. A limit of 100 checks the switch and enables
// the menu at "100 MB"; a limit of -1 with a last limit of 250 clears the switch and greys out the
// menu at "250 MB".
void FolderPerformanceView::showLimit()
{
    const qint64 limit = TSLPreferences::TSFolderScopeHashLargeFileLimit().value();
    // Any limit from 0 up counts as switched on; a negative one makes the menu fall back to the
    // last limit.
    const qint64 shown = limit >= 0 ? limit : TSLPreferences::TSFolderScopeHashLastLargeFileLimit().value();
    // Without this, setChecked() below would emit toggled and setLimitEnabled() would write the
    // preference again from inside its own observer.
    const QSignalBlocker switchBlocker(m_limitSwitch);
    const QSignalBlocker menuBlocker(m_limitMenu);
    m_limitSwitch->setChecked(limit >= 0);
    // A stored limit that is not among the options, such as 75, makes findData() return -1, which
    // leaves the menu with no entry selected.
    m_limitMenu->setCurrentIndex(m_limitMenu->findData(shown));
    m_limitMenu->setEnabled(limit >= 0);
}

// The icon buttons are wired to their key by hand, since two buttons and a label share one value;
// the menu and the check box use the ready-made bindings.
FolderDisplayView::FolderDisplayView(QWidget *parent)
    : QWidget(parent)
    , m_smallIconButton(new QToolButton(this))
    , m_largeIconButton(new QToolButton(this))
    , m_iconSizeName(new QLabel(this))
    , m_textSizeMenu(new QComboBox(this))
    , m_alternatingRows(new QCheckBox(tr("Alternating Row Background"), this))
{
    const auto &iconKey = TSLPreferences::TSFolderScopeDisplayIconSize();
    // Pairs each button with the size it stands for. The observer below keeps its own copy of the
    // array, because it runs long after this constructor has returned.
    const std::array<std::pair<QToolButton *, FolderScopeDisplayIconSize>, 2> buttons{
        std::pair{m_smallIconButton, FolderScopeDisplayIconSize::small},
        std::pair{m_largeIconButton, FolderScopeDisplayIconSize::large}};
    auto *well = new QWidget(this);
    well->setObjectName(QStringLiteral("iconSizeWell"));
    // The selector names this one widget, so the background and the rounded corners do not spread
    // to the buttons inside it.
    well->setStyleSheet(QStringLiteral("#iconSizeWell { background: rgba(128, 128, 128, 20); border-radius: 7px; }"));
    auto *wellLayout = new QHBoxLayout(well);
    wellLayout->setContentsMargins(2, 2, 2, 2);
    wellLayout->setSpacing(0);
    for (auto [button, size] : buttons) {
        button->setCheckable(true);
        button->setAutoRaise(true);
        button->setFixedSize(kIconButtonSize + 4, kIconButtonSize + 4);
        button->setToolTip(size == FolderScopeDisplayIconSize::small ? tr("Small") : tr("Large"));
        button->setAccessibleName(button->toolTip());
        connect(button, &QToolButton::clicked, this, [&iconKey, size] { iconKey.setValue(size); });
        wellLayout->addWidget(button, 0, Qt::AlignBottom);
    }
    // One pass sets both buttons from the reported size, so the newly chosen one lights up and the
    // other goes back to the normal text colour.
    iconKey.observe(this, [this, buttons](const FolderScopeDisplayIconSize &current) {
        for (auto [button, size] : buttons) {
            const bool chosen = size == current;
            const QColor tint = chosen ? palette().color(QPalette::Highlight) : palette().color(QPalette::WindowText);
            const int symbolSize = size == FolderScopeDisplayIconSize::small ? 13 : 24;
            // The tint is part of the pixmap, so a change of selection needs new icons for both
            // buttons. The symbol sizes 13 and 24 apply to these buttons alone.
            button->setIcon(QIcon(TSLSymbolImage::pixmapForSymbol(QStringLiteral("doc.fill"), symbolSize, tint)));
            button->setIconSize(QSize(symbolSize, symbolSize));
            button->setChecked(chosen);
        }
        m_iconSizeName->setText(current == FolderScopeDisplayIconSize::large ? tr("Large") : tr("Small"));
    });
    m_iconSizeName->setForegroundRole(QPalette::PlaceholderText);

    m_textSizeMenu->setAccessibleName(tr("Text Size"));
    m_textSizeMenu->setFixedWidth(kTextSizeMenuWidth);
    for (qint64 size = kMinimumFolderTextSize; size <= kMaximumFolderTextSize; ++size)
        m_textSizeMenu->addItem(QString::number(size), size);
    // Item data and preference are the same number, so both conversions pass it through: 12 in the
    // menu is 12 in the key. The entries are added before the binding so that there is something
    // to match.
    TSLPreferenceBindings::bindComboBox<qint64>(
        m_textSizeMenu, TSLPreferences::TSFolderScopeDisplayTextSize(), [](const qint64 &size) { return size; },
        [](qint64 size) { return size; });
    m_alternatingRows->setToolTip(tr("When disabled, all rows will have the same background color."));
    TSLPreferenceBindings::bindCheckBox(m_alternatingRows, TSLPreferences::TSFolderScopeAlternatingRows());

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(tr("Icon Size:"), this));
    row->addWidget(well);
    row->addWidget(m_iconSizeName);
    row->addWidget(new QLabel(QStringLiteral("-"), this));
    row->addWidget(new QLabel(tr("Text Size:"), this));
    row->addWidget(m_textSizeMenu);
    row->addWidget(new QLabel(tr("pt"), this));
    row->addStretch(1);
    layout->addLayout(row);
    layout->addWidget(m_alternatingRows);
}

// The help URL is moved into the ignore patterns view, so the parameter must not be read after
// that. The controls start without a parent and reach the pane through addSection().
FoldersPane::FoldersPane(double width, QUrl ignorePatternsHelpURL, QWidget *parent)
    : TSLSettingsContainer(LabelColumnWidth, parent)
    , m_hiddenFiles(new QCheckBox(tr("Include hidden files and folders")))
    , m_ignorePatterns(new FolderIgnorePatternsView(std::move(ignorePatternsHelpURL)))
    , m_performance(new FolderPerformanceView)
    , m_display(new FolderDisplayView)
    , m_expandChanges(new QCheckBox(tr("Automatically Expand Changes")))
    , m_copyConfirmation(new QCheckBox(tr("Show Confirmation before applying changes")))
{
    m_hiddenFiles->setToolTip(
        tr("When enabled, files with names starting with a dot (.) will be included in the comparison."));
    m_expandChanges->setToolTip(
        tr("When enabled, all folders with changes will be expanded automatically when the comparison is complete."));
    m_copyConfirmation->setToolTip(
        tr("When enabled, you'll get a chance to review copy operations before they are executed."));
    TSLPreferenceBindings::bindCheckBox(m_hiddenFiles, TSLPreferences::TSFileSystemItemRepScanHiddenFilesKey());
    TSLPreferenceBindings::bindCheckBox(m_expandChanges, TSLPreferences::TSFolderScopeAutomaticallyExpandChanges());
    TSLPreferenceBindings::bindCheckBox(m_copyConfirmation,
                                        TSLPreferences::TSFolderScopeShowCopyFilesConfirmationUserDefaultsKey());
    // This is an upper bound and not a fixed width, so the view may be narrower. The conversion
    // drops any fraction.
    m_performance->setMaximumWidth(int(width));

    using Alignment = TSLSettingsLabelAlignment;
    addSection({tr("Scanning"),
                withSpaceBelow(m_hiddenFiles, kFoldersSectionSpaceBelow),
                false,
                Alignment::firstTextBaseline,
                {}});
    addSection({tr("Ignore Patterns"),
                withSpaceBelow(m_ignorePatterns, kFoldersSectionSpaceBelow),
                false,
                Alignment::top,
                {}});
    addSection({tr("Performance"), m_performance, true, Alignment::firstTextBaseline, {}});
    addSection(
        {tr("Display"), withSpaceBelow(m_display, kFoldersSectionSpaceBelow), false, Alignment::firstTextBaseline, {}});
    addSection({tr("Outline"), m_expandChanges, true, Alignment::firstTextBaseline, {}});
    addSection({tr("Merging"), m_copyConfirmation, false, Alignment::firstTextBaseline, {}});
}

// Runs each time the pane is shown, not just the first time. The watcher is requested for the
// effect of creating it, so its return value is not used.
void FoldersPane::showEvent(QShowEvent *event)
{
    TSLSettingsContainer::showEvent(event);
    // The watcher passes later changes of the hidden-files and ignore settings
    // on to the folder scans; it must exist before the user changes either.
    TSFileSystemItemRepPrefsWatcher::sharedWatcher();
}
