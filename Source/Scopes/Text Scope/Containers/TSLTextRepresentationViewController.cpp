/*
 * Shows a popover's list of checkboxes, one for normalizing and one per text filter, above two
 * buttons. The delegate owns the state: entries are built from its answers, rows are built from
 * the entries, and a click goes back to the delegate by entry index. After a click, checkboxes and
 * buttons are read from the delegate again. Entries and rows have to be rebuilt together, as
 * reloadData does, because each row remembers its place in the entry list. Sizing comes last,
 * since it measures both.
 */
#include "TSLTextRepresentationViewController.h"

#include "TSLPopover.h"

#include <QCheckBox>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>

namespace {

const QString RepresentationNormalizeJSONTitle = QStringLiteral("Normalize JSON");
const QString RepresentationTextFiltersTitle = QStringLiteral("Text Filters");
const QString RepresentationUserFiltersTitle = QStringLiteral("User");
// "Built-In" here; the text filters window's section reads "Built-in".
const QString RepresentationPresetFiltersTitle = QStringLiteral("Built-In");

// One point below the application font, so 10 pt gives 9. The lower bound keeps the size positive,
// as setPointSizeF requires; a font sized in pixels reports -1 here.
QFont representationSmallControlFont(bool semibold)
{
    QFont font = QGuiApplication::font();
    font.setPointSizeF(std::max(1.0, font.pointSizeF() - 1));
    font.setWeight(semibold ? QFont::DemiBold : QFont::Normal);
    return font;
}

} // namespace

TSLTextRepresentationEntry TSLTextRepresentationEntry::normalizeEntry()
{
    return {false, Normalize, RepresentationNormalizeJSONTitle, QString(), nullptr};
}

TSLTextRepresentationEntry TSLTextRepresentationEntry::separatorEntry()
{
    return {false, Separator, QString(), QString(), nullptr};
}

TSLTextRepresentationEntry TSLTextRepresentationEntry::headerEntryWithTitle(const QString &title, bool emphasized)
{
    return {emphasized, Header, title, QString(), nullptr};
}

// A null filter still gives an entry, with empty title and tool tip; configureCheckbox then leaves
// its row unchecked.
TSLTextRepresentationEntry TSLTextRepresentationEntry::filterEntryWithFilter(const TSTextFilterPtr &filter)
{
    return {false, Filter, filter ? filter->name() : QString(), filter ? filter->notes() : QString(), filter};
}

TSLTextRepresentationViewController::TSLTextRepresentationViewController(QWidget *parent)
    : QWidget(parent)
{
    setMinimumWidth(MinimumWidth);
    resize(MinimumWidth, 200);
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);

    m_scrollView = new QScrollArea(this);
    m_scrollView->setFrameShape(QFrame::NoFrame);
    // The list follows the viewport's width, so with the horizontal bar off rows are laid out to
    // the popover's width instead of scrolling sideways.
    m_scrollView->setWidgetResizable(true);
    m_scrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollView->viewport()->setAutoFillBackground(false);
    m_list = new QWidget;
    m_list->setAutoFillBackground(false);
    m_listLayout = new QVBoxLayout(m_list);
    m_listLayout->setContentsMargins(0, ListTopInset, 0, ListBottomInset);
    m_listLayout->setSpacing(RowSpacing);
    // The scroll area takes ownership of the list, which is why the list was created without a
    // parent.
    m_scrollView->setWidget(m_list);
    // Only a starting height: updatePopoverSizing replaces it, and the scroll bar policy, once
    // there are entries to measure.
    m_scrollView->setFixedHeight(100);
    stack->addWidget(m_scrollView);

    auto *buttonsSeparator = new QFrame(this);
    buttonsSeparator->setFrameShape(QFrame::HLine);
    buttonsSeparator->setFrameShadow(QFrame::Sunken);
    stack->addWidget(buttonsSeparator);

    auto *buttonsContainer = new QWidget(this);
    buttonsContainer->setFixedHeight(ButtonsHeight);
    auto *buttons = new QHBoxLayout(buttonsContainer);
    buttons->setContentsMargins(8, 0, 8, 0);
    buttons->setSpacing(12);
    // This stretch and the one after the buttons share the spare width, which keeps the pair
    // centred.
    buttons->addStretch();
    m_disableAllButton = new QPushButton(tr("Disable All"), buttonsContainer);
    m_editFiltersButton = new QPushButton(tr("Edit Filters…"), buttonsContainer);
    m_editFiltersButton->setShortcut(QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_F));
    // The font has to be set before the width of "Disable All" is taken below, because its size
    // hint depends on the font.
    for (QPushButton *button : {m_disableAllButton, m_editFiltersButton}) {
        button->setFont(representationSmallControlFont(false));
        button->setAutoDefault(false);
        buttons->addWidget(button, 0, Qt::AlignVCenter);
    }
    // "Edit Filters…" is exactly as wide as "Disable All".
    m_editFiltersButton->setFixedWidth(m_disableAllButton->sizeHint().width());
    buttons->addStretch();
    stack->addWidget(buttonsContainer);

    connect(m_disableAllButton, &QPushButton::clicked, this, [this] {
        if (m_delegate)
            m_delegate->textRepresentationPopoverDisableAllFilters(this);
        // Read back from the delegate even though the click asked for everything off, so the rows
        // show what it really did.
        updateButtonStates();
        refreshVisibleItemStates();
    });
    connect(m_editFiltersButton, &QPushButton::clicked, this, [this] {
        if (m_delegate)
            m_delegate->textRepresentationPopoverEditFilters(this);
    });
}

TSLTextRepresentationViewController::~TSLTextRepresentationViewController() = default;

// Lists the entries from top to bottom. Two user filters and one preset give eight: Normalize
// JSON, separator, "Text Filters", "User", the two filters, "Built-In", the preset. Without a
// delegate, without available filters or with both lists empty, Normalize JSON stands alone, with
// no separator under it.
QList<TSLTextRepresentationEntry> TSLTextRepresentationViewController::buildEntries()
{
    QList<TSLTextRepresentationEntry> entries{TSLTextRepresentationEntry::normalizeEntry()};
    if (!m_delegate || !m_delegate->textRepresentationPopoverAvailableFilters(this))
        return entries;
    const QList<TSTextFilterPtr> custom = m_delegate->textRepresentationPopoverCustomFilters(this);
    const QList<TSTextFilterPtr> presets = m_delegate->textRepresentationPopoverPresetFilters(this);
    if (custom.isEmpty() && presets.isEmpty())
        return entries;
    entries << TSLTextRepresentationEntry::separatorEntry()
            << TSLTextRepresentationEntry::headerEntryWithTitle(RepresentationTextFiltersTitle, true);
    if (!custom.isEmpty()) {
        entries << TSLTextRepresentationEntry::headerEntryWithTitle(RepresentationUserFiltersTitle, false);
        for (const TSTextFilterPtr &filter : custom)
            entries << TSLTextRepresentationEntry::filterEntryWithFilter(filter);
    }
    if (!presets.isEmpty()) {
        // The "Built-In" heading only serves to set presets apart from user filters; presets alone
        // follow directly under "Text Filters".
        if (!custom.isEmpty())
            entries << TSLTextRepresentationEntry::headerEntryWithTitle(RepresentationPresetFiltersTitle, false);
        for (const TSTextFilterPtr &filter : presets)
            entries << TSLTextRepresentationEntry::filterEntryWithFilter(filter);
    }
    return entries;
}

// The order matters: rows are made from the new entries, and the sizing reads the entries for the
// height and the rows for the width.
void TSLTextRepresentationViewController::reloadData()
{
    m_entries = buildEntries();
    rebuildRows();
    updateButtonStates();
    updatePopoverSizing();
}

void TSLTextRepresentationViewController::rebuildRows()
{
    // takeAt hands over only the layout item; the row widget is still a child of the list and has
    // to be deleted separately. Its checkbox or label goes with it.
    while (QLayoutItem *item = m_listLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // The old pairs name checkboxes that were just deleted, so they must go before anything
    // refreshes the rows.
    m_checkboxRows.clear();
    for (int index = 0; index < m_entries.size(); ++index) {
        const TSLTextRepresentationEntry &entry = m_entries[index];
        auto *row = new QWidget(m_list);
        auto *rowLayout = new QHBoxLayout(row);
        rowLayout->setSpacing(0);
        switch (entry.kind) {
        case TSLTextRepresentationEntry::Separator: {
            row->setFixedHeight(SeparatorHeight);
            rowLayout->setContentsMargins(0, 0, 0, 0);
            auto *line = new QFrame(row);
            line->setFrameShape(QFrame::HLine);
            line->setFrameShadow(QFrame::Sunken);
            rowLayout->addWidget(line, 1, Qt::AlignVCenter);
            break;
        }
        case TSLTextRepresentationEntry::Header: {
            row->setFixedHeight(RowHeight);
            rowLayout->setContentsMargins(NormalizeInset, 0, NormalizeInset, 0);
            auto *label = new QLabel(entry.title, row);
            label->setFont(representationSmallControlFont(entry.emphasized));
            // Section headings are dimmed, while the emphasized main heading keeps the normal text
            // colour and gets the semibold font.
            if (!entry.emphasized)
                label->setForegroundRole(QPalette::PlaceholderText);
            rowLayout->addWidget(label, 1, Qt::AlignVCenter);
            break;
        }
        case TSLTextRepresentationEntry::Normalize:
        case TSLTextRepresentationEntry::Filter: {
            row->setFixedHeight(RowHeight);
            auto *checkbox = new QCheckBox(row);
            configureCheckbox(checkbox, entry);
            rowLayout->setContentsMargins(
                entry.kind == TSLTextRepresentationEntry::Filter ? FilterInset : NormalizeInset, 0, NormalizeInset, 0);
            rowLayout->addWidget(checkbox, 1, Qt::AlignVCenter);
            m_checkboxRows.append({checkbox, index});
            // Connected to clicked, not toggled: setChecked emits toggled but never clicked, so
            // refreshing the checkboxes from the delegate's state does not send that state back as
            // a user's change.
            connect(checkbox, &QCheckBox::clicked, this, [this, index](bool on) { checkboxToggled(index, on); });
            break;
        }
        }
        m_listLayout->addWidget(row);
    }
}

void TSLTextRepresentationViewController::configureCheckbox(QCheckBox *checkbox,
                                                            const TSLTextRepresentationEntry &entry)
{
    // A long name is cut at its end: the full name is in the tool tip.
    const int textWidth = MaximumWidth - FilterInset - NormalizeInset - 24;
    checkbox->setText(checkbox->fontMetrics().elidedText(entry.title, Qt::ElideRight, textWidth));
    // A filter's notes take precedence as the tool tip; the full title appears there only when
    // there are no notes and the text was cut.
    checkbox->setToolTip(entry.toolTip.isEmpty() && checkbox->text() != entry.title ? entry.title : entry.toolTip);
    // The normalize row alone can be greyed out, when the delegate does not support normalizing or
    // there is none.
    if (entry.kind == TSLTextRepresentationEntry::Normalize) {
        checkbox->setFont(representationSmallControlFont(true));
        checkbox->setEnabled(m_delegate && m_delegate->textRepresentationPopoverSupportsNormalizing(this));
        checkbox->setChecked(m_delegate && m_delegate->textRepresentationPopoverIsNormalized(this));
        return;
    }
    checkbox->setFont(representationSmallControlFont(false));
    checkbox->setEnabled(true);
    const TSTextFilterPtr current = m_delegate ? m_delegate->textRepresentationPopoverCurrentFilter(this) : nullptr;
    // Asks whether the current filter contains this one rather than whether it is this one, so
    // several rows can be checked at once.
    checkbox->setChecked(current && entry.filter && current->containsFilter(*entry.filter));
}

// Normalizing is set to the checkbox's new value, whereas a filter is only toggled: the delegate
// is not told which way the click went. Headers and separators have no checkbox and never get
// here.
void TSLTextRepresentationViewController::checkboxToggled(int entryIndex, bool on)
{
    if (m_delegate && entryIndex >= 0 && entryIndex < m_entries.size()) {
        // A copy, so that the entry and its filter stay usable should the delegate's reaction
        // reload the list and replace m_entries.
        const TSLTextRepresentationEntry entry = m_entries[entryIndex];
        if (entry.kind == TSLTextRepresentationEntry::Normalize)
            m_delegate->textRepresentationPopoverSetNormalized(on, this);
        else if (entry.kind == TSLTextRepresentationEntry::Filter)
            m_delegate->textRepresentationPopoverToggleFilter(entry.filter, this);
    }
    updateButtonStates();
    refreshVisibleItemStates();
}

// "Disable All" concerns filters only: normalizing alone does not enable it.
void TSLTextRepresentationViewController::updateButtonStates()
{
    m_disableAllButton->setEnabled(m_delegate && m_delegate->textRepresentationPopoverCurrentFilter(this));
}

// Updates the existing checkboxes in place instead of rebuilding the rows, because it runs while
// the clicked checkbox is still delivering its signal.
void TSLTextRepresentationViewController::refreshVisibleItemStates()
{
    // The delegate may refuse or postpone a change: the checkboxes show its state, not the click.
    for (const auto &[checkbox, index] : std::as_const(m_checkboxRows))
        if (index < m_entries.size())
            configureCheckbox(checkbox, m_entries[index]);
}

// In list order, Normalize JSON first. The pointers hold only until the next rebuildRows, which
// deletes the checkboxes.
QList<QCheckBox *> TSLTextRepresentationViewController::checkboxes() const
{
    QList<QCheckBox *> list;
    for (const auto &row : m_checkboxRows)
        list.append(row.first);
    return list;
}

// Adds up the entries without waiting for a layout, so it must match the fixed row heights,
// margins and spacing used in building the list. Eight entries with one separator take seven row
// heights, one separator height, seven spacings and both insets.
int TSLTextRepresentationViewController::listContentHeight() const
{
    int height = ListTopInset + ListBottomInset;
    for (const TSLTextRepresentationEntry &entry : m_entries)
        height += entry.kind == TSLTextRepresentationEntry::Separator ? SeparatorHeight : RowHeight;
    // Spacing lies between rows, one less than their number; the lower bound keeps an empty list
    // from subtracting one.
    return height + RowSpacing * std::max<int>(0, int(m_entries.size()) - 1);
}

// A share of the available height of the screen the widget's window is on. A window without a
// native handle yet falls back to the primary screen, and without any screen a fixed height
// applies.
int TSLTextRepresentationViewController::listHeightLimit() const
{
    QScreen *screen = nullptr;
    if (const QWidget *top = window(); top && top->windowHandle())
        screen = top->windowHandle()->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? int(ListScreenShare * screen->availableGeometry().height()) : ListHeightWithoutScreen;
}

bool TSLTextRepresentationViewController::showsVerticalScroller() const
{
    // A list exactly as high as the limit still fits and gets no scroll bar.
    return listContentHeight() > listHeightLimit();
}

int TSLTextRepresentationViewController::preferredPopoverWidth() const
{
    int width = MinimumWidth;
    // Direct children only: these are the rows, whose size hints already include their labels,
    // checkboxes and margins.
    for (QWidget *row : m_list->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        width = std::max(width, row->sizeHint().width());
    // The bar's width is added before the upper bound is applied, so the popover never exceeds
    // MaximumWidth even when it scrolls.
    if (showsVerticalScroller())
        width += style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    return std::min(width, int(MaximumWidth));
}

void TSLTextRepresentationViewController::updatePopoverSizing()
{
    m_scrollView->setFixedHeight(std::min(listContentHeight(), listHeightLimit()));
    m_scrollView->setVerticalScrollBarPolicy(showsVerticalScroller() ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    setFixedWidth(preferredPopoverWidth());
    // Comes last, since it resizes to a size hint that depends on the fixed height and width set
    // above.
    adjustSize();
}

QSize TSLTextRepresentationViewController::preferredPopoverSize()
{
    // Measured afresh because the height limit depends on the screen of the window now holding the
    // widget, which may differ from the one at the last reload.
    updatePopoverSizing();
    return {preferredPopoverWidth(), sizeHint().height()};
}

void TSLTextRepresentationViewController::showFromButton(QWidget *button)
{
    reloadData();
    // Shown already (its button was rebuilt): it moves under the new button
    // instead of closing, which would flicker and, on some platforms, take
    // the window's activation with it.
    if (isPopoverShown()) {
        m_popover->showRelativeToRect(button->rect(), button, TSLPopover::MaxYEdge);
        return;
    }
    closePopover();
    m_popover = new TSLPopover(this, button);
    // The popover goes; this controller stays with its host.
    connect(m_popover, &TSLPopover::closed, this, [this] {
        // A QWidget deletes its children, so this one has to leave its parent before that parent
        // is destroyed.
        hide();
        setParent(nullptr);
    });
    m_popover->showRelativeToRect(button->rect(), button, TSLPopover::MaxYEdge);
}

void TSLTextRepresentationViewController::closePopover()
{
    if (m_popover)
        m_popover->close();
}

// closePopover does not clear m_popover, so the pointer being set is not enough to tell that the
// popover is on screen.
bool TSLTextRepresentationViewController::isPopoverShown() const
{
    return m_popover && m_popover->isShown();
}
