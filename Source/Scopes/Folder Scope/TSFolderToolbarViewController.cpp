/*
 * Builds the bottom strip of a folder comparison and keeps its status area and copy item up to
 * date. viewDidLoad creates the controls, and the strip gets them from this object as its
 * delegate. Clicks leave as named actions, either to a set target or, for menu items, along the
 * responder chain from the widget that opened the menu. Progress goes through setProgressAt, which
 * picks the widgets to show, then scheduleVisibilityChange, which gathers requests under one
 * timer, then applyVisibilityChange, which writes the label and switches the widgets. The end of
 * the work skips the timer.
 */
#include "TSFolderToolbarViewController.h"

#include "TSFolderToolbarCopyControl.h"
#include "TSFolderToolbarCopyControlSegment.h"
#include "TSImageAdditions.h"
#include "TSLResponderChain.h"
#include "TSLSymbolImage.h"
#include "TSMenuItemRow.h"
#include "TSToolbarItem.h"
#include "TSToolbarSegmentedControl.h"
#include "TSToolbarSegmentedControlSegment.h"
#include "TSToolbarView.h"

#include <QAction>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>
#include <utility>

namespace {

// Seconds on the steady clock, so that a change of the system time can't stretch or cut the delays
// measured with it. Only the difference between two values has a meaning.
double folderToolbarNow()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Asks the receiver of the item's action along the chain whether the item is enabled.
void folderToolbarValidateMenuItem(QAction *item, QWidget *chainStart)
{
    const QByteArray action = item->property(TSLActionPropertyName).toByteArray();
    QObject *receiver = targetForAction(action, nullptr, chainStart);
    // Without a receiver the item is disabled. A receiver that has no validateMenuItem leaves it
    // enabled; one that has it overwrites this value with its answer.
    bool enabled = receiver != nullptr;
    if (receiver && answersMethod(receiver, "validateMenuItem(QAction*)"))
        QMetaObject::invokeMethod(receiver, "validateMenuItem", Qt::DirectConnection, Q_RETURN_ARG(bool, enabled),
                                  Q_ARG(QAction *, item));
    item->setEnabled(enabled);
}

// Items without a target: each goes along the responder chain that starts at the anchor.
void folderToolbarAddChainItems(QMenu *menu, const QList<TSMenuItemRow> &rows, QWidget *chainStart)
{
    // The item may be triggered after the widget is gone; the guarded pointer is then null instead
    // of dangling.
    QPointer<QWidget> anchor(chainStart);
    for (const TSMenuItemRow &row : rows) {
        QAction *item = TSNewMenuItem(row);
        // The menu must own the item: QMenu::clear() deletes only actions that belong to the menu,
        // and refillMergeChoiceMenu relies on that.
        item->setParent(menu);
        menu->addAction(item);
        // Checked once, as the item is added. A menu that is kept has to be refilled to show a
        // changed state.
        folderToolbarValidateMenuItem(item, chainStart);
        QObject::connect(item, &QAction::triggered, menu, [item, anchor] {
            sendAction(item->property(TSLActionPropertyName).toByteArray(), nullptr, item, anchor.data());
        });
    }
}

} // namespace

TSFolderToolbarViewController::TSFolderToolbarViewController(QObject *parent)
    : TSToolbarViewController(parent)
{
    // Single shot, so that a running timer stands for exactly one pending change;
    // hasPendingVisibilityChange() reads it that way.
    m_visibilityTimer.setSingleShot(true);
    connect(&m_visibilityTimer, &QTimer::timeout, this, &TSFolderToolbarViewController::applyVisibilityChange);
}

TSFolderToolbarViewController::~TSFolderToolbarViewController()
{
    // The strip gets this object as its delegate in viewDidLoad, so without a loaded view there is
    // nothing to take back. Clearing it keeps a strip that is still alive from calling a destroyed
    // object.
    if (isViewLoaded())
        toolbarView()->setDelegate(nullptr);
}

void TSFolderToolbarViewController::viewDidLoad()
{
    TSToolbarViewController::viewDidLoad();
    TSToolbarView *strip = toolbarView();
    strip->setItemSpacing(ItemSpacing);
    strip->setDelegate(this);
    buildMergeSegmentedControl();
    m_mergeChoiceLeftDropDownMenu = new QMenu(strip);
    m_mergeChoiceRightDropDownMenu = new QMenu(strip);
    buildCommitStagedChoicesToolbarItem();
    buildStatusProgressItem();
    buildLeftSegmentedControl();
    strip->setAccessibleName(tr("Comparison Options"));
    // Must stay last: the item lists that this delegate returns hold pointers that are null until
    // the build methods above have run.
    strip->reloadToolbar();
}

void TSFolderToolbarViewController::buildMergeSegmentedControl()
{
    struct MergeSegment
    {
        int tag;
        const char *label;
        QString image;
        // Null for the two menu ends, which then get neither an alternate label nor an alternate
        // image.
        const char *alternateLabel;
        QString alternateImage;
    };
    const MergeSegment segments[] = {
        {LeftMenuTag, "Show Menu", QStringLiteral("ellipsis"), nullptr, QString()},
        {CopyAToBTag, "Copy A to B", symbolNameForArrow(1, 16, 256), "Clone A To B", symbolNameForArrow(1, 32, 256)},
        {ResetTag, "Reset Choice", QStringLiteral("xmark.circle"), "Reset All Choices",
         QStringLiteral("xmark.circle.fill")},
        {CopyBToATag, "Copy B to A", symbolNameForArrow(2, 16, 256), "Clone B to A", symbolNameForArrow(2, 32, 256)},
        {RightMenuTag, "Show Menu", QStringLiteral("ellipsis"), nullptr, QString()},
    };
    m_mergeSegmentedControl = standardMergeControlWithTarget(m_scope, true, true, false, true);
    for (const MergeSegment &row : segments) {
        auto *segment = new TSToolbarSegmentedControlSegment;
        segment->setTag(row.tag);
        segment->setLabel(tr(row.label));
        segment->setToolTip(tr(row.label));
        segment->setButtonImage(TSLSymbolImage::iconForSymbol(row.image));
        if (row.alternateLabel) {
            segment->setAlternateLabel(tr(row.alternateLabel));
            segment->setAlternateImage(TSLSymbolImage::iconForSymbol(row.alternateImage));
        }
        // The menu ends stay narrow: the control sizes itself by the choices.
        segment->setSegmentIgnoredInSizeCalculations(row.tag == LeftMenuTag || row.tag == RightMenuTag);
        // Takes the scope as it is now; a later setScope() doesn't reach segments that are already
        // built.
        segment->setTarget(m_scope);
        segment->setAction(MergeChoiceAction);
        m_mergeSegmentedControl->addSegment(segment);
    }
}

void TSFolderToolbarViewController::buildCommitStagedChoicesToolbarItem()
{
    auto *container = new QWidget;
    auto *row = new QHBoxLayout(container);
    row->setContentsMargins(0, 0, 5, 0);
    row->setSpacing(8);
    m_commitStagedChoicesLabel = new QLabel(tr("Select Items to Copy…"), container);
    QFont small = m_commitStagedChoicesLabel->font();
    // Two points smaller, but never below 8: 13 becomes 11, and 9 becomes 8 rather than 7. A font
    // sized in pixels reports -1 here and also ends at 8.
    small.setPointSizeF(std::max(small.pointSizeF() - 2, 8.0));
    m_commitStagedChoicesLabel->setFont(small);
    m_commitStagedChoicesLabel->setForegroundRole(QPalette::PlaceholderText);
    m_commitStagedChoicesLabel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_commitStagedChoicesControl = new TSFolderToolbarCopyControl(container);
    m_commitStagedChoicesControl->setControlType(TSToolbarSegmentedControl::Momentary);
    m_commitStagedChoicesControl->setAction(CopyAction);
    auto *segment = new TSFolderToolbarCopyControlSegment;
    segment->setShouldDrawLabelsInButtons(true);
    segment->setMinWidth(CopyButtonMinWidth);
    segment->setLabel(tr("Copy"));
    m_commitStagedChoicesControl->addSegment(segment);
    auto *copyFiles = new QAction(tr("Copy Files"));
    copyFiles->setProperty(TSLActionPropertyName, CopyAction);
    QPointer<TSFolderToolbarViewController> self(this);
    // The target is read when the item is triggered, not now, so one set after the view was built
    // is used as well.
    connect(copyFiles, &QAction::triggered, this, [self, copyFiles] {
        if (self)
            sendAction(CopyAction, self->m_commitTarget, copyFiles, self->m_commitStagedChoicesControl.data());
    });
    m_commitStagedChoicesControl->setOverFlowMenuItems({copyFiles});
    row->addWidget(m_commitStagedChoicesLabel, 0, Qt::AlignVCenter);
    row->addWidget(m_commitStagedChoicesControl, 0, Qt::AlignVCenter);
    m_commitStagedChoicesToolbarItem = new TSToolbarItem;
    m_commitStagedChoicesToolbarItem->setView(container);
    m_commitStagedChoicesToolbarItem->setOverflowMenuItems(m_commitStagedChoicesControl->overFlowMenuItems());
    m_commitStagedChoicesToolbarItem->setCanOverflow(false);
}

void TSFolderToolbarViewController::buildStatusProgressItem()
{
    auto *container = new QWidget;
    auto *outer = new QHBoxLayout(container);
    outer->setContentsMargins(0, 1, 0, 0);
    outer->setSpacing(8);
    m_statusProgressSpinner = new QProgressBar(container);
    // A range of 0 to 0 makes QProgressBar show a busy indicator without a value, which is what
    // the spinner needs.
    m_statusProgressSpinner->setRange(0, 0);
    m_statusProgressSpinner->setTextVisible(false);
    m_statusProgressSpinner->setFixedSize(16, 16);
    m_statusProgressSpinner->hide();
    auto *texts = new QVBoxLayout;
    texts->setSpacing(0);
    // Only a starting text: applyVisibilityChange writes the current one before it shows the
    // label.
    m_statusLabel = new QLabel(tr("Importing…"), container);
    QFont small = QFontDatabase::systemFont(QFontDatabase::SmallestReadableFont);
    small.setStyleHint(QFont::Monospace);
    m_statusLabel->setFont(small);
    m_statusLabel->setForegroundRole(QPalette::PlaceholderText);
    m_statusLabel->hide();
    m_statusProgressBar = new QProgressBar(container);
    m_statusProgressBar->setRange(0, 100);
    m_statusProgressBar->setTextVisible(false);
    m_statusProgressBar->setFixedSize(ProgressBarWidth, 6);
    m_statusProgressBar->hide();
    texts->addWidget(m_statusLabel);
    texts->addWidget(m_statusProgressBar);
    outer->addWidget(m_statusProgressSpinner, 0, Qt::AlignVCenter);
    outer->addLayout(texts);
    // Hidden widgets take no room in a layout; the minimum keeps the item's height while all three
    // are hidden.
    container->setMinimumHeight(20);
    m_statusProgressItem = new TSToolbarItem;
    m_statusProgressItem->setView(container);
    m_statusProgressItem->setCanOverflow(false);
}

void TSFolderToolbarViewController::buildLeftSegmentedControl()
{
    m_leftSegmentedControl = new TSToolbarSegmentedControl;
    m_leftSegmentedControl->setControlType(TSToolbarSegmentedControl::IndependentButtons);
    m_leftSegmentedControl->setTarget(this);
    m_leftSegmentedControl->setAction("folderToolbarMenuAction");
    auto *segment = new TSToolbarSegmentedControlSegment;
    segment->setButtonImage(TSLSymbolImage::iconForSymbol(QStringLiteral("chevron.down.circle.fill")));
    segment->setLabel(tr("Collapse/Expand"));
    segment->setToolTip(tr("Collapse/Expand"));
    segment->setTarget(this);
    segment->setAction("folderToolbarMenuAction");
    m_leftSegmentedControl->addSegment(segment);
    m_leftSegmentedControl->setFixedHeight(20);
}

TSToolbarSegmentedControl *TSFolderToolbarViewController::mergeSegmentedControl()
{
    // Asked for first because the control is created in viewDidLoad and its pointer is null before
    // that. The accessors below, up to the spinner's, do the same, so the setters built on them
    // can be called at any time after construction.
    view();
    return m_mergeSegmentedControl;
}

TSFolderToolbarCopyControl *TSFolderToolbarViewController::commitStagedChoicesControl()
{
    view();
    return m_commitStagedChoicesControl;
}

QLabel *TSFolderToolbarViewController::commitStagedChoicesLabel()
{
    view();
    return m_commitStagedChoicesLabel;
}

QLabel *TSFolderToolbarViewController::statusLabel()
{
    view();
    return m_statusLabel;
}

QProgressBar *TSFolderToolbarViewController::statusProgressBar()
{
    view();
    return m_statusProgressBar;
}

QProgressBar *TSFolderToolbarViewController::statusProgressSpinner()
{
    view();
    return m_statusProgressSpinner;
}

// Unlike the accessors above, the two menu getters don't load the view and return null before it
// is loaded.
QMenu *TSFolderToolbarViewController::mergeChoiceLeftDropDownMenu() const
{
    return m_mergeChoiceLeftDropDownMenu;
}

QMenu *TSFolderToolbarViewController::mergeChoiceRightDropDownMenu() const
{
    return m_mergeChoiceRightDropDownMenu;
}

std::optional<QList<QWidget *>> TSFolderToolbarViewController::leadingItemsForToolbar(TSToolbarView *)
{
    return QList<QWidget *>{m_leftSegmentedControl, m_statusProgressItem};
}

std::optional<QList<QWidget *>> TSFolderToolbarViewController::centerItemsForToolbar(TSToolbarView *)
{
    return QList<QWidget *>{m_mergeSegmentedControl};
}

std::optional<QList<QWidget *>> TSFolderToolbarViewController::trailingItemsForToolbar(TSToolbarView *)
{
    return QList<QWidget *>{m_commitStagedChoicesToolbarItem};
}

QString TSFolderToolbarViewController::overflowCopyTitle(const QString &controlTitle, const QString &labelTitle,
                                                         bool controlEnabled)
{
    // With the title "Copy" and the label "3 items" this gives "Copy (3 items)" while the button
    // is enabled and "3 items" while it is not. Both texts go in with one arg() call, so a percent
    // sign followed by a digit in the first is not taken for a placeholder.
    return controlEnabled ? QStringLiteral("%1 (%2)").arg(controlTitle, labelTitle) : labelTitle;
}

void TSFolderToolbarViewController::toolbarWillPopupOverflowMenu(TSToolbarView *, QMenu *menu)
{
    TSToolbarSegmentedControlSegment *segment = m_commitStagedChoicesControl->segmentAtIndex(0);
    // The entry is found by its action, since its text is rewritten here at each opening and can't
    // identify it. Only the first match is changed.
    for (QAction *item : menu->actions()) {
        if (item->property(TSLActionPropertyName).toByteArray() != CopyAction)
            continue;
        item->setText(overflowCopyTitle(segment->label(), m_commitStagedChoicesLabel->text(), segment->isEnabled()));
        return;
    }
}

void TSFolderToolbarViewController::setCommitStagedChoicesControlTitle(const QString &title)
{
    TSToolbarSegmentedControlSegment *segment = commitStagedChoicesControl()->segmentAtIndex(0);
    segment->setLabel(title);
    segment->setToolTip(title);
}

void TSFolderToolbarViewController::setCommitStagedChoicesControlEnabled(bool enabled)
{
    commitStagedChoicesControl()->segmentAtIndex(0)->setEnabled(enabled);
}

void TSFolderToolbarViewController::setCommitStagedChoicesControlTarget(QObject *target)
{
    // Kept here as well as in the control: the Copy Files menu item sends its action to this
    // pointer itself.
    m_commitTarget = target;
    commitStagedChoicesControl()->setTarget(target);
}

void TSFolderToolbarViewController::setCommitStagedChoicesLabelTitle(const QString &title)
{
    commitStagedChoicesLabel()->setText(title);
}

void TSFolderToolbarViewController::setCommitStagedChoicesActive(bool active)
{
    commitStagedChoicesControl()->setActive(active);
}

void TSFolderToolbarViewController::refillMergeChoiceMenu(QMenu *menu, bool left, QWidget *chainStart)
{
    // The menu is reused for each opening, so the items of the last one have to go first; being
    // owned by the menu, they are deleted.
    menu->clear();
    if (left)
        folderToolbarAddChainItems(
            menu,
            {{"Copy A to B", "arrowtriangle.right.fill", 0, "chooseAMenuItemAction", {}},
             {"Clone A to B", "Folder/arrowtriangle.right.fill.and.outline", 0, "chooseCloneAMenuItemAction", {}}},
            chainStart);
    else
        folderToolbarAddChainItems(
            menu,
            {{"Copy B to A", "arrowtriangle.left.fill", 0, "chooseBMenuItemAction", {}},
             {"Clone B to A", "Folder/arrowtriangle.left.fill.and.outline", 0, "chooseCloneBMenuItemAction", {}}},
            chainStart);
}

void TSFolderToolbarViewController::popUpMergeChoiceMenu(QMenu *menu, bool left, QWidget *sender)
{
    // The menu is null until the view has loaded, and without a sender there is neither a place
    // for the menu nor a start for the responder chain.
    if (!menu || !sender)
        return;
    // Filled at each opening rather than once, so that the enabled states are those the receivers
    // give now, looked up from this sender.
    refillMergeChoiceMenu(menu, left, sender);
    menu->popup(sender->mapToGlobal(QPoint(0, 26)));
}

void TSFolderToolbarViewController::showLeftMenu(QWidget *sender)
{
    popUpMergeChoiceMenu(m_mergeChoiceLeftDropDownMenu, true, sender);
}

void TSFolderToolbarViewController::showRightMenu(QWidget *sender)
{
    popUpMergeChoiceMenu(m_mergeChoiceRightDropDownMenu, false, sender);
}

// Only appends, so the caller passes an empty menu. The chain start decides which objects are
// asked whether each item is enabled, and later where its action goes.
void TSFolderToolbarViewController::addFolderToolbarMenuItems(QMenu *menu, QWidget *chainStart)
{
    folderToolbarAddChainItems(
        menu, {{"Collapse All Folders", "", 0, "collapseAll", {}}, {"Expand All Folders", "", 0, "expandAll", {}}},
        chainStart);
    menu->addSeparator();
    folderToolbarAddChainItems(menu,
                               {{"Collapse Folders without Changes", "", 0, "collapseUnchanged", {}},
                                {"Expand Folders with Changes", "", 0, "expandChanges", {}}},
                               chainStart);
}

void TSFolderToolbarViewController::folderToolbarMenuAction(QObject *sender)
{
    // Null when the sender is no widget; the strip then stands in as the menu's parent and as the
    // start of the responder chain.
    auto *anchor = qobject_cast<QWidget *>(sender);
    auto *menu = new QMenu(anchor ? anchor : toolbarView());
    // Unlike the copy menus, this one is created for each click, so it has to delete itself on
    // closing or the menus would pile up under their parent.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QFont small = menu->font();
    small.setPointSizeF(std::max(small.pointSizeF() - 2, 8.0));
    menu->setFont(small);
    addFolderToolbarMenuItems(menu, anchor ? anchor : toolbarView());
    menu->popup(anchor ? anchor->mapToGlobal(QPoint(anchor->width() - 2, 6)) : QPoint());
}

QString TSFolderToolbarViewController::statusText(const QString &status, double value, bool showPercentage)
{
    // A negative value means that the progress is unknown, so no percentage is added even when
    // asked for. For "Updating" and 0.4567 the result is "Updating… (45.67%)", otherwise
    // "Updating…".
    if (value >= 0 && showPercentage)
        return QStringLiteral("%1… (%2%)").arg(status, QString::asprintf("%3.2f", 100 * value));
    return QStringLiteral("%1…").arg(status);
}

QString TSFolderToolbarViewController::statusToolTip(const QString &status, double value)
{
    // The tooltip gives the percentage from the start, without waiting as the label does; an
    // unknown value falls back to the plain status text.
    if (value >= 0)
        return QStringLiteral("%1 (%2%)").arg(status, QString::asprintf("%3.2f", 100 * value));
    return statusText(status, value, false);
}

void TSFolderToolbarViewController::setProgress(const QString &status, double normalizedValue, double, double)
{
    setProgressAt(status, normalizedValue, folderToolbarNow());
}

void TSFolderToolbarViewController::setProgressAt(const QString &status, double value, double now)
{
    view();
    // Measures how long one status has lasted. If it first comes at 10 s, a call at 15 s still
    // shows no percentage, as the difference must exceed 5, while one at 15.1 s turns it on. Once
    // on, it stays on through later statuses, and the other branch only notes the status and time,
    // until the work ends.
    if (status == m_lastStatus && !m_showPercentage) {
        if (now - m_lastStatusUpdate > PercentageAfterSeconds)
            m_showPercentage = true;
    } else {
        m_lastStatus = status;
        m_lastStatusUpdate = now;
    }
    // Stored, not shown: applyVisibilityChange copies it into the label, so whichever text is the
    // latest at that moment is the one seen.
    m_progressString = statusText(status, value, m_showPercentage);
    m_statusProgressItem->setToolTip(value >= 0 ? statusToolTip(status, value) : m_progressString);
    // Text and tooltip are already renewed here, since they can change while the value doesn't.
    // Only a new value asks for a visibility change.
    if (value == m_progress)
        return;
    m_progress = value;
    QWidget *bar = m_statusProgressBar;
    QWidget *spinner = m_statusProgressSpinner;
    QWidget *label = m_statusLabel;
    // Three cases: from 0 up to but not including 1 the progress is known and the bar is shown
    // too; below 0 it is unknown and only the spinner and label are shown; from 1 on the work is
    // over and all are hidden.
    if (value >= 0 && value < 1) {
        // Cut down to a whole number, so 0.999 gives 99 and the bar doesn't look full before the
        // end.
        m_statusProgressBar->setValue(int(100 * value));
        scheduleVisibilityChange({}, {bar, spinner, label}, now);
    } else if (value < 0) {
        scheduleVisibilityChange({bar}, {spinner, label}, now);
    } else {
        // The end of the work shows at once: a bar that kept reading
        // "Updating…" after the rows were in would have the user wait for
        // nothing. A start still held back by the delay is dropped with it.
        m_visibilityTimer.stop();
        m_toBeHidden = {bar, spinner, label};
        m_toBeShown = {};
        applyVisibilityChange();
        // The next piece of work starts without a percentage and has to last long enough to gain
        // it again.
        m_showPercentage = false;
    }
}

void TSFolderToolbarViewController::scheduleVisibilityChange(const QList<QWidget *> &toBeHidden,
                                                             const QList<QWidget *> &toBeShown, double now)
{
    // The same change is already waiting: its timer runs on, and the newest text is picked up when
    // it fires. Lists are compared in order, so callers must name the widgets of a given state in
    // the same order each time.
    if (toBeHidden == m_toBeHidden && toBeShown == m_toBeShown)
        return;
    double delay = VisibilityDelayMilliseconds / 1000.0;
    // A different request replaces the waiting one but keeps its deadline. With a first request at
    // 10.0 s the timer gets 300 ms; another at 10.1 s restarts it with about 200 ms, so it still
    // fires near 10.3 s. Starting over with the full delay would let frequent changes hold the
    // display back without end. A start of 0 means that nothing is waiting.
    if (m_progressStart != 0)
        delay = std::max(0.0, delay - (now - m_progressStart));
    else
        m_progressStart = now;
    m_toBeHidden = toBeHidden;
    m_toBeShown = toBeShown;
    m_visibilityTimer.start(int(delay * 1000));
}

void TSFolderToolbarViewController::applyVisibilityChange()
{
    // Ends the current waiting time, so that the next request starts one of its own with the full
    // delay.
    m_progressStart = 0;
    m_statusLabel->setText(m_progressString);
    // The lists are emptied as they are taken. If they kept their widgets, the next request for
    // the same state would look like one already waiting and return early, and the label would
    // stop following the progress.
    const QList<QWidget *> hidden = std::exchange(m_toBeHidden, {});
    const QList<QWidget *> shown = std::exchange(m_toBeShown, {});
    // The views change at once: the strip is too small for a fade to be seen.
    for (QWidget *view : shown)
        view->show();
    for (QWidget *view : hidden)
        view->hide();
}
