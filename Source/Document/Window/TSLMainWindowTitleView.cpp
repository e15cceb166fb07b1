/*
 * Shows a title descriptor as a row of labels and chips over a subtitle, and turns clicks on the
 * chips into menus and commit actions. applyDescriptor() stores the descriptor and rebuilds the
 * row from it; sizing and hit testing then read the row, while the repository lookup reads the
 * stored descriptor, so the two must change together. While the view shows inside a parent, a
 * filter on the application passes clicks to openTokenMenuForClick(), which notes the chip's
 * rectangle before its menu appears. Hash chips call back through the delegate methods, and the
 * details popover is anchored at that noted rectangle.
 */
#include "TSLMainWindowTitleView.h"

#include "TGCDifftoolConfiguration.h"
#include "TSDocumentController.h"
#include "TSLGitCommit.h"
#include "TSLGitCommitDetailViewController.h"
#include "TSLGitCommitDetailViewControllerFactory.h"
#include "TSLGitRepository.h"
#include "TSLGitRepositoryUserSettings.h"
#include "TSLReferenceView.h"
#include "TSLRevisionTokenViewFactory.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// A view's own size, or its fitting size when it gives none.
QSize contentSizeOf(const QWidget *view)
{
    const QSize size = view->sizeHint();
    if (size.width() > 0 && size.height() > 0)
        return size;
    // A widget without a hint reports -1 by -1. Raising that to 0 keeps it from taking width or
    // height away from the sums in idealContentSize().
    return view->minimumSizeHint().expandedTo(QSize(0, 0));
}

} // namespace

TSLMainWindowTitleView::TSLMainWindowTitleView(QWidget *parent)
    : QWidget(parent)
{
    resize(InitialSize);
    m_titleRow = new QWidget(this);
    m_titleRowLayout = new QHBoxLayout(m_titleRow);
    m_titleRowLayout->setContentsMargins(0, 0, 0, 0);
    m_titleRowLayout->setSpacing(RowSpacing);
    m_titleRowLayout->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    m_subtitleField = new QLabel(QString(QLatin1String("")), this);
    QFont small = m_subtitleField->font();
    // A 10 point font becomes 8.5 points.
    small.setPointSizeF(small.pointSizeF() * 0.85);
    m_subtitleField->setFont(small);
    m_subtitleField->setForegroundRole(QPalette::PlaceholderText);
    // Plain text shows names holding markup characters as they are; a label's default format would
    // guess and might render them as rich text.
    m_subtitleField->setTextFormat(Qt::PlainText);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_titleRow);
    layout->addWidget(m_subtitleField);
    // The height stays at the size hint, while the width may grow, or shrink down to
    // minimumSizeHint().
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

TSLMainWindowTitleView::~TSLMainWindowTitleView()
{
    // Takes the filter off the application while this object is still whole; nothing happens when
    // a hide event has already done so.
    setMonitorsWindowClicks(false);
}

QSize TSLMainWindowTitleView::minimumSizeHint() const
{
    // Only the width can be squeezed: the minimum height is the full ideal height.
    return QSize(MinimumWidth, idealContentSize().height());
}

// The label has no parent yet and belongs to the caller; in applyDescriptor() adding it to the
// row's layout gives it one.
QLabel *TSLMainWindowTitleView::textViewForSegment(const TSLWindowTitleSegment &segment) const
{
    auto *label = new QLabel(segment.text());
    label->setTextFormat(Qt::PlainText);
    QFont titleFont = font();
    titleFont.setBold(true);
    label->setFont(titleFont);
    label->setForegroundRole(QPalette::WindowText);
    return label;
}

void TSLMainWindowTitleView::applyDescriptor(const TSLWindowTitleDescriptor &descriptor)
{
    m_descriptor = descriptor;
    // Taking an item frees only the layout's entry, and its widget would stay behind as a child of
    // the row, so both are deleted. The widgets go at once: a chip pointer obtained earlier must
    // not be used after this.
    while (QLayoutItem *item = m_titleRowLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const TSLWindowTitleSegment &segment : descriptor.segments) {
        QWidget *view = nullptr;
        const auto &token = segment.token();
        // A segment marked as a token but carrying none is shown by its text instead.
        if (segment.kind() == TSLWindowTitleSegment::Token && token) {
            // An operator reads as plain title text, never as a chip.
            if (token->type == TSLGitRevisionToken::RevisionSequenceOperator)
                view = textViewForSegment(TSLWindowTitleSegment::textSegment(token->stringValue));
            else
                view = TSLRevisionTokenViewFactory::viewForToken(*token, segment.repository(), this);
            if (auto *reference = qobject_cast<TSLReferenceView *>(view))
                reference->setCompressibleInTitlebar(true);
        } else {
            view = textViewForSegment(segment);
        }
        // A null view leaves its segment out of the row, though the accessible text below is still
        // built from every segment of the descriptor.
        if (view)
            m_titleRowLayout->addWidget(view);
    }
    m_subtitleField->setText(descriptor.subtitle);
    updateAccessibilityForDescriptor(descriptor);
    // The size hint depends on the row and the subtitle, so the surrounding layout has to ask for
    // it again.
    updateGeometry();
    // The chips are new and have not been told the window's state, so the last known one is passed
    // on to them.
    updateAppearanceForWindow(window(), m_lastRenderAsActive);
}

// Adds up the row, compares it with the subtitle and applies the bounds. Views of 60, 90 and 40
// wide need 60 + 94 + 44 = 198 with the spacing of 4; if the tallest is 24 and the subtitle is 120
// by 14, the result is 198 by 24 + 14 - 1 = 37.
QSize TSLMainWindowTitleView::idealContentSize() const
{
    int rowWidth = 0;
    int rowHeight = 0;
    int counted = 0;
    for (int index = 0; index < m_titleRowLayout->count(); ++index) {
        const QWidget *view = m_titleRowLayout->itemAt(index)->widget();
        // isHidden() rather than isVisible(): a view must not drop out of the sum merely because
        // the window around it is not shown yet.
        if (!view || view->isHidden())
            continue;
        const QSize size = contentSizeOf(view);
        rowWidth += size.width() + (counted > 0 ? RowSpacing : 0);
        rowHeight = std::max(rowHeight, size.height());
        ++counted;
    }
    const QSize subtitle = contentSizeOf(m_subtitleField);
    const int width = std::clamp(std::max(subtitle.width(), rowWidth), MinimumIdealWidth, MaximumIdealWidth);
    const int height = std::max(rowHeight + subtitle.height() - 1, MinimumIdealHeight);
    return QSize(width, height);
}

void TSLMainWindowTitleView::updateAccessibilityForDescriptor(const TSLWindowTitleDescriptor &descriptor)
{
    QStringList parts;
    for (const TSLWindowTitleSegment &segment : descriptor.segments) {
        if (const auto &token = segment.token()) {
            const QString value = TSLRevisionTokenViewFactory::accessibilityValueForToken(*token, segment.repository());
            // A chip without a value is left out together with its label, so no label is read out
            // alone.
            if (!value.isEmpty())
                parts.append(QStringLiteral("%1 %2").arg(
                    TSLRevisionTokenViewFactory::accessibilityLabelForToken(*token, segment.repository()), value));
        } else if (!segment.text().isEmpty()) {
            parts.append(segment.text());
        }
    }
    QString text = parts.isEmpty() ? descriptor.fallbackTitle : parts.join(QLatin1Char(' '));
    // Passing both strings in one arg() call fills the places in a single pass, so a "%2" inside a
    // file name stays as it is.
    if (!descriptor.subtitle.isEmpty())
        text = QStringLiteral("%1. %2").arg(text, descriptor.subtitle);
    setAccessibleName(text);
    setAccessibleDescription(text);
}

void TSLMainWindowTitleView::updateAppearanceForWindow(QWidget *window, bool renderAsActive)
{
    // Kept so that applyDescriptor() can give the same state to the chips it makes later.
    m_lastRenderAsActive = renderAsActive;
    for (int index = 0; index < m_titleRowLayout->count(); ++index) {
        // Plain labels do not implement the interface; the cast gives null for them and they are
        // passed over.
        if (auto *receiver = dynamic_cast<TSWindowStateChange *>(m_titleRowLayout->itemAt(index)->widget()))
            receiver->updateAppearanceForWindow(window, renderAsActive);
    }
}

TSLGlassChip *TSLMainWindowTitleView::tokenViewContainingWindowPoint(const QPoint &windowPoint) const
{
    const QWidget *top = window();
    for (int index = 0; index < m_titleRowLayout->count(); ++index) {
        QWidget *view = m_titleRowLayout->itemAt(index)->widget();
        // The static cast below relies on both classes deriving from TSLGlassChip; any class added
        // here must do so too.
        if (!qobject_cast<TSLReferenceView *>(view) && !qobject_cast<TSLCommitHashView *>(view))
            continue;
        // Positions in the row are relative to it, so they are mapped to the window first. A chip
        // at x = 10 that is 50 wide matches 10 to 59; 60 already lies in the gap.
        if (QRect(view->mapTo(top, QPoint(0, 0)), view->size()).contains(windowPoint))
            return static_cast<TSLGlassChip *>(view);
    }
    return nullptr;
}

QMenu *TSLMainWindowTitleView::tokenMenuAtWindowPoint(const QPoint &windowPoint) const
{
    TSLGlassChip *chip = tokenViewContainingWindowPoint(windowPoint);
    QMenu *menu = chip ? chip->contextMenu() : nullptr;
    // A chip with nothing to offer (a working copy's) would pop up an empty box.
    if (menu && menu->actions().isEmpty()) {
        // The menu was made for this call and is not handed out, so it has to be freed here.
        delete menu;
        return nullptr;
    }
    return menu;
}

void TSLMainWindowTitleView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Alone the view is its own window, with no title bar to catch clicks for.
    setMonitorsWindowClicks(parentWidget() != nullptr);
}

void TSLMainWindowTitleView::hideEvent(QHideEvent *event)
{
    // A hidden title must not go on taking clicks from the window; the next showEvent() turns the
    // filter on again.
    setMonitorsWindowClicks(false);
    QWidget::hideEvent(event);
}

void TSLMainWindowTitleView::setMonitorsWindowClicks(bool monitors)
{
    // Show and hide events and the destructor may ask for the state already set. Stopping here
    // keeps the flag and the installed filter in step.
    if (monitors == m_monitorsWindowClicks)
        return;
    m_monitorsWindowClicks = monitors;
    if (monitors)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

// The title sits among the toolbar's items, whose own menus and clicks
// would otherwise take a click over a chip; the whole window's clicks are
// looked at first, those of other windows never.
bool TSLMainWindowTitleView::eventFilter(QObject *watched, QEvent *event)
{
    // A filter on the application sees the events of all its objects, so the cheap test of the
    // type comes first.
    const QEvent::Type type = event->type();
    if (type != QEvent::ContextMenu && type != QEvent::MouseButtonPress)
        return QWidget::eventFilter(watched, event);
    // Qt delivers a mouse press to the native window object before the widget. That object is no
    // widget and fails this cast, so the click is handled once, at the widget.
    auto *target = qobject_cast<QWidget *>(watched);
    if (!target || !isVisible() || target->window() != window())
        return QWidget::eventFilter(watched, event);
    if (type == QEvent::ContextMenu) {
        // The right button's press brings this event; the keyboard's menu key is the focused widget's.
        auto *menuEvent = static_cast<QContextMenuEvent *>(event);
        if (menuEvent->reason() != QContextMenuEvent::Mouse)
            return false;
        // True stops the event, so the widget under the pointer does not open a menu of its own as
        // well; without a chip there, it goes on as usual.
        return openTokenMenuForClick(target, menuEvent->pos(), menuEvent->globalPos());
    }
    auto *mouseEvent = static_cast<QMouseEvent *>(event);
    // A right press passes through here because its context menu event is what opens the menu. On
    // macOS Qt::MetaModifier is the Control key.
    if (mouseEvent->button() != Qt::LeftButton || !(mouseEvent->modifiers() & Qt::MetaModifier))
        return false;
    return openTokenMenuForClick(target, mouseEvent->position().toPoint(), mouseEvent->globalPosition().toPoint());
}

bool TSLMainWindowTitleView::openTokenMenuForClick(QWidget *target, const QPoint &targetPosition,
                                                   const QPoint &globalPosition)
{
    // The click may land on any widget of the window, so its position is first brought into window
    // coordinates. mapTo() needs the window to be an ancestor of the target or the target itself,
    // which eventFilter() has checked.
    const QPoint windowPoint = target->mapTo(window(), targetPosition);
    QMenu *menu = tokenMenuAtWindowPoint(windowPoint);
    if (!menu)
        return false;
    const TSLGlassChip *chip = tokenViewContainingWindowPoint(windowPoint);
    // Noted before the menu shows, since choosing its details entry may lead to
    // hashViewShowDetailsForCommit(), which anchors the popover at this rectangle in the view's
    // own coordinates.
    m_lastTokenViewRect = chip ? QRect(chip->mapTo(this, QPoint(0, 0)), chip->size()) : rect();
    // popup() returns while the menu is still open, so the menu must delete itself once closed.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(globalPosition);
    return true;
}

// Looks first for the chip's own commit, then settles for the first repository in the row. With
// commit c1 in repository R on side A and c2 in S on side B, a chip for c2 gets S, and one whose
// hash matches neither gets R.
std::shared_ptr<TSLGitRepository> TSLMainWindowTitleView::repositoryForHashView(const TSLCommitHashView &view) const
{
    if (!m_descriptor)
        return nullptr;
    const QString &hash = view.commitHash();
    if (!hash.isEmpty()) {
        for (const TSLWindowTitleSegment &segment : m_descriptor->segments) {
            const auto &token = segment.token();
            if (token && segment.repository()
                && (token->type == TSLGitRevisionToken::Commit
                    || token->type == TSLGitRevisionToken::ComplexRevisionWithCommit)
                && token->revisionString() == hash)
                return segment.repository();
        }
    }
    for (const TSLWindowTitleSegment &segment : m_descriptor->segments) {
        if (segment.repository())
            return segment.repository();
    }
    return nullptr;
}

TSLGitCommitDetailViewController *TSLMainWindowTitleView::detailViewController() const
{
    return m_detailViewController;
}

int TSLMainWindowTitleView::answeredHashViewMethods() const
{
    // The flags name the delegate methods overridden below; adding or removing one means changing
    // both places.
    return CommitForHash | ShowDetailsForCommit | OpenChangesetForCommitHashes | OpenLinkForCommit;
}

std::shared_ptr<TSLGitCommit> TSLMainWindowTitleView::hashViewCommitForHash(TSLCommitHashView &view,
                                                                            const QString &hash)
{
    const std::shared_ptr<TSLGitRepository> repository = repositoryForHashView(view);
    // Without a repository the hash cannot be looked up, and the chip gets no commit.
    return repository ? repository->references().commitForHash(hash) : nullptr;
}

void TSLMainWindowTitleView::hashViewShowDetailsForCommit(TSLCommitHashView &,
                                                          const std::shared_ptr<TSLGitCommit> &commit)
{
    // One controller is made and prepared, then reused for later commits. The guarded pointer
    // turns null if the controller is destroyed, and the next request makes a new one.
    if (!m_detailViewController) {
        m_detailViewController
            = TSLGitCommitDetailViewControllerFactory::newDetailViewController(nullptr, nullptr, this);
        TSLGitCommitDetailViewControllerFactory::prepareDetailViewControllerForCommitMode(*m_detailViewController);
    }
    m_detailViewController->setCommit(commit);
    // Before any chip menu has been opened by a click the rectangle is empty, and the popover
    // points at the whole title.
    const QRect anchor = m_lastTokenViewRect.isEmpty() ? rect() : m_lastTokenViewRect;
    m_detailViewController->presentInPopover(anchor, this, TSLPopover::MaxYEdge, TSLPopover::Transient);
}

void TSLMainWindowTitleView::hashViewOpenChangesetForCommitHashes(TSLCommitHashView &view, const QStringList &hashes)
{
    const std::shared_ptr<TSLGitRepository> repository = repositoryForHashView(view);
    if (!repository)
        return;
    // A null configuration opens nothing. The hashes go in as given, read against the repository's
    // working copy.
    if (const auto configuration
        = TGCDifftoolConfiguration::difftoolConfigurationWithURL(repository->workingCopyURL(), hashes))
        TSDocumentController::sharedDocumentController().openChangesetForConfiguration(configuration);
}

// The address comes from the repository's settings file: only web links open.
void TSLMainWindowTitleView::hashViewOpenLinkForCommit(TSLCommitHashView &, const std::shared_ptr<TSLGitCommit> &commit)
{
    // The repository comes from the commit itself here, not from the title's segments, and each
    // step may be null and then ends the request quietly.
    const std::shared_ptr<TSLGitRepository> repository = commit ? commit->repository() : nullptr;
    const std::shared_ptr<TSLGitRepositoryUserSettings> settings = repository ? repository->userSettings() : nullptr;
    if (settings)
        openChipWebLink(settings->urlForCommit(*commit));
}
