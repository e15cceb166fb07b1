/*
 * Shows the summary popover: a scrolling column with the state section above the questions and
 * answers, and a question bar below it. User input goes to the view model, and the view model's
 * signals come back to rebuild a whole section from current data, so widgets are rarely edited in
 * place; the progress bar is the exception. Each rebuild of the state section ends by updating the
 * question bar and then the height, in that order, because the height depends on whether the bar
 * shows. The set of opened bullets and the count of exchanges last shown live here, outside the
 * sections, and so survive their rebuilding.
 */
#include "CommitSummaryPopoverView.h"

#include "CommitSummaryChips.h"
#include "CommitSummaryViewModel.h"
#include "MarkdownField.h"
#include "QuotaHint.h"
#include "SummarizationProgressView.h"
#include "TSLCommitHashView.h"
#include "TSLGitCommit.h"
#include "TSLSpinnerView.h"
#include "TSLSymbolImage.h"
#include "TSLWrappingFlowView.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr int popoverStackSpacing = 10;
constexpr int popoverChipIndent = 24;
// Rounded to whole pixels where it is used, so 3.5 becomes 4.
constexpr double popoverChipTopOffset = 3.5;

// The popover's sizes are those of a desktop whose regular text is 13
// points: they scale with the regular control text here.
QFont popoverSystemFont(double designPointSize, QFont::Weight weight = QFont::Normal)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    // A design size of 13 gives the regular control size itself. If that size is 10 points, a
    // design size of 11 gives 10 x 11 / 13, about 8.5.
    font.setPointSizeF(systemFontSizeForControlSize(TSLControlSizeRegular) * designPointSize / 13);
    font.setWeight(weight);
    return font;
}

// Plain text is forced because commit data, questions and error messages may hold angle brackets,
// which a label would otherwise be free to read as markup. Wrapping is on by default; callers turn
// it off for text that must stay on one line.
QLabel *popoverLabel(const QString &text, QWidget *parent, QPalette::ColorRole role = QPalette::WindowText)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setForegroundRole(role);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// A plain-shadowed frame draws its line in the foreground role, so setting that role to Mid is
// what colours the divider.
QFrame *popoverDivider(QWidget *parent)
{
    auto *divider = new QFrame(parent);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    divider->setForegroundRole(QPalette::Mid);
    return divider;
}

// The spinning indicator of the mini size; it spins until its section is rebuilt.
TSLSpinnerView *popoverSpinner(QWidget *parent)
{
    auto *spinner = new TSLSpinnerView(parent);
    spinner->setFixedSize(spinner->sizeHint());
    spinner->startAnimation();
    return spinner;
}

// The layout is installed on the widget, which must not have one yet. Margins are zeroed because
// the style's defaults would add to the paddings callers set themselves.
QVBoxLayout *popoverStack(QWidget *widget, int spacing)
{
    auto *layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

// Later: the button whose click rebuilds the section may still be in its signal.
void clearPopoverSection(QWidget *section)
{
    // Only direct children are taken, as their own children go with them. Unparenting removes each
    // from the section's layout at once, so neither the next measurement nor
    // scrollToLastExchange's search finds widgets still waiting for deletion. The layout itself is
    // no widget and stays for the new views.
    for (QWidget *child : section->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        child->hide();
        child->setParent(nullptr);
        child->deleteLater();
    }
}

// Shown at once: a view added to a shown section would show only on the
// next turn of the event loop, and the height measured now would leave it out.
void addToPopoverSection(QWidget *section, QWidget *view)
{
    section->layout()->addWidget(view);
    view->show();
}

} // namespace

// The view model is held by reference and must outlive this view. The hash delegate is only passed
// on to the chips.
CommitSummaryPopoverView::CommitSummaryPopoverView(CommitSummaryViewModel &viewModel,
                                                   TSLCommitHashViewDelegate *hashViewDelegate, double maxHeight,
                                                   QWidget *parent)
    : QFrame(parent)
    , m_viewModel(viewModel)
    , m_hashViewDelegate(hashViewDelegate)
    , m_maxHeight(maxHeight)
{
    setFixedWidth(popoverWidth);
    setFont(popoverSystemFont(13));
    auto *layout = popoverStack(this, 0);

    m_scrollArea = new QScrollArea(this);
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    // The content follows the viewport's width, so text wraps instead of running past the edge;
    // with that, the horizontal bar can be off.
    m_scrollArea->setWidgetResizable(true);
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_content = new QWidget(m_scrollArea);
    m_contentLayout = popoverStack(m_content, popoverStackSpacing);
    m_stateSection = new QWidget(m_content);
    popoverStack(m_stateSection, 0);
    m_exchangesSection = new QWidget(m_content);
    popoverStack(m_exchangesSection, popoverStackSpacing);
    m_contentLayout->addWidget(m_stateSection);
    m_contentLayout->addWidget(m_exchangesSection);
    // Takes up the spare height when the content is shorter than the viewport, which keeps the
    // sections at the top.
    m_contentLayout->addStretch();
    m_scrollArea->setWidget(m_content);
    layout->addWidget(m_scrollArea);

    m_questionBar = new QWidget(this);
    auto *barLayout = popoverStack(m_questionBar, 0);
    barLayout->addWidget(popoverDivider(m_questionBar));
    auto *field = new QWidget(m_questionBar);
    auto *fieldLayout = new QHBoxLayout(field);
    // 10 around the bar's body, 12 across and 8 down inside it.
    fieldLayout->setContentsMargins(22, 18, 22, 18);
    fieldLayout->setSpacing(6);
    auto *magnifier = new QLabel(field);
    magnifier->setPixmap(TSLSymbolImage::pixmapForSymbol(QStringLiteral("magnifyingglass"), 14,
                                                         palette().color(QPalette::PlaceholderText)));
    magnifier->setForegroundRole(QPalette::PlaceholderText);
    fieldLayout->addWidget(magnifier);
    m_questionField = new QLineEdit(field);
    m_questionField->setFrame(false);
    fieldLayout->addWidget(m_questionField);
    barLayout->addWidget(field);
    layout->addWidget(m_questionBar);

    // textEdited fires for the user's typing but not for setText, so text written back from the
    // view model does not return to it in a loop.
    connect(m_questionField, &QLineEdit::textEdited, this,
            [this](const QString &text) { m_viewModel.setPendingQuestion(text); });
    connect(m_questionField, &QLineEdit::returnPressed, this, [this] { m_viewModel.askQuestion(); });
    connect(&m_viewModel, &CommitSummaryViewModel::pendingQuestionChanged, this, [this] {
        // While the user types, the field already holds the same text. Setting it again would move
        // the cursor to the end, so an edit in the middle of the question would jump.
        if (m_questionField->text() != m_viewModel.pendingQuestion())
            m_questionField->setText(m_viewModel.pendingQuestion());
    });
    // Both signals feed things the state section displays, so either one rebuilds it in full.
    for (auto signal : {&CommitSummaryViewModel::stateChanged, &CommitSummaryViewModel::rightSideRefNameChanged})
        connect(&m_viewModel, signal, this, &CommitSummaryPopoverView::rebuildStateSection);
    // The positions opened belong to the summary of the old list.
    connect(&m_viewModel, &CommitSummaryViewModel::commitsChanged, this, [this] {
        m_expandedBulletIndices.clear();
        rebuildStateSection();
    });
    connect(&m_viewModel, &CommitSummaryViewModel::progressChanged, this, &CommitSummaryPopoverView::progressDidChange);
    connect(&m_viewModel, &CommitSummaryViewModel::exchangesChanged, this, &CommitSummaryPopoverView::rebuildExchanges);

    // Set before the first rebuildExchanges: exchanges that exist already then count as shown, and
    // opening the popover does not scroll to them.
    m_shownExchangeCount = m_viewModel.exchanges().size();
    rebuildStateSection();
    rebuildExchanges();
}

// Returns the popover's whole height where the state fixes it, and nothing where updateHeight must
// measure the content instead.
std::optional<int> CommitSummaryPopoverView::stateHeight() const
{
    using Kind = CommitSummaryViewModel::State::Kind;
    switch (m_viewModel.state().kind) {
    case Kind::ready:
        // Rounded up to whole pixels: a maximum of 420.5 gives 421.
        return int(std::ceil(m_maxHeight));
    case Kind::error:
    case Kind::quotaExceeded:
        return std::nullopt;
    case Kind::idle:
    case Kind::generating:
        break;
    }
    const std::optional<CommitSummarizationProgress> &progress = m_viewModel.progress();
    // Progress over a single part counts as none here, as in makeGeneratingView. The two tests
    // must agree, or the bar would appear without the room reserved for it.
    const int height = progress && progress->totalParts >= 2 ? multiPartProgressHeight : generatingHeight;
    return height + (m_viewModel.isApproachingQuotaLimit() ? approachingQuotaExtraHeight : 0);
}

QString CommitSummaryPopoverView::moreCommitsText(qsizetype hiddenCount)
{
    return QStringLiteral("and %1 more\u2026").arg(hiddenCount);
}

// With 2 of 5 parts done the text is "Searched 2 of 5 parts…". Combining is tested before the
// counts, so it replaces them whatever they are, and a single part reads "Thinking…" throughout.
QString CommitSummaryPopoverView::answeringText(const std::optional<CommitSummarizationProgress> &progress)
{
    if (!progress || progress->totalParts < 2)
        return QStringLiteral("Thinking\u2026");
    if (progress->isCombining)
        return QStringLiteral("Combining answers\u2026");
    return QStringLiteral("Searched %1 of %2 parts\u2026").arg(progress->completedParts).arg(progress->totalParts);
}

QString CommitSummaryPopoverView::questionPlaceholder() const
{
    // A list of exactly the maximum is covered in full and gets the short text; only a longer one
    // names the limit.
    if (m_viewModel.commits().size() <= CommitSummaryViewModel::maximumSummarizedCommits)
        return QStringLiteral("Ask about these commits\u2026");
    return QStringLiteral("Ask about the most recent %1 commits\u2026")
        .arg(QLocale().toString(CommitSummaryViewModel::maximumSummarizedCommits));
}

void CommitSummaryPopoverView::rebuildStateSection()
{
    using Kind = CommitSummaryViewModel::State::Kind;
    // The progress view belongs to the section about to be cleared. Dropping the pointer first
    // keeps progressDidChange from updating a widget that is waiting for deletion;
    // makeGeneratingView sets it again if a bar is still wanted.
    m_progressView = nullptr;
    clearPopoverSection(m_stateSection);
    const CommitSummaryViewModel::State &state = m_viewModel.state();
    QWidget *section = nullptr;
    switch (state.kind) {
    case Kind::idle:
    case Kind::generating:
        section = makeGeneratingView();
        break;
    case Kind::error:
        section = makeErrorView(state.message);
        break;
    case Kind::quotaExceeded:
        section = new QuotaHint(QString::fromUtf8(CommitSummaryMessages::dailyLimitReached), m_viewModel.quotaUsage(),
                                false, m_stateSection);
        break;
    case Kind::ready:
        section = makeSummaryView(state.summary);
        break;
    }
    addToPopoverSection(m_stateSection, section);
    const int bottom = contentPadding + (state.kind == Kind::ready ? readyExtraBottomPadding : 0);
    m_contentLayout->setContentsMargins(contentPadding, contentPadding, contentPadding, bottom);
    // Must come before updateHeight. On a change from ready to error the bar is still visible
    // until this hides it, and its height would be added to the error's.
    updateQuestionBar();
    updateHeight();
}

void CommitSummaryPopoverView::progressDidChange()
{
    const std::optional<CommitSummarizationProgress> &progress = m_viewModel.progress();
    // The bar keeps its own timing while it stays: only a bar that comes or goes rebuilds.
    if (m_progressView && progress && progress->totalParts >= 2) {
        // Neither the height nor the other widgets depend on the counts, so the existing bar can
        // take them without a rebuild.
        m_progressView->setProgress(*progress);
        return;
    }
    const bool showsProgress = progress && progress->totalParts >= 2;
    using Kind = CommitSummaryViewModel::State::Kind;
    const Kind kind = m_viewModel.state().kind;
    // Covers a bar that must appear, when a first report has two or more parts, and one that must
    // go, when progress ends or falls below two. Both change the height as well, which the rebuild
    // brings up to date. In the other states no bar is shown and progress is ignored.
    if ((kind == Kind::idle || kind == Kind::generating) && (showsProgress || m_progressView))
        rebuildStateSection();
}

void CommitSummaryPopoverView::updateQuestionBar()
{
    const bool ready = m_viewModel.state().kind == CommitSummaryViewModel::State::Kind::ready;
    // Questions can be typed only once a summary is ready; in other states the bar takes up no
    // room.
    m_questionBar->setVisible(ready);
    m_questionField->setPlaceholderText(questionPlaceholder());
    // Compared first for the cursor's sake, as a rebuild may come while the field is in use.
    if (m_questionField->text() != m_viewModel.pendingQuestion())
        m_questionField->setText(m_viewModel.pendingQuestion());
}

void CommitSummaryPopoverView::updateHeight()
{
    if (const std::optional<int> height = stateHeight()) {
        setFixedHeight(*height);
    } else {
        // The content's natural height: nothing to scroll. A section's new
        // views reach the content's layout only once the section's own layout
        // is done, which would otherwise wait for the event loop and leave the
        // height of the state before.
        m_stateSection->layout()->activate();
        m_exchangesSection->layout()->activate();
        m_content->layout()->activate();
        // Wrapped text has no height without a width, so the popover's fixed width is given. The
        // result includes the content layout's own margins.
        const int contentHeight = m_content->layout()->totalHeightForWidth(popoverWidth);
        setFixedHeight(contentHeight + (m_questionBar->isVisible() ? m_questionBar->sizeHint().height() : 0));
    }
    // When this view is itself the window, setting its fixed height was enough. Inside another
    // window, that one must be fitted to the new size.
    if (window() != this)
        window()->adjustSize();
}

QWidget *CommitSummaryPopoverView::makeGeneratingView()
{
    auto *view = new QWidget(m_stateSection);
    const std::optional<int> height = stateHeight();
    // The popover's fixed height less the padding above and below. With the stretches at both ends
    // this centres the column vertically. The fallback is not reached from idle or generating, for
    // which stateHeight has a value.
    view->setFixedHeight(height.value_or(generatingHeight) - 2 * contentPadding);
    auto *layout = popoverStack(view, 6);
    layout->addStretch();

    const std::optional<QString> &refName = m_viewModel.rightSideRefName();
    const QList<std::shared_ptr<TSLGitCommit>> &commits = m_viewModel.commits();
    auto *titleRow = new QHBoxLayout();
    titleRow->setSpacing(6);
    titleRow->addStretch();
    titleRow->addWidget(popoverSpinner(view));
    // The argument is true in exactly the cases where a chip follows below, the first two branches
    // after the title, so the title's wording and the line under it must be changed together.
    auto *title = popoverLabel(m_viewModel.summarizingTitle(refName.has_value() || commits.size() == 1), view);
    title->setWordWrap(false);
    title->setFont(popoverSystemFont(13, QFont::DemiBold));
    title->setAlignment(Qt::AlignHCenter);
    titleRow->addWidget(title);
    titleRow->addStretch();
    layout->addLayout(titleRow);

    // A reference name wins over the commits, even if there is just one. An empty list falls to
    // the third branch, and a list over the maximum gets no line here.
    if (refName) {
        layout->addWidget(RefViewRepresentable::makeView(*refName, view), 0, Qt::AlignHCenter);
    } else if (commits.size() == 1) {
        layout->addWidget(CommitHashViewRepresentable::makeView(commits.first(), m_hashViewDelegate, view), 0,
                          Qt::AlignHCenter);
    } else if (commits.size() <= CommitSummaryViewModel::maximumSummarizedCommits) {
        auto *these = popoverLabel(QStringLiteral("these commits"), view, QPalette::PlaceholderText);
        these->setAlignment(Qt::AlignHCenter);
        layout->addWidget(these);
    }
    auto *using_ = popoverLabel(QStringLiteral("using the language model"), view, QPalette::PlaceholderText);
    using_->setAlignment(Qt::AlignHCenter);
    layout->addWidget(using_);

    const std::optional<CommitSummarizationProgress> &progress = m_viewModel.progress();
    if (progress && progress->totalParts >= 2) {
        layout->addSpacing(6);
        // Kept so that later progress reports can go straight to this bar; see progressDidChange.
        m_progressView = new SummarizationProgressView(*progress, view);
        layout->addWidget(m_progressView, 0, Qt::AlignHCenter);
    }
    if (m_viewModel.isApproachingQuotaLimit()) {
        layout->addSpacing(6);
        layout->addWidget(popoverDivider(view));
        layout->addSpacing(12);
        auto *hint
            = new QuotaHint(QString::fromUtf8(QuotaHint::nearingLimitText), m_viewModel.quotaUsage(), true, view);
        // The column's whole width, so that its centred lines wrap no narrower than they must.
        hint->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        layout->addWidget(hint);
    }
    layout->addStretch();
    return view;
}

// No height is fixed for an error, so a longer message wraps onto more lines and makes the popover
// taller.
QWidget *CommitSummaryPopoverView::makeErrorView(const QString &message)
{
    auto *view = new QWidget(m_stateSection);
    auto *layout = popoverStack(view, 10);
    layout->setContentsMargins(0, 12, 0, 12);
    auto *text = popoverLabel(message, view);
    text->setAlignment(Qt::AlignHCenter);
    layout->addWidget(text);
    layout->addSpacing(2);
    auto *tryAgain = new QPushButton(QStringLiteral("Try Again"), view);
    connect(tryAgain, &QPushButton::clicked, this, [this] { m_viewModel.summarize(); });
    layout->addWidget(tryAgain, 0, Qt::AlignHCenter);
    return view;
}

QWidget *CommitSummaryPopoverView::makeSummaryView(const CommitHistorySummary &summary)
{
    auto *view = new QWidget(m_stateSection);
    // The regenerate row sits right under the text, without the stack's spacing.
    auto *outer = popoverStack(view, 0);
    auto *layout = new QVBoxLayout();
    layout->setSpacing(10);
    outer->addLayout(layout);
    const QColor labelColor = palette().color(QPalette::WindowText);

    auto *header = new QHBoxLayout();
    auto *heading = popoverLabel(QStringLiteral("Commit Summary").toUpper(), view, QPalette::PlaceholderText);
    heading->setFont(popoverSystemFont(11, QFont::DemiBold));
    heading->setToolTip(QStringLiteral("Generated by the language model"));
    // Both header labels align on the baseline, so the heading and the note stay level although
    // their weights differ.
    header->addWidget(heading, 0, Qt::AlignBaseline);
    if (const std::optional<QString> note = m_viewModel.truncationNote()) {
        header->addStretch();
        auto *truncation = popoverLabel(*note, view, QPalette::PlaceholderText);
        truncation->setWordWrap(false);
        truncation->setFont(popoverSystemFont(11));
        truncation->setToolTip(QStringLiteral("Older commits were not included in this summary."));
        header->addWidget(truncation, 0, Qt::AlignBaseline);
    }
    layout->addLayout(header);

    layout->addWidget(new MarkdownField(summary.headline, popoverSystemFont(13, QFont::DemiBold), labelColor, view));

    auto *bullets = new QWidget(view);
    auto *bulletsLayout = popoverStack(bullets, 5);
    for (int index = 0; index < summary.bulletPoints.size(); ++index) {
        const SummaryBulletPoint &bullet = summary.bulletPoints.at(index);
        auto *item = new QWidget(bullets);
        auto *itemLayout = popoverStack(item, 3);
        // The dash is added here because the schema asks the model for text without one: "Fixes
        // login" becomes "- Fixes login", which Markdown shows as a list item.
        itemLayout->addWidget(new MarkdownField(QStringLiteral("- ") + bullet.text, font(), labelColor, item));
        if (!bullet.commitHashes.isEmpty())
            itemLayout->addWidget(makeBulletChips(index, bullet, item));
        bulletsLayout->addWidget(item);
    }
    layout->addWidget(bullets);

    if (!summary.tickets.isEmpty()) {
        auto *ticketsTitle = popoverLabel(QStringLiteral("Tickets Referenced"), view);
        // Starts from the view's own font so that only the weight changes and the scaled size
        // stays.
        QFont bold = font();
        bold.setBold(true);
        ticketsTitle->setFont(bold);
        layout->addWidget(ticketsTitle);
        layout->addWidget(new MarkdownField(m_viewModel.linkedTicketsMarkdown(summary.tickets), font(),
                                            palette().color(QPalette::PlaceholderText), view));
    }

    auto *regenerateRow = new QHBoxLayout();
    regenerateRow->addStretch();
    auto *regenerate = new QToolButton(view);
    regenerate->setAutoRaise(true);
    regenerate->setIcon(TSLSymbolImage::iconForSymbol(QStringLiteral("arrow.trianglehead.2.clockwise")));
    regenerate->setFont(popoverSystemFont(11));
    regenerate->setToolTip(QStringLiteral("Regenerate Summary"));
    regenerate->setAccessibleName(QStringLiteral("Regenerate Summary"));
    // Goes through regenerate rather than straight to the view model, so that opened bullets are
    // closed first.
    connect(regenerate, &QToolButton::clicked, this, &CommitSummaryPopoverView::regenerate);
    regenerateRow->addWidget(regenerate);
    outer->addLayout(regenerateRow);
    return view;
}

QWidget *CommitSummaryPopoverView::makeBulletChips(int index, const SummaryBulletPoint &bullet, QWidget *parent)
{
    auto *indented = new QWidget(parent);
    auto *indentLayout = popoverStack(indented, 0);
    indentLayout->setContentsMargins(popoverChipIndent, 0, 0, 0);
    auto *chips = new QWidget(indented);
    auto *flow = new TSLWrappingFlowView(chips);
    flow->setItemSpacing(4);
    flow->setLineSpacing(4);
    const qsizetype count = bullet.commitHashes.size();
    // If the threshold were 6 and the collapsed count 4, five hashes would all show, while six
    // would show four and "and 2 more…". The collapsed count must not exceed the threshold, or the
    // loop below would read past the end of the list.
    const bool showsAll = count < collapsedChipThreshold || m_expandedBulletIndices.contains(index);
    const qsizetype shown = showsAll ? count : collapsedChipCount;
    for (qsizetype position = 0; position < shown; ++position) {
        // A hash that names no commit of the list leaves no gap.
        if (const std::shared_ptr<TSLGitCommit> commit
            = m_viewModel.commitForShortHash(bullet.commitHashes.at(position)))
            flow->addFlowSubview(CommitHashViewRepresentable::makeView(commit, m_hashViewDelegate, chips));
    }
    if (shown < count) {
        auto *more = new QToolButton(chips);
        more->setAutoRaise(true);
        more->setText(moreCommitsText(count - shown));
        more->setForegroundRole(QPalette::Link);
        more->setCursor(Qt::PointingHandCursor);
        // Captures the index by value, as the bullet reference is not sure to be valid by the time
        // of a click. The index is also the key under which the opened bullet is remembered.
        connect(more, &QToolButton::clicked, this, [this, index] { expandBullet(index); });
        flow->addFlowSubview(more);
    }
    indentLayout->addWidget(chips);
    return indented;
}

QWidget *CommitSummaryPopoverView::makeExchangeBlock(int index)
{
    // Refers into the view model's list, so it is used only while the block is built and no
    // handler captures it.
    const CommitSummaryViewModel::Exchange &exchange = m_viewModel.exchanges().at(index);
    auto *block = new QWidget(m_exchangesSection);
    block->setObjectName(exchange.id.toString());
    auto *layout = popoverStack(block, 6);
    auto *question = popoverLabel(exchange.question, block);
    QFont bold = font();
    bold.setBold(true);
    question->setFont(bold);
    layout->addWidget(question);
    const QColor labelColor = palette().color(QPalette::WindowText);

    // The block shows the one form the answer state holds: a spinner with progress, the answer
    // with its commits, or the error text. A change from one to another arrives as a full rebuild.
    if (const auto *answering = std::get_if<CommitSummaryViewModel::Answering>(&exchange.answerState)) {
        auto *row = new QHBoxLayout();
        row->setSpacing(4);
        row->addWidget(popoverSpinner(block), 0, Qt::AlignVCenter);
        auto *text = popoverLabel(answeringText(answering->progress), block, QPalette::PlaceholderText);
        // Digits of one width, so that a count does not jitter as it changes.
        if (answering->progress && answering->progress->totalParts >= 2)
            text->setFont(condensedMonospacedNumbersFont(font()));
        row->addWidget(text, 1);
        layout->addLayout(row);
    } else if (const auto *answered = std::get_if<CommitSummaryViewModel::Answered>(&exchange.answerState)) {
        layout->addWidget(new MarkdownField(answered->answer.overview, font(), labelColor, block));
        for (const RelevantCommit &relevant : answered->answer.relevantCommits) {
            auto *row = new QHBoxLayout();
            row->setSpacing(4);
            // A hash without a known commit is still printed in bold, unlike in the bullets, since
            // the explanation beside it would otherwise have no subject.
            if (const std::shared_ptr<TSLGitCommit> commit = m_viewModel.commitForShortHash(relevant.shortHash)) {
                auto *chipColumn = new QVBoxLayout();
                chipColumn->setContentsMargins(0, int(std::lround(popoverChipTopOffset)), 0, 0);
                chipColumn->addWidget(CommitHashViewRepresentable::makeView(commit, m_hashViewDelegate, block));
                // Keeps the chip at the top when the explanation beside it wraps over several
                // lines.
                chipColumn->addStretch();
                row->addLayout(chipColumn);
            } else {
                auto *hash = popoverLabel(relevant.shortHash, block);
                hash->setFont(bold);
                hash->setWordWrap(false);
                row->addWidget(hash, 0, Qt::AlignTop);
            }
            row->addWidget(new MarkdownField(relevant.explanation, font(), labelColor, block), 1, Qt::AlignTop);
            layout->addLayout(row);
        }
    } else if (const auto *failed = std::get_if<CommitSummaryViewModel::AnswerError>(&exchange.answerState)) {
        layout->addWidget(popoverLabel(failed->message, block, QPalette::PlaceholderText));
    }
    return block;
}

void CommitSummaryPopoverView::rebuildExchanges()
{
    clearPopoverSection(m_exchangesSection);
    const qsizetype count = m_viewModel.exchanges().size();
    for (int index = 0; index < count; ++index) {
        addToPopoverSection(m_exchangesSection, popoverDivider(m_exchangesSection));
        addToPopoverSection(m_exchangesSection, makeExchangeBlock(index));
    }
    // A hidden section is left out by the content layout together with the spacing before it, so
    // no gap remains under the state when there are no questions.
    m_exchangesSection->setVisible(count > 0);
    // Only a state without a fixed height is sized by its content; in the others, added exchanges
    // just scroll.
    if (!stateHeight())
        updateHeight();
    // Only a question asked while the popover shows moves the view.
    if (count != m_shownExchangeCount) {
        // With two exchanges shown, an answer arriving for the second leaves the count at two and
        // the view where it is; a third question makes it three and scrolls. Going back to none is
        // recorded but moves nothing.
        m_shownExchangeCount = count;
        if (count > 0)
            scrollToLastExchange();
    }
}

// The timer is tied to this view, so nothing runs if the popover is destroyed first. The block is
// looked up when the timer fires, not before, because another rebuild may have replaced it by
// then.
void CommitSummaryPopoverView::scrollToLastExchange()
{
    // After the layout has placed the new block.
    QTimer::singleShot(0, this, [this] {
        const QList<QWidget *> blocks = m_exchangesSection->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
        if (blocks.isEmpty())
            return;
        m_content->layout()->activate();
        // Children are listed in the order they were made, and each block is made after its
        // divider, so the last one is the newest exchange.
        const QWidget *last = blocks.last();
        // The scroll bar limits the value to its range: a last block shorter than the viewport
        // ends up at the bottom rather than at the top.
        m_scrollArea->verticalScrollBar()->setValue(last->mapTo(m_content, QPoint(0, 0)).y());
    });
}

void CommitSummaryPopoverView::regenerate()
{
    // Cleared first because a rebuild set off by summarize reads this set; old positions would
    // otherwise open bullets of the new summary.
    m_expandedBulletIndices.clear();
    m_viewModel.summarize();
}

void CommitSummaryPopoverView::expandBullet(int index)
{
    // The index stays in the set, so later rebuilds keep this bullet open until the commit list
    // changes or the summary is regenerated.
    m_expandedBulletIndices.insert(index);
    rebuildStateSection();
}
