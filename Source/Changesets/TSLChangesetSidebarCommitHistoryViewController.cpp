/*
 * Builds the sidebar's commit history from three parts: a summary on top, the list with a message
 * laid over it, and a filter field below. Callers switch between loading text, a message and a
 * commit list, and each of these loads the view first, since the widgets exist only from then on.
 * A list that streams in arrives in repeated calls. Batches that continue a filtered list are held
 * and shown by a timer, while others go straight to the list. Whether the message is hidden serves
 * as the state that tells a continued list from a new one.
 */
#include "TSLChangesetSidebarCommitHistoryViewController.h"

#include "PLDateFormatter.h"
#include "TSFilterField.h"
#include "TSLChangesetCommitHistoryLoader.h"
#include "TSLGitCommit.h"
#include "TSLGitCommitListViewController.h"
#include "TSLGitHistoryTableView.h"
#include "TSLSidebarScrollInsetManager.h"
#include "TSLSymbolImage.h"
#include "TSSymbolConfiguration.h"

#include <QGridLayout>
#include <QLabel>
#include <QMetaObject>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

// Works on a copy of the label's palette and changes the text colour alone, so the other roles
// stay as they were.
void commitHistorySidebarLabelColor(QLabel *label, const QColor &color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

} // namespace

TSLChangesetSidebarCommitHistoryViewController::TSLChangesetSidebarCommitHistoryViewController(QObject *parent)
    : TSLSidebarBaseViewController(parent)
    , m_streamingRefreshTimer(new QTimer(this))
{
    // Single shot: the timer runs only after a batch has been held, and showCommitList starts it
    // again for the next one.
    m_streamingRefreshTimer->setSingleShot(true);
    m_streamingRefreshTimer->setInterval(StreamingRefreshMilliseconds);
    connect(m_streamingRefreshTimer, &QTimer::timeout, this,
            &TSLChangesetSidebarCommitHistoryViewController::showHeldStreamingList);
}

TSLChangesetSidebarCommitHistoryViewController::~TSLChangesetSidebarCommitHistoryViewController() = default;

QWidget *TSLChangesetSidebarCommitHistoryViewController::makeSidebarContentView()
{
    m_commitListViewController = new TSLGitCommitListViewController(this);
    QPointer<TSLChangesetSidebarCommitHistoryViewController> weakSelf(this);
    // The stored handler is looked up at the time of the selection, so one set or replaced after
    // the view was built still takes effect. The weak pointer covers a call that comes after this
    // controller has gone.
    m_commitListViewController->setSelectionHandler([weakSelf](const CommitPointer &commit) {
        if (weakSelf && weakSelf->m_selectionHandler)
            weakSelf->m_selectionHandler(commit);
    });
    auto *container = new QWidget;
    auto *grid = new QGridLayout(container);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(m_commitListViewController->view(), 0, 0);

    // The text shown in place of the list: loading, or a message of the loader.
    m_infoContainerView = new QWidget;
    auto *infoLayout = new QVBoxLayout(m_infoContainerView);
    infoLayout->setContentsMargins(18, 0, 18, 0);
    m_infoLabel = new QLabel;
    m_infoLabel->setAlignment(Qt::AlignCenter);
    m_infoLabel->setWordWrap(true);
    m_infoLabel->setTextInteractionFlags(Qt::NoTextInteraction);
    QFont infoFont = m_infoLabel->font();
    infoFont.setPointSize(12);
    m_infoLabel->setFont(infoFont);
    commitHistorySidebarLabelColor(m_infoLabel, secondaryLabelColor());
    infoLayout->addWidget(m_infoLabel, 0, Qt::AlignCenter);
    m_infoContainerView->hide();
    // Goes in the same grid cell as the list, so the two take each other's place by being shown
    // and hidden, without a change of layout.
    grid->addWidget(m_infoContainerView, 0, 0);
    return container;
}

QWidget *TSLChangesetSidebarCommitHistoryViewController::makeTopChromeContentView()
{
    m_summaryHeaderView = new QWidget;
    auto *grid = new QGridLayout(m_summaryHeaderView);
    grid->setContentsMargins(SymbolLeadingInset, 8, 10, 5);
    grid->setHorizontalSpacing(5);
    grid->setVerticalSpacing(4);
    const int systemPointSize = m_summaryHeaderView->font().pointSize();
    auto *symbol = new QLabel;
    symbol->setPixmap(
        TSLSymbolImage::pixmapForSymbol(QStringLiteral("clock.fill"), systemPointSize, secondaryLabelColor()));
    grid->addWidget(symbol, 0, 0, Qt::AlignLeft | Qt::AlignVCenter);

    m_summaryTitleLabel = new QLabel(CommitHistoryTitle);
    QFont titleFont = m_summaryTitleLabel->font();
    titleFont.setWeight(QFont::DemiBold);
    m_summaryTitleLabel->setFont(titleFont);
    m_summaryTitleLabel->setTextInteractionFlags(Qt::NoTextInteraction);
    commitHistorySidebarLabelColor(m_summaryTitleLabel, secondaryLabelColor());
    grid->addWidget(m_summaryTitleLabel, 0, 1, Qt::AlignLeft | Qt::AlignVCenter);

    m_summarySubtitleLabel = new QLabel;
    QFont subtitleFont = m_summarySubtitleLabel->font();
    subtitleFont.setPointSizeF(smallSystemFontSize() + 1);
    m_summarySubtitleLabel->setFont(subtitleFont);
    m_summarySubtitleLabel->setTextInteractionFlags(Qt::NoTextInteraction);
    commitHistorySidebarLabelColor(m_summarySubtitleLabel, tertiaryLabelColor());
    m_summarySubtitleLabel->hide();
    grid->addWidget(m_summarySubtitleLabel, 1, 0, 1, 2, Qt::AlignLeft);
    // The title's column takes the spare width, which keeps the title right beside the symbol.
    grid->setColumnStretch(1, 1);
    return m_summaryHeaderView;
}

QWidget *TSLChangesetSidebarCommitHistoryViewController::makeBottomChromeContentView()
{
    auto *container = new QWidget;
    container->setFixedHeight(32);
    auto *layout = new QVBoxLayout(container);
    layout->setContentsMargins(10, 0, 10, 5);
    m_filterTextField = new TSFilterField;
    m_filterTextField->setPlaceholderText(FilterPlaceholder);
    m_filterTextField->setAttribute(Qt::WA_MacShowFocusRect, false);
    QFont font = m_filterTextField->font();
    font.setPointSizeF(smallSystemFontSize());
    font.setWeight(QFont::Medium);
    m_filterTextField->setFont(font);
    m_filterTextField->setDelegate(this);
    // Typing, clearing and setting the text by program all arrive through this one signal.
    connect(m_filterTextField, &QLineEdit::textChanged, this,
            &TSLChangesetSidebarCommitHistoryViewController::applyFilter);
    layout->addWidget(m_filterTextField, 0, Qt::AlignBottom);
    return container;
}

void TSLChangesetSidebarCommitHistoryViewController::loadView()
{
    // Must come first: the lines below use the labels and the list controller, which the make
    // methods create.
    TSLSidebarBaseViewController::loadView();
    setSummary(CommitHistoryTitle, QString());
    connectScrollView(m_commitListViewController->tableView());
    // Every move of the list counts, the program's own (a new list, a kept selection) as well as the user's.
    connect(m_commitListViewController->tableView()->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &TSLChangesetSidebarCommitHistoryViewController::updateSummarySeparatorVisibility);
}

bool TSLChangesetSidebarCommitHistoryViewController::isShowingInfoText() const
{
    // Asks whether the text was hidden explicitly, not whether it is on screen, so the answer also
    // holds while the window or sidebar is not showing. Before the view is built it is false.
    return m_infoContainerView && !m_infoContainerView->isHidden();
}

// No count while loading: none is known yet.
void TSLChangesetSidebarCommitHistoryViewController::showLoadingText(const QString &text)
{
    view();
    setSummary(CommitHistoryTitle, QString());
    // Null and empty differ here: an empty but non-null text is shown as it is, blank.
    showCentredText(text.isNull() ? LoadingText : text);
}

void TSLChangesetSidebarCommitHistoryViewController::showInfoText(const QString &text)
{
    view();
    // A message stands for a finished load without commits, so the title reads "0 Commits", unlike
    // the plain title while loading.
    setSummary(summaryTitleForCommitCount(0), QString());
    showCentredText(text);
}

void TSLChangesetSidebarCommitHistoryViewController::showCentredText(const QString &text)
{
    m_infoLabel->setText(text);
    m_infoContainerView->show();
    // The list is hidden before the separator is updated, because that check takes a hidden list
    // as a reason to remove the separator.
    m_commitListViewController->view()->hide();
    updateSummarySeparatorVisibility();
}

void TSLChangesetSidebarCommitHistoryViewController::showCommitList(
    const QList<CommitPointer> &commits, const QList<TSLGitCommitListContextItem> &contextItems,
    const QHash<QString, qint64> &commitSides, const QStringList &comparisonRefNames, bool complete)
{
    view();
    // A message in place of the list breaks the continuation, even if the commits behind it would
    // match, so the next list is treated as new.
    const bool continues = !isShowingInfoText() && m_commitListViewController->isContinuedBy(commits);
    // An unfiltered list adds a batch's rows below its own; a filtered one is made again.
    if (!complete && continues && !m_commitListViewController->filterString().isEmpty()) {
        // Replaces a batch held earlier, as each call brings the whole list so far. The running
        // timer is not restarted, or steady batches would put the refresh off for good: batches at
        // 0, 500 and 1900 ms give one refresh at 2000 ms, with the last of them.
        m_heldStreamingList = StreamingList{commits, contextItems, commitSides, comparisonRefNames};
        if (!m_streamingRefreshTimer->isActive())
            m_streamingRefreshTimer->start();
        return;
    }
    // This list is newer than a held one, which would otherwise overwrite it when the timer fires.
    m_heldStreamingList.reset();
    m_streamingRefreshTimer->stop();
    replaceCommitList(commits, contextItems, commitSides, comparisonRefNames, complete, continues);
}

void TSLChangesetSidebarCommitHistoryViewController::replaceCommitList(
    const QList<CommitPointer> &commits, const QList<TSLGitCommitListContextItem> &contextItems,
    const QHash<QString, qint64> &commitSides, const QStringList &comparisonRefNames, bool complete, bool continues)
{
    QScrollBar *scrollBar = m_commitListViewController->tableView()->verticalScrollBar();
    // Read before the list is touched, since new commits and a restored selection can both move
    // it.
    const int scrolled = scrollBar->value();
    if (complete)
        updateSummaryForCommits(commits);
    else
        setSummary(CommitHistoryTitle, QString());
    m_commitListViewController->tableView()->setListComplete(complete);
    m_commitListViewController->setCommitSideByHash(commitSides);
    m_commitListViewController->setComparisonRefNames(comparisonRefNames);
    m_commitListViewController->setCommits(commits);
    m_commitListViewController->setContextItems(contextItems);
    // Hiding the message also makes isShowingInfoText() false, which the next batch needs to count
    // as a continuation.
    m_infoContainerView->hide();
    m_commitListViewController->view()->show();
    if (continues) {
        // Restoring the selection scrolls to it; the user's own scrolling holds.
        scrollBar->setValue(scrolled);
        updateSummarySeparatorVisibility();
        return;
    }
    // A new list starts unscrolled.
    QPointer<TSLChangesetSidebarCommitHistoryViewController> weakSelf(this);
    // Queued, so the reset runs from the event loop once this call has finished, not in the middle
    // of the changes to the list.
    QMetaObject::invokeMethod(
        this,
        [weakSelf] {
            if (weakSelf && weakSelf->insetManager())
                weakSelf->insetManager()->reset();
        },
        Qt::QueuedConnection);
    prepareForDisplay();
    updateSummarySeparatorVisibility();
}

void TSLChangesetSidebarCommitHistoryViewController::showHeldStreamingList()
{
    // Empties the slot before the list is shown, so a later batch starts a fresh hold.
    const std::optional<StreamingList> held = std::exchange(m_heldStreamingList, std::nullopt);
    // Whatever replaced the list meanwhile (a message, another history) holds.
    if (held && !isShowingInfoText() && m_commitListViewController->isContinuedBy(held->commits))
        replaceCommitList(held->commits, held->contextItems, held->commitSides, held->comparisonRefNames, false, true);
}

void TSLChangesetSidebarCommitHistoryViewController::prepareForDisplay()
{
    // Before the view is loaded there is no list controller to lay out.
    if (!isViewLoaded())
        return;
    m_commitListViewController->refreshLayoutForVisibleWidth();
    updateSummarySeparatorVisibility();
}

void TSLChangesetSidebarCommitHistoryViewController::clearSelection()
{
    // The list controller is made with the view. Until then there is no selection to clear, and
    // the getters below answer with an empty or null value.
    if (m_commitListViewController)
        m_commitListViewController->setSelectedCommitHash(QString());
}

QString TSLChangesetSidebarCommitHistoryViewController::selectedCommitHash() const
{
    return m_commitListViewController ? m_commitListViewController->selectedCommitHash() : QString();
}

QWidget *TSLChangesetSidebarCommitHistoryViewController::commitDetailsAnchorView() const
{
    return m_commitListViewController ? m_commitListViewController->commitDetailsAnchorView() : nullptr;
}

QRect TSLChangesetSidebarCommitHistoryViewController::anchorRectForCommitHash(const QString &hash) const
{
    return m_commitListViewController ? m_commitListViewController->anchorRectForCommitHash(hash) : QRect();
}

QWidget *TSLChangesetSidebarCommitHistoryViewController::initialFirstResponder()
{
    return m_commitListViewController ? m_commitListViewController->tableView() : nullptr;
}

void TSLChangesetSidebarCommitHistoryViewController::filterInNavigator(QObject *)
{
    // Loads the view if need be, as the filter field does not exist before.
    view();
    m_filterTextField->setFocus(Qt::ShortcutFocusReason);
}

void TSLChangesetSidebarCommitHistoryViewController::searchFieldDidStartSearching(TSFilterField *field)
{
    // Takes the same path as a text change, so the filter is applied even when the text has stayed
    // the same.
    if (field == m_filterTextField)
        applyFilter();
}

void TSLChangesetSidebarCommitHistoryViewController::applyFilter()
{
    // The text also decides how a streaming history is shown: once it is empty, showCommitList no
    // longer holds batches back.
    const QString text = m_filterTextField->text();
    m_filterTextField->setSearching(!text.isEmpty());
    m_commitListViewController->setFilterString(text);
}

void TSLChangesetSidebarCommitHistoryViewController::sidebarDidScroll()
{
    updateSummarySeparatorVisibility();
}

void TSLChangesetSidebarCommitHistoryViewController::updateSummarySeparatorVisibility()
{
    // Called from scrolling, from layout and from each change between list and message, so it
    // works out the state afresh each time. A position exactly at the threshold still hides the
    // separator.
    QAbstractScrollArea *list = m_commitListViewController ? m_commitListViewController->tableView() : nullptr;
    if (list && !m_commitListViewController->view()->isHidden()
        && list->verticalScrollBar()->value() > TopSeparatorScrollThreshold)
        showTopSeparator();
    else
        hideTopSeparator();
}

void TSLChangesetSidebarCommitHistoryViewController::setSummary(const QString &title, const QString &subtitle)
{
    m_summaryTitleLabel->setText(title);
    m_summarySubtitleLabel->setText(subtitle);
    // An empty subtitle is hidden rather than left blank, so that it takes no row in the header.
    m_summarySubtitleLabel->setHidden(subtitle.isEmpty());
}

void TSLChangesetSidebarCommitHistoryViewController::updateSummaryForCommits(const QList<CommitPointer> &commits)
{
    // Used for complete lists only, since both the count and the dates would be wrong for a part
    // of the history.
    setSummary(summaryTitleForCommitCount(commits.size()), summaryDateRangeTextForCommits(commits));
}

QString TSLChangesetSidebarCommitHistoryViewController::summaryTitleForCommitCount(qsizetype count)
{
    // Zero takes the plural: "0 Commits".
    return count == 1 ? QStringLiteral("1 Commit") : QStringLiteral("%1 Commits").arg(count);
}

QString TSLChangesetSidebarCommitHistoryViewController::summaryDateRangeTextForCommits(
    const QList<CommitPointer> &commits, const QString &localeName, const QTimeZone &timeZone)
{
    // No valid date, as with an empty list, gives an empty text, and setSummary then hides the
    // subtitle.
    const auto [earliest, latest] = TSLChangesetCommitHistoryLoader::dateRangeOfCommits(commits, true);
    if (!earliest.isValid())
        return QString();
    PLDateFormatter::Options options;
    options.dateStyle = PLDateFormatter::MediumStyle;
    options.relative = true;
    options.localeName = localeName;
    options.timeZone = timeZone;
    // One formatter for the user's settings, made on first use (with these options); others as asked.
    static const PLDateFormatter userFormatter(options);
    const bool userSettings = localeName.isEmpty() && !timeZone.isValid();
    // Owns the formatter made for this call, so that the reference below stays valid until the
    // return.
    const std::unique_ptr<PLDateFormatter> asked = userSettings ? nullptr : std::make_unique<PLDateFormatter>(options);
    const PLDateFormatter &formatter = userSettings ? userFormatter : *asked;
    // Whether two dates share a day depends on the zone: 23:30 and 00:30 UTC fall on two days
    // there, but at UTC+2 they are 01:30 and 02:30 of the same day. An invalid zone means the
    // system's.
    const QTimeZone zone = timeZone.isValid() ? timeZone : QTimeZone::systemTimeZone();
    if (earliest.toTimeZone(zone).date() == latest.toTimeZone(zone).date())
        return formatter.stringFromDate(latest);
    // Both texts go into one arg() call, which fills the places together, so a percent sign in the
    // first date could not be taken for a place.
    return QStringLiteral("%1 - %2").arg(formatter.stringFromDate(earliest), formatter.stringFromDate(latest));
}
