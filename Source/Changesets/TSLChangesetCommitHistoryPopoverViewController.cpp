/*
 * Fills a popover with a text, a commit list or the details of one commit, under a header whose
 * titles and back button follow the page. The show methods lead to displayPage(), which swaps the
 * page in at once, crossfades it, or returns to the list over a saved picture. Page measurements
 * feed m_maxPopoverHeight, which is raised but not lowered, so moving between pages does not
 * shrink the popover. A running transition is brought to its end before another page appears,
 * because its finished handler hides and releases the page that left.
 */
#include "TSLChangesetCommitHistoryPopoverViewController.h"

#include "PLDateFormatter.h"
#include "PLDateIntervalFormatter.h"
#include "TSLChangesetCommitHistoryLoader.h"
#include "TSLGitCommit.h"
#include "TSLGitCommitDetailViewController.h"
#include "TSLGitCommitListViewController.h"
#include "TSLGitHistoryTableView.h"
#include "TSLPopover.h"
#include "TSLSymbolImage.h"

#include <QEvent>
#include <QFontDatabase>
#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QLabel>
#include <QMetaObject>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QSequentialAnimationGroup>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Reuses an opacity effect the widget already has, since setting a new one makes Qt delete the
// old, and an animation that targets it would lose its object. The opacity takes effect at once,
// before any animation starts.
QGraphicsOpacityEffect *commitHistoryOpacityEffect(QWidget *widget, double opacity)
{
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(widget->graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(widget);
        widget->setGraphicsEffect(effect);
    }
    effect->setOpacity(opacity);
    return effect;
}

// No start value is set, so the animation begins from whatever the property holds when it starts.
// Callers therefore put the widget at its starting place or opacity first. The group the animation
// is added to becomes its owner.
QPropertyAnimation *commitHistoryAnimation(QObject *target, const QByteArray &property, const QVariant &to,
                                           int milliseconds)
{
    auto *animation = new QPropertyAnimation(target, property);
    animation->setEndValue(to);
    animation->setDuration(milliseconds);
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    return animation;
}

// A widget without the effect is painted fully opaque, hence 1.
double commitHistoryOpacity(QWidget *widget)
{
    const auto *effect = qobject_cast<QGraphicsOpacityEffect *>(widget->graphicsEffect());
    return effect ? effect->opacity() : 1;
}

// Lowers the title but not the words, so callers must pass lower case: "working copy" finds a row
// titled "Working Copy". An empty list gives false.
bool commitHistoryRowsSay(const QList<TSLGitCommitListContextItem> &items, const QString &words)
{
    return std::any_of(items.begin(), items.end(),
                       [&](const TSLGitCommitListContextItem &item) { return item.title.toLower().contains(words); });
}

QLabel *commitHistoryHeaderLabel(const QString &text, int pointSize, QFont::Weight weight, bool secondary)
{
    auto *label = new QLabel(text);
    label->setAlignment(Qt::AlignCenter);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    QFont font = label->font();
    font.setPointSize(pointSize);
    font.setWeight(weight);
    label->setFont(font);
    if (secondary)
        label->setForegroundRole(QPalette::PlaceholderText);
    // Hidden at opacity 0 is also how setHeaderMode() leaves a label its mode does not want, so a
    // later fade-in starts from 0.
    label->hide();
    commitHistoryOpacityEffect(label, 0);
    return label;
}

// The text page: a scrolling, selectable, monospaced text.
class TSLCommitHistoryTextPageController : public TSViewController
{
public:
    using TSViewController::TSViewController;
    // The cast holds because loadView() below installs a QTextEdit as the view.
    QTextEdit *textView() { return qobject_cast<QTextEdit *>(view()); }

protected:
    void loadView() override
    {
        auto *text = new QTextEdit;
        text->setReadOnly(true);
        text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        text->setFrameShape(QFrame::NoFrame);
        // QTextEdit wraps lines at its own width by default, so long lines need no horizontal
        // scrolling.
        text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        text->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        text->viewport()->setAutoFillBackground(false);
        text->setAttribute(Qt::WA_TranslucentBackground);
        text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        text->document()->setDocumentMargin(8);
        text->resize(TSLChangesetCommitHistoryPopoverViewController::PopoverWidth,
                     int(TSLChangesetCommitHistoryPopoverViewController::InitialRetainedContentHeight));
        setView(text);
    }
};

} // namespace

TSLChangesetCommitHistoryPopoverViewController::TSLChangesetCommitHistoryPopoverViewController(QObject *parent)
    : TSViewController(parent)
{
}

// Jumps a running move to its end while the members are still there, as the finished handlers use
// them.
TSLChangesetCommitHistoryPopoverViewController::~TSLChangesetCommitHistoryPopoverViewController()
{
    finishRunningTransition();
}

void TSLChangesetCommitHistoryPopoverViewController::loadView()
{
    auto *root = new QWidget;
    // The fixed size is what the popover follows. applyPopoverSizeForHeight() replaces it when a
    // page needs more height.
    root->setFixedSize(PopoverWidth, int(m_maxPopoverHeight));
    auto *rootLayout = new QVBoxLayout(root);
    rootLayout->setContentsMargins(0, 0, 0, 0);
    rootLayout->setSpacing(0);

    m_headerView = new QWidget;
    m_headerView->setFixedHeight(HeaderHeight);
    m_headerView->setAutoFillBackground(true);
    m_headerView->setBackgroundRole(QPalette::Window);
    auto *header = new QGridLayout(m_headerView);
    header->setContentsMargins(6, 0, 10, 0);
    m_backButton = new QToolButton;
    m_backButton->setText(BackTitle);
    m_backButton->setIcon(TSLSymbolImage::iconForSymbol(QStringLiteral("chevron.left")));
    m_backButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_backButton->setAutoRaise(true);
    m_backButton->hide();
    connect(m_backButton, &QToolButton::clicked, this, &TSLChangesetCommitHistoryPopoverViewController::goBack);
    // The button and both sets of titles share grid cell 0,0 with different alignments, so the
    // titles stay centred whether or not the button is visible.
    header->addWidget(m_backButton, 0, 0, Qt::AlignLeft | Qt::AlignVCenter);
    m_detailTitleLabel = commitHistoryHeaderLabel(CommitDetailsTitle, 13, QFont::DemiBold, false);
    m_listTitleLabel = commitHistoryHeaderLabel(QStringLiteral("0 Commits"), 12, QFont::DemiBold, false);
    m_listSubtitleLabel = commitHistoryHeaderLabel(QString(), 11, QFont::Normal, true);
    header->addWidget(m_detailTitleLabel, 0, 0, Qt::AlignCenter);
    auto *listTitles = new QVBoxLayout;
    listTitles->setSpacing(0);
    listTitles->addStretch();
    listTitles->addWidget(m_listTitleLabel, 0, Qt::AlignHCenter);
    listTitles->addWidget(m_listSubtitleLabel, 0, Qt::AlignHCenter);
    listTitles->addStretch();
    header->addLayout(listTitles, 0, 0, Qt::AlignCenter);
    rootLayout->addWidget(m_headerView);

    auto *separator = new QFrame;
    separator->setFrameShape(QFrame::HLine);
    separator->setFrameShadow(QFrame::Sunken);
    rootLayout->addWidget(separator);

    // Pages are placed by hand above the spacer that pads a short details page.
    m_contentContainer = new QWidget;
    // The container has no layout of its own, so its resizes are watched in order to fit the page
    // and the spacer again.
    m_contentContainer->installEventFilter(this);
    m_contentBottomSpacer = new QWidget(m_contentContainer);
    m_contentBottomSpacer->hide();
    rootLayout->addWidget(m_contentContainer, 1);
    setView(root);
}

bool TSLChangesetCommitHistoryPopoverViewController::eventFilter(QObject *watched, QEvent *event)
{
    // During a transition the resize is passed over, because updateContentFrames() would put the
    // sliding page back at x 0. The finished handlers call it once the move is over. The event
    // itself goes on to its normal handling.
    if (watched == m_contentContainer && event->type() == QEvent::Resize && !isTransitionRunning())
        updateContentFrames();
    return TSViewController::eventFilter(watched, event);
}

void TSLChangesetCommitHistoryPopoverViewController::attachToPopover(TSLPopover *popover)
{
    // The sizing methods return early while there is no popover, so the height known so far has to
    // be applied when one is attached.
    m_popover = popover;
    if (popover)
        applyPopoverSizeForHeight(m_maxPopoverHeight);
}

TSLPopover *TSLChangesetCommitHistoryPopoverViewController::popover() const
{
    return m_popover;
}

bool TSLChangesetCommitHistoryPopoverViewController::isTransitionRunning() const
{
    return m_transition && m_transition->state() == QAbstractAnimation::Running;
}

void TSLChangesetCommitHistoryPopoverViewController::showLoadingText(const QString &text)
{
    showInfoText(text.isEmpty() ? LoadingText : text);
}

void TSLChangesetCommitHistoryPopoverViewController::showInfoText(const QString &text)
{
    view();
    // One controller serves both loading and info texts. Replacing one text by another therefore
    // keeps the same view, and displayPage() sees no page change to animate or hide.
    if (!m_infoViewController)
        m_infoViewController = new TSLCommitHistoryTextPageController(this);
    m_infoTextView = static_cast<TSLCommitHistoryTextPageController *>(m_infoViewController)->textView();
    m_infoTextView->setPlainText(text);
    displayPage(Page::Text, nullptr, CommitListTitle, false, NoTransition);
}

void TSLChangesetCommitHistoryPopoverViewController::showCommitList(const QList<CommitPointer> &commits)
{
    m_commits = commits;
    // The commits alone decide: with context items but no commits, the text page appears and not
    // the list.
    if (m_commits.isEmpty()) {
        showInfoText(TSLChangesetCommitHistoryLoader::NoCommitsBetweenSidesMessage);
        return;
    }
    // Called for its effect: loadView() creates the header labels that updateListHeaderMetadata()
    // writes to before displayPage() is reached.
    view();
    if (!m_listViewController) {
        m_listViewController = new TSLGitCommitListViewController(this);
        QPointer<TSLChangesetCommitHistoryPopoverViewController> weakSelf(this);
        m_listViewController->setSelectionHandler([weakSelf](const CommitPointer &commit) {
            if (weakSelf)
                weakSelf->showCommitDetailsForCommit(commit);
        });
    }
    m_listViewController->tableView()->setListComplete(true);
    m_listViewController->setCommits(m_commits);
    m_listViewController->setContextItems(m_contextItems);
    updateListHeaderMetadata();
    // From a details page the list comes in as a way back, even when the call brings new commits
    // and is not a click on the button. From a text page or the list itself it is swapped in
    // without a move.
    displayPage(Page::List, nullptr, CommitListTitle, false,
                m_currentPage == Page::Details ? BackTransition : NoTransition);
    m_listViewController->setSelectedCommitHash(QString());
}

void TSLChangesetCommitHistoryPopoverViewController::showCommitDetailsForCommit(const CommitPointer &commit)
{
    if (!commit || !m_detailViewControllerProvider)
        return;
    QKViewController *details = m_detailViewControllerProvider(commit);
    if (!details)
        return;
    // The provider's controller is owned here from now on, until releaseDetails() deletes it after
    // its page has left.
    details->setParent(this);
    const QString title = commit->shortHash().isEmpty() ? CommitDetailsTitle : commit->shortHash();
    // The button needs a list worth returning to. One commit without context items makes 1 row and
    // no button; one commit and one context item make 2, and it shows.
    const bool showsBackButton = m_commits.size() + m_contextItems.size() > 1;
    const bool fromList = m_currentPage == Page::List;
    // The picture must be taken while the list is still in place. displayPage() starts to move and
    // fade it, and a hidden list is not captured.
    if (fromList)
        captureListSnapshotIfPossible();
    displayPage(Page::Details, details, title, showsBackButton, fromList ? ForwardTransition : NoTransition);
    if (auto *commitDetails = qobject_cast<TSLGitCommitDetailViewController *>(details)) {
        // displayPage() measured the page before this commit was set, so the layout is activated
        // and the size taken a second time with the content in it.
        commitDetails->setCommit(commit);
        if (QLayout *layout = commitDetails->view()->layout())
            layout->activate();
        updatePopoverSizeForPage(Page::Details, fromList);
        QPointer<TSLChangesetCommitHistoryPopoverViewController> weakSelf(this);
        // Queued so that it runs from the event loop, after layout and resize events already
        // posted by the steps above have had their turn.
        QMetaObject::invokeMethod(
            this,
            [weakSelf] {
                if (weakSelf)
                    weakSelf->applyPopoverSizeForHeight(weakSelf->m_maxPopoverHeight);
            },
            Qt::QueuedConnection);
    }
}

void TSLChangesetCommitHistoryPopoverViewController::goBack()
{
    // showCommitList() is given the stored commits again and picks the back transition itself,
    // because the current page is still Details at that moment.
    if (m_commits.isEmpty())
        showInfoText(TSLChangesetCommitHistoryLoader::NoCommitsBetweenSidesMessage);
    else
        showCommitList(m_commits);
}

// Null means the page has no view yet, and callers then have nothing to hide, measure or place.
// The answer for Details follows m_currentDetails, so it changes as soon as that member does.
QWidget *TSLChangesetCommitHistoryPopoverViewController::viewForPage(Page page) const
{
    switch (page) {
    case Page::Text:
        return m_infoTextView;
    case Page::List:
        return m_listViewController ? m_listViewController->view() : nullptr;
    case Page::Details:
        return m_currentDetails ? m_currentDetails->view() : nullptr;
    case Page::None:
        break;
    }
    return nullptr;
}

void TSLChangesetCommitHistoryPopoverViewController::placeInContainer(QWidget *page)
{
    if (page->parentWidget() != m_contentContainer)
        page->setParent(m_contentContainer);
    page->setGeometry(m_contentContainer->rect());
    // setParent() hides a widget, so it has to be shown again after a move into the container.
    // Raising it puts it above the other pages and the spacer, which are its siblings.
    page->show();
    page->raise();
}

void TSLChangesetCommitHistoryPopoverViewController::displayPage(Page page, QKViewController *details,
                                                                 const QString &title, bool showsBackButton,
                                                                 TransitionDirection direction)
{
    view();
    // The jump runs the finished handlers before it returns. They hide the old page and release
    // its details, so the current page may be read after this and not before.
    finishRunningTransition();
    const Page previousPage = m_currentPage;
    // Read before m_currentDetails is replaced, because viewForPage() goes through that member.
    // When one commit's details follow another's, this is the old view, still to be hidden and
    // released, and next is the new one.
    QWidget *previous = viewForPage(previousPage);
    QKViewController *previousDetails = previousPage == Page::Details ? m_currentDetails.data() : nullptr;
    m_currentDetails = page == Page::Details ? details : nullptr;
    if (page == Page::Details && details && details->parentViewController() != this)
        addChildViewController(details);
    QWidget *next = page == Page::Details ? (details ? details->view() : nullptr) : viewForPage(page);
    if (!next || !m_contentContainer)
        return;
    const bool changing = previous && previous != next;
    const bool animated = changing && direction != NoTransition;
    // False in one case: going back to the list with a picture of it at hand, which
    // runSnapshotReturn() handles. Without a picture the way back is a crossfade too.
    const bool useViewTransition
        = !(changing && direction == BackTransition && page == Page::List && !m_cachedListSnapshot.isNull());
    // Animated pages are placed by the run methods, which also set where the move starts.
    if (!animated)
        placeInContainer(next);

    // Set ahead of the sizing below, because updateContentFrames() lays out whatever page this
    // member names.
    m_currentPage = page;
    m_backButton->setVisible(showsBackButton);
    // Stays NoTitle for text pages and for details of another controller type. The title argument
    // is used for commit details alone, as the list derives its titles from its commits and
    // context items.
    HeaderMode mode = NoTitle;
    if (page == Page::List) {
        updateListHeaderMetadata();
        mode = ListTitles;
    } else if (qobject_cast<TSLGitCommitDetailViewController *>(details)) {
        m_detailTitleLabel->setText(title.isEmpty() ? CommitDetailsTitle : title);
        mode = DetailsTitle;
    }
    setHeaderMode(mode, animated);
    updatePopoverSizeForPage(page, animated && useViewTransition);

    if (changing && animated && useViewTransition) {
        runCrossfade(previous, next, direction, previousDetails);
    } else if (changing && animated) {
        runSnapshotReturn(previous, next, previousDetails);
    } else if (changing) {
        // Without an animation there is no finished handler, so the old page is hidden and
        // released here. The frames are laid out as well, since updatePopoverSizeForPage() returns
        // early without a popover.
        previous->hide();
        releaseDetails(previousDetails);
        updateContentFrames();
    }
}

// The new page comes in from the side it moves towards while the old one leaves the other way.
void TSLChangesetCommitHistoryPopoverViewController::runCrossfade(QWidget *from, QWidget *to,
                                                                  TransitionDirection direction,
                                                                  QKViewController *leavingDetails)
{
    placeInContainer(to);
    // Gives the page its final place, with the spacer taken into account, so that frame is where
    // the slide has to end.
    updateContentFrames();
    const QRect frame = to->geometry();
    // In a container 400 wide, a SlideFraction of 0.25 would give 100: going forward, the new page
    // moves from x 100 to 0 while the old one moves from 0 to -100. Going back gives -100 and
    // mirrors both moves.
    const int slide = direction == ForwardTransition ? int(std::floor(m_contentContainer->width() * SlideFraction))
        : direction == BackTransition                ? -int(std::floor(m_contentContainer->width() * SlideFraction))
                                                     : 0;
    to->setGeometry(frame.translated(slide, 0));
    auto *group = new QParallelAnimationGroup(this);
    group->addAnimation(commitHistoryAnimation(to, "pos", frame.topLeft(), TransitionMilliseconds));
    group->addAnimation(
        commitHistoryAnimation(commitHistoryOpacityEffect(to, 0), "opacity", 1.0, TransitionMilliseconds));
    group->addAnimation(commitHistoryAnimation(from, "pos", from->pos() - QPoint(slide, 0), TransitionMilliseconds));
    group->addAnimation(
        commitHistoryAnimation(commitHistoryOpacityEffect(from, 1), "opacity", 0.0, TransitionMilliseconds));
    // Guarded pointers, because a page or its controller may be deleted before the group finishes.
    QPointer<QWidget> leaving(from);
    QPointer<QWidget> arriving(to);
    QPointer<QKViewController> leavingController(leavingDetails);
    connect(group, &QAbstractAnimation::finished, this, [this, leaving, arriving, leavingController] {
        if (leaving) {
            leaving->hide();
            // The list and text pages are kept for reuse. If the effect stayed on, such a page
            // would come back at opacity 0 and be invisible when shown without an animation.
            leaving->setGraphicsEffect(nullptr);
        }
        if (arriving)
            arriving->setGraphicsEffect(nullptr);
        releaseDetails(leavingController);
        // Container resizes were passed over while the pages moved, so size and frames are brought
        // up to date here.
        applyPopoverSizeForHeight(m_maxPopoverHeight);
        updateContentFrames();
    });
    m_transition = group;
    group->start(QAbstractAnimation::DeleteWhenStopped);
}

// Back to the list: the details fade out and slide right over the list's picture, then the live list fades in.
void TSLChangesetCommitHistoryPopoverViewController::runSnapshotReturn(QWidget *details, QWidget *list,
                                                                       QKViewController *leavingDetails)
{
    // Until the sequence ends, this keeps updatePopoverSizeForPage() from measuring the list.
    m_performingSnapshotBackTransition = true;
    placeInContainer(list);
    applyPopoverSizeForHeight(m_maxPopoverHeight);
    updateContentFrames();
    // Hidden only after it was placed and laid out, so its geometry is ready when the first phase
    // ends and it is shown again.
    list->hide();
    auto *picture = new QLabel(m_contentContainer);
    picture->setPixmap(m_cachedListSnapshot);
    // The container may have grown since the picture was taken; scaling lets the picture fill it
    // all the same.
    picture->setScaledContents(true);
    picture->setGeometry(m_contentContainer->rect());
    picture->show();
    picture->raise();
    details->raise();

    // Remembered so that the slide can be undone on the page once it is hidden.
    const QRect detailsFrame = details->geometry();
    auto *sequence = new QSequentialAnimationGroup(this);
    auto *leave = new QParallelAnimationGroup;
    leave->addAnimation(
        commitHistoryAnimation(commitHistoryOpacityEffect(details, 1), "opacity", 0.0, TransitionMilliseconds));
    leave->addAnimation(commitHistoryAnimation(
        details, "pos",
        QPoint(int(std::floor(details->x() + m_contentContainer->width() * SlideFraction)), details->y()),
        TransitionMilliseconds));
    sequence->addAnimation(leave);
    // Both effects are set while the sequence is being built: the list is at 0 and the picture at
    // 1 throughout the first phase. The second phase then fades the picture out above the live
    // list as the list fades in.
    auto *arrive = new QParallelAnimationGroup;
    arrive->addAnimation(
        commitHistoryAnimation(commitHistoryOpacityEffect(list, 0), "opacity", 1.0, FadeInMilliseconds));
    arrive->addAnimation(
        commitHistoryAnimation(commitHistoryOpacityEffect(picture, 1), "opacity", 0.0, FadeInMilliseconds));
    sequence->addAnimation(arrive);

    QPointer<QWidget> leaving(details);
    QPointer<QWidget> arriving(list);
    QPointer<QKViewController> leavingController(leavingDetails);
    // Runs between the two phases. The list is shown here but stays invisible at opacity 0 until
    // the second phase raises it.
    connect(leave, &QAbstractAnimation::finished, this, [this, leaving, arriving, leavingController, detailsFrame] {
        if (leaving) {
            leaving->hide();
            leaving->setGraphicsEffect(nullptr);
            leaving->setGeometry(detailsFrame);
        }
        releaseDetails(leavingController);
        if (arriving)
            arriving->show();
    });
    connect(sequence, &QAbstractAnimation::finished, this, [this, arriving, picture] {
        if (arriving)
            arriving->setGraphicsEffect(nullptr);
        picture->deleteLater();
        m_performingSnapshotBackTransition = false;
        applyPopoverSizeForHeight(m_maxPopoverHeight);
        updateContentFrames();
        // Once more after the popover has taken its size.
        QPointer<TSLChangesetCommitHistoryPopoverViewController> weakSelf(this);
        QMetaObject::invokeMethod(
            this,
            [weakSelf] {
                if (!weakSelf)
                    return;
                weakSelf->applyPopoverSizeForHeight(weakSelf->m_maxPopoverHeight);
                weakSelf->updateContentFrames();
            },
            Qt::QueuedConnection);
    });
    m_transition = sequence;
    sequence->start(QAbstractAnimation::DeleteWhenStopped);
}

void TSLChangesetCommitHistoryPopoverViewController::releaseDetails(QKViewController *details)
{
    // The controller on display is spared, so a handler that comes late does not take away the
    // page in use.
    if (!details || details == m_currentDetails)
        return;
    details->removeFromParentViewController();
    // Its view lies in the container, which would keep it.
    if (details->isViewLoaded())
        details->view()->deleteLater();
    // Deletion waits for the event loop, because this can run inside an animation's finished
    // signal.
    details->deleteLater();
}

// A new page ends the running move where it was going.
void TSLChangesetCommitHistoryPopoverViewController::finishRunningTransition()
{
    // Setting the time to the end gives the pages their final values and emits finished. stop()
    // would leave them halfway, and the clean-up in the finished handlers would not run.
    if (QAbstractAnimation *running = m_transition; running && running->state() == QAbstractAnimation::Running)
        running->setCurrentTime(running->totalDuration());
}

void TSLChangesetCommitHistoryPopoverViewController::captureListSnapshotIfPossible()
{
    QWidget *list = viewForPage(Page::List);
    // A list that is not placed or is hidden cannot give a useful picture, so the one taken
    // earlier, if any, is kept.
    if (!list || list->parentWidget() != m_contentContainer || list->isHidden())
        return;
    // Applies a pending layout first, so that the picture shows the rows where they belong.
    if (QLayout *layout = list->layout())
        layout->activate();
    if (list->width() > 1 && list->height() > 1)
        m_cachedListSnapshot = list->grab();
}

void TSLChangesetCommitHistoryPopoverViewController::updatePopoverSizeForPage(Page page, bool animated)
{
    Q_UNUSED(animated);
    if ((m_performingSnapshotBackTransition && page == Page::List) || !m_popover)
        return;
    QWidget *pageView = viewForPage(page);
    if (!pageView)
        return;
    if (QLayout *layout = pageView->layout())
        layout->activate();
    const int fitting = pageView->sizeHint().height();
    // A widget without a layout or a hint of its own reports a height of -1, in which case its
    // present height is used instead.
    const double measured = fitting <= 1 ? pageView->height() : fitting;
    m_currentMeasuredContentHeight = std::max(measured, MinimumPageHeight);
    // With 300 retained, a page measured at 180 leaves 300 in place, and on a details page the
    // spacer takes up the difference. A page measured at 420 raises the retained height to 420 and
    // the popover to at least 420 + HeaderHeight.
    m_retainedContentHeight = std::max(m_retainedContentHeight, m_currentMeasuredContentHeight);
    m_maxPopoverHeight = std::max(m_maxPopoverHeight, m_retainedContentHeight + HeaderHeight);
    applyPopoverSizeForHeight(m_maxPopoverHeight);
    // applyPopoverSizeForHeight() lays out the frames only when the size changes. The measured
    // height may have changed without that, and the spacer depends on it.
    updateContentFrames();
}

// Heights only grow. The popover's window follows its content's fixed size at once: a
// window resized step by step on X11 flickers more than it moves.
void TSLChangesetCommitHistoryPopoverViewController::applyPopoverSizeForHeight(double height)
{
    if (!m_popover)
        return;
    // The view's present height takes part, so a smaller request changes nothing. A height of
    // 400.3 becomes 401 pixels below; the next call reads 401 back and settles there instead of
    // growing again.
    const double target = std::max({double(view()->height()), height, MinimumPopoverHeight});
    m_maxPopoverHeight = std::max(m_maxPopoverHeight, target);
    // Keeps the two heights in step: whatever the popover gains beyond the header counts as
    // content height too. At 500 with a HeaderHeight of 40 it would be at least 460.
    m_retainedContentHeight = std::max(m_retainedContentHeight, m_maxPopoverHeight - HeaderHeight);
    const QSize size(PopoverWidth, int(std::ceil(m_maxPopoverHeight)));
    // Repeated calls with an unchanged size stop here, which matters because the transitions and
    // the queued calls ask for the same height several times.
    if (view()->size() != size) {
        view()->setFixedSize(size);
        m_popover->adjustSize();
        updateContentFrames();
    }
}

void TSLChangesetCommitHistoryPopoverViewController::updateContentFrames()
{
    QWidget *page = viewForPage(m_currentPage);
    if (!m_contentContainer || !page)
        return;
    const bool details = m_currentPage == Page::Details;
    // List and text pages take the whole container, so the spacer gives up its space at once, even
    // if the page turns out not to be placed yet.
    if (!details) {
        m_contentBottomSpacer->hide();
        m_contentBottomSpacer->resize(m_contentContainer->width(), 0);
    }
    if (page->parentWidget() != m_contentContainer)
        return;
    const double available = std::max(0, m_contentContainer->height());
    // The spacer fills what the details page leaves of the retained height: 460 retained and 300
    // measured give 160, so a container 459 high leaves the page 299. It is capped at one pixel
    // less than the container, which keeps at least one for the page.
    const double spacerHeight = details
        ? std::min(std::max(m_retainedContentHeight - std::max(m_currentMeasuredContentHeight, MinimumPageHeight), 0.0),
                   std::max(available - 1, 0.0))
        : 0;
    const int spacer = int(std::lround(spacerHeight));
    m_contentBottomSpacer->setVisible(spacerHeight > 0.5);
    m_contentBottomSpacer->setGeometry(0, int(available) - spacer, m_contentContainer->width(), spacer);
    page->setGeometry(0, 0, m_contentContainer->width(), std::max(int(available) - spacer, 0));
}

void TSLChangesetCommitHistoryPopoverViewController::setHeaderMode(HeaderMode mode, bool animated)
{
    // The earlier fade has to finish first. Its handler hides labels according to the old mode,
    // and if it ran later it could hide a title the new mode shows.
    if (m_headerAnimation)
        m_headerAnimation->setCurrentTime(m_headerAnimation->totalDuration());
    const double listAlpha = mode == ListTitles ? 1 : 0;
    const double detailsAlpha = mode == DetailsTitle ? 1 : 0;
    const QList<std::pair<QLabel *, double>> labels
        = {{m_listTitleLabel, listAlpha}, {m_listSubtitleLabel, listAlpha}, {m_detailTitleLabel, detailsAlpha}};
    // Fades run between the list titles and the details title. A change to or from NoTitle is made
    // at once, as there is no second title to fade against.
    if (animated && mode != NoTitle && m_currentHeaderMode != NoTitle) {
        auto *group = new QParallelAnimationGroup(this);
        for (const auto &[label, alpha] : labels) {
            // All three labels are visible during the fade: one fading out must not vanish early,
            // and one fading in was hidden until now. Its current opacity is set again so that the
            // fade starts from there.
            label->show();
            group->addAnimation(commitHistoryAnimation(commitHistoryOpacityEffect(label, commitHistoryOpacity(label)),
                                                       "opacity", alpha, TransitionMilliseconds));
        }
        connect(group, &QAbstractAnimation::finished, this, [labels] {
            // A label at opacity 0 is still a visible widget that takes up room, so it is hidden
            // once the fade is over.
            for (const auto &[label, alpha] : labels)
                label->setHidden(alpha == 0);
        });
        m_headerAnimation = group;
        group->start(QAbstractAnimation::DeleteWhenStopped);
    } else {
        for (const auto &[label, alpha] : labels) {
            label->setHidden(alpha == 0);
            // Showing a label is not enough, since it was created at opacity 0 and would stay
            // invisible without this.
            commitHistoryOpacityEffect(label, alpha);
        }
    }
    m_currentHeaderMode = mode;
}

void TSLChangesetCommitHistoryPopoverViewController::updateListHeaderMetadata()
{
    m_listTitleLabel->setText(listTitle(m_commits.size(), m_contextItems));
    // Such a row stands for changes that are not committed yet, so the date range is carried on to
    // the present instead of ending at the latest commit.
    const bool includeNow = commitHistoryRowsSay(m_contextItems, QStringLiteral("working copy"))
        || commitHistoryRowsSay(m_contextItems, QStringLiteral("staged"));
    m_listSubtitleLabel->setText(listDateRangeDescription(m_commits, includeNow, QDateTime::currentDateTime()));
}

// One suffix at most is added, and the working copy comes before staged: 1 commit with rows for
// both gives "1 Commit + Working Copy". No commits reads "0 Commits".
QString
TSLChangesetCommitHistoryPopoverViewController::listTitle(qsizetype commitCount,
                                                          const QList<TSLGitCommitListContextItem> &contextItems)
{
    QString title = QStringLiteral("%1 %2")
                        .arg(commitCount)
                        .arg(commitCount == 1 ? QStringLiteral("Commit") : QStringLiteral("Commits"));
    if (commitHistoryRowsSay(contextItems, QStringLiteral("working copy")))
        title += QStringLiteral(" + Working Copy");
    else if (commitHistoryRowsSay(contextItems, QStringLiteral("staged")))
        title += QStringLiteral(" + Staged");
    return title;
}

QString TSLChangesetCommitHistoryPopoverViewController::localizedRelativeDayString(const QDateTime &date,
                                                                                   const QString &localeName,
                                                                                   const QTimeZone &timeZone)
{
    PLDateFormatter::Options options;
    options.dateStyle = PLDateFormatter::MediumStyle;
    options.relative = true;
    options.localeName = localeName;
    options.timeZone = timeZone;
    return PLDateFormatter(options).stringFromDate(date);
}

QString TSLChangesetCommitHistoryPopoverViewController::listDateRangeDescription(const QList<CommitPointer> &commits,
                                                                                 bool includeNowBoundary,
                                                                                 const QDateTime &now,
                                                                                 const QString &localeName,
                                                                                 const QTimeZone &timeZone)
{
    auto [earliest, latest] = TSLChangesetCommitHistoryLoader::dateRangeOfCommits(commits, false);
    // Without a valid commit date there is no range to describe, and the subtitle is empty even if
    // the range was to reach up to now.
    if (!earliest.isValid())
        return QString();
    // Replaces the latest commit date: commits from 3 to 5 May seen on 9 May give 3 to 9 May.
    if (includeNowBoundary)
        latest = now;
    const QTimeZone zone = timeZone.isValid() ? timeZone : QTimeZone::systemTimeZone();
    // All three days are taken in the same zone, as the day depends on it: 23:30 UTC on 4 May is
    // already 5 May two hours further east.
    const QDate earlierDay = earliest.toTimeZone(zone).date();
    const QDate laterDay = latest.toTimeZone(zone).date();
    const QDate today = now.toTimeZone(zone).date();
    // startOfDay() gives the first moment that exists on that day, which is not midnight where a
    // clock change skips it.
    const QDateTime earlierStart = earlierDay.startOfDay(zone);
    const QDateTime laterStart = laterDay.startOfDay(zone);
    if (earlierDay == laterDay)
        return localizedRelativeDayString(earlierStart, localeName, zone);
    // On 10 May, a range from 3 to 9 May ends yesterday, so its two ends are worded separately
    // with relative days. A range from 3 to 8 May touches neither day and is formatted as one
    // interval.
    const auto todayOrYesterday = [&](const QDate &day) { return day == today || day == today.addDays(-1); };
    if (todayOrYesterday(earlierDay) || todayOrYesterday(laterDay))
        return QStringLiteral("%1 - %2").arg(localizedRelativeDayString(earlierStart, localeName, zone),
                                             localizedRelativeDayString(laterStart, localeName, zone));
    return PLDateIntervalString(earlierStart, laterStart, QStringLiteral("yMMMd"), localeName, zone);
}
