/*
 * Drives the commit summary popover with a fake language model and checks what its widgets show in
 * each state. The usual path is that update() gives the view model its commits, the popover is
 * built on that view model, presentSummary() starts the request and the event loop runs until the
 * wanted state is reached. Helpers search the widget tree for visible labels, chips and buttons,
 * so the tests rest on what is shown and not on the layout. The fake picks its reply by the
 * request's schema name, and its delay keeps passing states on screen long enough to check them.
 */
#include "CommitSummaryPopoverView.h"
#include "CommitSummaryTestCommits.h"
#include "CommitSummaryViewModel.h"
#include "FakeLanguageModel.h"
#include "MarkdownField.h"
#include "QuotaHint.h"
#include "SummarizationProgressView.h"
#include "TSLCommitHashView.h"
#include "TSLCommitSummarySectionController.h"
#include "TSLReferenceView.h"
#include "TSLSpinnerView.h"

#include "TSScreenshotPath.h"

#include <QAbstractTextDocumentLayout>
#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using PopoverState = CommitSummaryViewModel::State::Kind;

// Answers a summary request with the summary, a question with the answer.
std::shared_ptr<FakeLanguageModel> popoverModel(const CommitHistorySummary &summary,
                                                const CommitQuestionAnswer &answer = {})
{
    auto model = std::make_shared<FakeLanguageModel>();
    // Both values are captured by copy, so callers may pass temporaries. A reply holds text,
    // generated content and a failure, in that order; a request with neither schema name gets
    // plain text.
    model->responder = [summary, answer](const FakeLanguageModel::Request &request) {
        if (request.schemaName == QLatin1String("CommitHistorySummary"))
            return LanguageModelReply{{}, summary.generatedContent(), {}};
        if (request.schemaName == QLatin1String("CommitQuestionAnswer"))
            return LanguageModelReply{{}, answer.generatedContent(), {}};
        return LanguageModelReply{QStringLiteral("part"), {}, {}};
    };
    return model;
}

bool waitForPopoverState(const CommitSummaryViewModel &viewModel, PopoverState kind)
{
    // Runs the event loop meanwhile and returns false after ten seconds. It returns at once if the
    // state already holds, so before waiting for ready a second time the view model must have left
    // it.
    return QTest::qWaitFor([&] { return viewModel.state().kind == kind; }, 10000);
}

QStringList shownLabelTexts(const QWidget &view)
{
    QStringList texts;
    // The search also finds hidden labels, so these are filtered out. isVisibleTo asks whether a
    // label would show once the view does, which lets tests read a popover that was never shown.
    for (const QLabel *label : view.findChildren<QLabel *>())
        if (label->isVisibleTo(&view))
            texts.append(label->text());
    return texts;
}

QList<TSLCommitHashView *> shownChips(const QWidget &view)
{
    QList<TSLCommitHashView *> chips;
    for (TSLCommitHashView *chip : view.findChildren<TSLCommitHashView *>())
        if (chip->isVisibleTo(&view))
            chips.append(chip);
    return chips;
}

QToolButton *moreCommitsButton(const QWidget &view)
{
    // Matched by its ending because the number in front of it varies. The first match is returned,
    // which is enough for the one-bullet summaries it is used with; null means that no list is
    // collapsed.
    for (QToolButton *button : view.findChildren<QToolButton *>())
        if (button->isVisibleTo(&view) && button->text().endsWith(QString::fromUtf8(" more\u2026")))
            return button;
    return nullptr;
}

// Records the chips' requests to show a commit's details.
class PopoverHashViewDelegate : public TSLCommitHashViewDelegate
{
public:
    // Names the one delegate method that this class overrides.
    int answeredHashViewMethods() const override { return ShowDetailsForCommit; }
    void hashViewShowDetailsForCommit(TSLCommitHashView &, const std::shared_ptr<TSLGitCommit> &commit) override
    {
        detailsShown.append(commit);
    }
    QList<std::shared_ptr<TSLGitCommit>> detailsShown;
};

// What the desktop was asked to open, whatever the scheme.
class SummaryLinkRecorder : public QObject
{
    Q_OBJECT

public:
    // Qt passes a URL to a handler only if its scheme is registered. A link with a scheme missing
    // from this list would go to the real desktop and the recorder would not notice it.
    static inline const QStringList schemes = {"http", "https", "file", "mailto", "tessellarium", "javascript"};
    SummaryLinkRecorder()
    {
        for (const QString &scheme : schemes)
            QDesktopServices::setUrlHandler(scheme, this, "record");
    }
    ~SummaryLinkRecorder() override
    {
        // Handlers are registered for the whole process, so without this they would outlive the
        // test that needed them.
        for (const QString &scheme : schemes)
            QDesktopServices::unsetUrlHandler(scheme);
    }
    QList<QUrl> recorded;

public slots:
    // Qt calls this by the name given in the constructor, so it must keep that name, stay a slot
    // and take a single QUrl.
    void record(const QUrl &url) { recorded.append(url); }
};

// Clicks the middle of the text that links to the target.
void clickLinkInField(MarkdownField &field, const QString &target)
{
    for (QTextBlock block = field.document()->begin(); block.isValid(); block = block.next()) {
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            if (fragment.fragment().charFormat().anchorHref() != target)
                continue;
            QTextCursor cursor(field.document());
            // A fragment that starts at position 10 and is 6 characters long puts the cursor at
            // 13, well inside the link, where a click can't fall on a neighbouring text.
            cursor.setPosition(fragment.fragment().position() + fragment.fragment().length() / 2);
            // cursorRect is relative to the viewport, which is why the click goes there and not to
            // the field itself.
            const QPoint point = field.cursorRect(cursor).center();
            QTest::mouseClick(field.viewport(), Qt::LeftButton, {}, point);
            return;
        }
    }
    ADD_FAILURE() << "no link to " << target.toStdString();
}

} // namespace

TEST(CommitSummaryPopoverView, HeightFollowsTheStateTheProgressAndTheQuota)
{
    // The rows combine two switches. A context size of 100 splits the 20 commits into several
    // parts and adds the progress view, 166 - 116 = 50 high; a quota near its limit adds the hint,
    // 168 - 116 = 52 high. With both, the height is 116 + 50 + 52 = 218.
    const struct
    {
        const char *name;
        int contextSize;
        bool approachingQuota;
        int generatingHeight;
        bool showsProgress;
    } rows[] = {
        {"one part", 4096, false, 116, false},
        {"several parts", 100, false, 166, true},
        {"one part near the quota", 4096, true, 168, false},
        {"several parts near the quota", 100, true, 218, true},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        auto model = popoverModel({QStringLiteral("Done."), {}, {}});
        model->contextSize = row.contextSize;
        // Keeps the model busy long enough for the generating state to be examined before the
        // summary arrives.
        model->delayMilliseconds = 150;
        if (row.approachingQuota)
            model->quota = LanguageModelQuotaUsage{false, true, QDateTime::currentDateTime().addSecs(3600)};
        CommitSummaryViewModel viewModel(model);
        viewModel.update(viewModelTestCommits(20), std::nullopt);
        // Built on the view model by reference and declared after it, so that it is destroyed
        // first.
        CommitSummaryPopoverView popover(viewModel, nullptr, 480);
        EXPECT_EQ(popover.width(), CommitSummaryPopoverView::popoverWidth);
        viewModel.presentSummary();
        ASSERT_EQ(viewModel.state().kind, PopoverState::generating);
        EXPECT_TRUE(shownLabelTexts(popover).contains("these commits"));
        EXPECT_TRUE(shownLabelTexts(popover).contains("using the language model"));
        EXPECT_EQ(bool(popover.findChild<QuotaHint *>()), row.approachingQuota);
        if (row.showsProgress) {
            // The number of parts is not known yet when presentSummary() returns, so the taller
            // height can be checked only after this wait.
            ASSERT_TRUE(
                QTest::qWaitFor([&] { return viewModel.progress() && viewModel.progress()->totalParts >= 2; }, 5000));
        }
        EXPECT_EQ(popover.height(), row.generatingHeight);
        EXPECT_EQ(bool(popover.findChild<SummarizationProgressView *>()), row.showsProgress);
        EXPECT_FALSE(popover.questionField()->isVisibleTo(&popover));

        ASSERT_TRUE(waitForPopoverState(viewModel, PopoverState::ready));
        // The maximum height given to the constructor: a ready summary takes all of it, even when
        // it is a headline alone.
        EXPECT_EQ(popover.height(), 480);
        EXPECT_TRUE(popover.questionField()->isVisibleTo(&popover));
        EXPECT_EQ(popover.questionField()->placeholderText(), QString::fromUtf8("Ask about these commits\u2026"));
    }
}

TEST(CommitSummaryPopoverView, FailuresShowTheirMessageAtTheirOwnHeight)
{
    // Without a model: the message and "Try Again", which fails the same way.
    CommitSummaryViewModel unavailable(nullptr);
    unavailable.update(viewModelTestCommits(2), std::nullopt);
    CommitSummaryPopoverView popover(unavailable, nullptr, 480);
    // Needed for the scroll bar check below, since isVisible, unlike isVisibleTo, is false for
    // everything in a window that is not shown.
    popover.show();
    unavailable.presentSummary();
    ASSERT_TRUE(waitForPopoverState(unavailable, PopoverState::error));
    EXPECT_TRUE(shownLabelTexts(popover).contains("The language model is not available."));
    EXPECT_FALSE(popover.findChild<QuotaHint *>());
    EXPECT_FALSE(popover.questionField()->isVisibleTo(&popover));
    EXPECT_LT(popover.height(), 480) << "the content's own height";
    // Lets pending layout work run, so that the scroll bar is judged at the popover's new height.
    QCoreApplication::processEvents();
    EXPECT_FALSE(popover.scrollArea()->verticalScrollBar()->isVisible()) << "nothing to scroll";
    popover.grab().save(screenshotPath(QStringLiteral("commit-summary-popover-error.png")));
    QPushButton *tryAgain = popover.findChild<QPushButton *>();
    ASSERT_TRUE(tryAgain);
    EXPECT_EQ(tryAgain->text(), "Try Again");
    tryAgain->click();
    // Even without a model the failure arrives later. The click returns with the state at
    // generating, and the popover must leave the error's height before the same error comes back.
    EXPECT_EQ(unavailable.state().kind, PopoverState::generating);
    EXPECT_EQ(popover.height(), CommitSummaryPopoverView::generatingHeight);
    ASSERT_TRUE(waitForPopoverState(unavailable, PopoverState::error));

    // At the daily limit: the full quota hint, no question bar.
    auto model = std::make_shared<FakeLanguageModel>();
    // Each request fails in the service domain with this name, which the view model must turn into
    // quotaExceeded and not into the general error state. The model's quota is left at its
    // default, so the hint has to follow from the failure.
    model->responder = [](const FakeLanguageModel::Request &) {
        return LanguageModelReply{
            {},
            {},
            LanguageModelFailure{LanguageModelFailure::Domain::service, QStringLiteral("quotaLimitReached"), {}}};
    };
    CommitSummaryViewModel limited(model);
    limited.update(viewModelTestCommits(2), std::nullopt);
    CommitSummaryPopoverView limitedPopover(limited, nullptr, 480);
    limitedPopover.show();
    limited.presentSummary();
    ASSERT_TRUE(waitForPopoverState(limited, PopoverState::quotaExceeded));
    ASSERT_TRUE(limitedPopover.findChild<QuotaHint *>());
    EXPECT_TRUE(shownLabelTexts(limitedPopover).contains("Daily language model limit reached."));
    EXPECT_FALSE(limitedPopover.questionField()->isVisibleTo(&limitedPopover));
    EXPECT_LT(limitedPopover.height(), 480);
    QCoreApplication::processEvents();
    EXPECT_FALSE(limitedPopover.scrollArea()->verticalScrollBar()->isVisible()) << "nothing to scroll";
    limitedPopover.grab().save(screenshotPath(QStringLiteral("commit-summary-popover-quota.png")));
}

TEST(CommitSummaryPopoverView, GeneratingNamesTheReferenceOrTheOneCommit)
{
    // presentSummary() is not called in this test: update() alone decides what the popover names,
    // and it shows its generating content from the start.
    CommitSummaryViewModel viewModel(nullptr);
    viewModel.update(viewModelTestCommits(3), QStringLiteral("refs/heads/feature"));
    CommitSummaryPopoverView popover(viewModel, nullptr, 480);
    EXPECT_TRUE(shownLabelTexts(popover).contains("Summarizing commits in"));
    // A spinner, not a progress bar that the style may draw as a filled square.
    const QList<TSLSpinnerView *> spinners = popover.findChildren<TSLSpinnerView *>();
    ASSERT_EQ(spinners.size(), 1);
    EXPECT_TRUE(spinners.first()->isAnimating());
    EXPECT_EQ(spinners.first()->size(), QSize(16, 16));
    EXPECT_FALSE(popover.findChild<QProgressBar *>());
    ASSERT_TRUE(popover.findChild<TSLReferenceView *>());
    // The view is given the full reference name and shows it without refs/heads/.
    EXPECT_EQ(popover.findChild<TSLReferenceView *>()->refTitle(), "feature");
    EXPECT_FALSE(shownLabelTexts(popover).contains("these commits"));

    // The popover already exists here, so it must replace the reference view by a chip when the
    // view model changes.
    viewModel.update(viewModelTestCommits(1), std::nullopt);
    EXPECT_FALSE(popover.findChild<TSLReferenceView *>());
    ASSERT_EQ(shownChips(popover).size(), 1);
    EXPECT_EQ(shownChips(popover).first()->commit(), viewModel.commits().first());
    EXPECT_TRUE(shownLabelTexts(popover).contains("Summarizing commits in"));

    // One more than the 3,000 that the placeholder names, so this is the smallest list that counts
    // as too long.
    viewModel.update(viewModelTestCommits(3001), std::nullopt);
    EXPECT_TRUE(shownChips(popover).isEmpty());
    EXPECT_FALSE(shownLabelTexts(popover).contains("these commits")) << "beyond 3,000 commits nothing names them";
    EXPECT_EQ(popover.questionPlaceholder(), QString::fromUtf8("Ask about the most recent 3,000 commits\u2026"));
}

TEST(CommitSummaryPopoverView, BulletChipsCollapseFromFiveHashesOn)
{
    const QList<std::shared_ptr<TSLGitCommit>> commits = viewModelTestCommits(6);
    QStringList hashes;
    for (const std::shared_ptr<TSLGitCommit> &commit : commits)
        hashes.append(commit->shortHash());
    // Up to four cited hashes are all shown. From five on the first three stay and the button
    // counts the others: 5 - 3 = 2. Splitting comes before the lookup, so in the last row 6 - 3 =
    // 3 hashes are announced although none of them is a known commit, and opening the list still
    // leaves three chips.
    const struct
    {
        const char *name;
        QStringList cited;
        int chips;
        // Null where no button is expected, which also ends the row before the part about opening
        // and closing.
        const char *more;
        int chipsExpanded;
    } rows[] = {
        {"four", hashes.mid(0, 4), 4, nullptr, 4},
        {"five", hashes.mid(0, 5), 3, "and 2 more\u2026", 5},
        {"none", {}, 0, nullptr, 0},
        {"an unknown hash leaves no gap", {hashes[0], "fffffff", hashes[1]}, 2, nullptr, 2},
        {"hidden unknown hashes still count",
         {hashes[0], hashes[1], hashes[2], "fffffff", "eeeeeee", "ddddddd"},
         3,
         "and 3 more\u2026",
         3},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        auto model = popoverModel({QStringLiteral("Headline"), {{QStringLiteral("A change"), row.cited}}, {}});
        CommitSummaryViewModel viewModel(model);
        viewModel.update(commits, std::nullopt);
        CommitSummaryPopoverView popover(viewModel, nullptr, 480);
        viewModel.presentSummary();
        ASSERT_TRUE(waitForPopoverState(viewModel, PopoverState::ready));
        EXPECT_EQ(shownChips(popover).size(), row.chips);
        QToolButton *more = moreCommitsButton(popover);
        EXPECT_EQ(bool(more), row.more != nullptr);
        EXPECT_FALSE(shownLabelTexts(popover).contains("Tickets Referenced")) << "no tickets, no line";
        if (!more)
            continue;
        EXPECT_EQ(more->text(), QString::fromUtf8(row.more));
        more->click();
        // Opened lists are remembered by the position of their bullet, which is 0 for the only one
        // here.
        EXPECT_EQ(popover.expandedBulletIndices(), QSet<int>{0});
        EXPECT_EQ(shownChips(popover).size(), row.chipsExpanded);
        EXPECT_FALSE(moreCommitsButton(popover));

        // Regenerating closes every opened list before the new summary.
        QToolButton *regenerate = nullptr;
        for (QToolButton *button : popover.findChildren<QToolButton *>())
            if (button->toolTip() == QLatin1String("Regenerate Summary"))
                regenerate = button;
        ASSERT_TRUE(regenerate);
        regenerate->click();
        // Checked before the wait, because the lists must close when the request starts and not
        // when the new summary arrives.
        EXPECT_TRUE(popover.expandedBulletIndices().isEmpty());
        ASSERT_TRUE(waitForPopoverState(viewModel, PopoverState::ready));
        EXPECT_EQ(shownChips(popover).size(), row.chips);

        // A new commit list closes them too: its summary has other bullets.
        moreCommitsButton(popover)->click();
        ASSERT_FALSE(popover.expandedBulletIndices().isEmpty());
        viewModel.update(commits.mid(1), std::nullopt);
        EXPECT_TRUE(popover.expandedBulletIndices().isEmpty());
    }
}

TEST(CommitSummaryPopoverView, ChipsReportToTheDelegateOfTheirContent)
{
    const QList<std::shared_ptr<TSLGitCommit>> commits = viewModelTestCommits(3);
    TSLCommitSummarySectionController controller(
        popoverModel({QStringLiteral("Headline"), {{QStringLiteral("First"), {commits[1]->shortHash()}}}, {}}));
    controller.updateWithCommits(commits, std::nullopt);
    // The caller owns the content it gets from the controller. This one is made before the
    // delegate is set and the next one after it, which shows that the delegate is taken over at
    // creation.
    std::unique_ptr<CommitSummaryPopoverView> withoutDelegate(
        controller.summaryPopoverContentViewControllerWithMaxHeight(400));
    PopoverHashViewDelegate delegate;
    controller.setHashViewDelegate(&delegate);
    std::unique_ptr<CommitSummaryPopoverView> popover(controller.summaryPopoverContentViewControllerWithMaxHeight(400));
    EXPECT_EQ(&popover->viewModel(), &withoutDelegate->viewModel()) << "every content shares the one view model";
    EXPECT_EQ(popover->maxHeight(), 400);
    EXPECT_EQ(withoutDelegate->hashViewDelegate(), nullptr) << "a delegate set later is not seen";
    EXPECT_EQ(popover->hashViewDelegate(), &delegate);

    // One call serves both popovers, since they follow the same view model.
    controller.presentSummary();
    ASSERT_TRUE(waitForPopoverState(controller.viewModel(), PopoverState::ready));
    EXPECT_EQ(shownChips(*withoutDelegate).size(), 1);
    // Shown before the click so that the chip has its place in the layout and its centre is a
    // valid target.
    popover->show();
    ASSERT_EQ(shownChips(*popover).size(), 1);
    TSLCommitHashView *chip = shownChips(*popover).first();
    EXPECT_TRUE(chip->allowsDirectClick());
    EXPECT_EQ(chip->controlSize(), TSLControlSizeSmall);
    QTest::mouseClick(chip, Qt::LeftButton, {}, chip->rect().center());
    ASSERT_EQ(delegate.detailsShown.size(), 1);
    // The delegate must receive the very commit object of the list, found through the short hash
    // that the summary cites.
    EXPECT_EQ(delegate.detailsShown.first(), commits[1]);
}

TEST(CommitSummaryPopoverView, QuestionsShowTheirProgressThenTheirAnswer)
{
    // The three values are the finished parts, the total and whether the answers are being
    // combined. No progress and a single part both read as thinking, 1 of 3 is counted, and the
    // flag replaces the count at 3 of 3.
    EXPECT_EQ(CommitSummaryPopoverView::answeringText(std::nullopt), QString::fromUtf8("Thinking\u2026"));
    EXPECT_EQ(CommitSummaryPopoverView::answeringText(CommitSummarizationProgress{0, 1, false}),
              QString::fromUtf8("Thinking\u2026"));
    EXPECT_EQ(CommitSummaryPopoverView::answeringText(CommitSummarizationProgress{1, 3, false}),
              QString::fromUtf8("Searched 1 of 3 parts\u2026"));
    EXPECT_EQ(CommitSummaryPopoverView::answeringText(CommitSummarizationProgress{3, 3, true}),
              QString::fromUtf8("Combining answers\u2026"));

    const QList<std::shared_ptr<TSLGitCommit>> commits = viewModelTestCommits(3);
    // One cited hash belongs to the list and the other does not, so the answer needs both ways of
    // showing a commit.
    auto model = popoverModel({QStringLiteral("Headline"), {}, {}},
                              {QStringLiteral("Two commits touch the scan."),
                               {{commits[2]->shortHash(), QStringLiteral("Adds the scan.")},
                                {QStringLiteral("abcdef1"), QStringLiteral("Not in this list.")}}});
    CommitSummaryViewModel viewModel(model);
    viewModel.update(commits, std::nullopt);
    CommitSummaryPopoverView popover(viewModel, nullptr, 480);
    viewModel.presentSummary();
    ASSERT_TRUE(waitForPopoverState(viewModel, PopoverState::ready));
    // Set only after the summary is ready, which then comes without this delay, while the question
    // stays open long enough to check its spinner and its text.
    model->delayMilliseconds = 100;

    popover.show();
    QTest::keyClicks(popover.questionField(), QStringLiteral("Which commits touch the scan?"));
    // Typing already reaches the view model; Return then turns the pending text into an exchange
    // and empties the field.
    EXPECT_EQ(viewModel.pendingQuestion(), "Which commits touch the scan?");
    QTest::keyClick(popover.questionField(), Qt::Key_Return);
    ASSERT_EQ(viewModel.exchanges().size(), 1);
    EXPECT_TRUE(popover.questionField()->text().isEmpty());
    EXPECT_TRUE(shownLabelTexts(popover).contains("Which commits touch the scan?"));
    EXPECT_TRUE(shownLabelTexts(popover).contains(QString::fromUtf8("Thinking\u2026")));
    const auto shownSpinners = [&] {
        qsizetype count = 0;
        // A spinner that is hidden or has stopped adds 0, so the generating spinner does not count
        // here even if it still exists.
        for (const TSLSpinnerView *spinner : popover.findChildren<TSLSpinnerView *>())
            count += spinner->isVisibleTo(&popover) && spinner->isAnimating();
        return count;
    };
    EXPECT_EQ(shownSpinners(), 1) << "the question's row spins while it is answered";

    // Waits for the answered alternative itself, so a question that fails ends in a timeout here
    // instead of passing as finished.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return std::holds_alternative<CommitSummaryViewModel::Answered>(viewModel.exchanges().at(0).answerState);
        },
        5000));
    // Views added to a shown window show on the next turn of the event loop.
    QCoreApplication::processEvents();
    EXPECT_FALSE(shownLabelTexts(popover).contains(QString::fromUtf8("Thinking\u2026")));
    EXPECT_EQ(shownSpinners(), 0);
    QStringList fields;
    for (const MarkdownField *field : popover.findChildren<MarkdownField *>())
        fields.append(field->stringValue());
    EXPECT_TRUE(fields.contains("Two commits touch the scan."));
    EXPECT_TRUE(fields.contains("Adds the scan."));
    ASSERT_EQ(shownChips(popover).size(), 1) << "only the known commit is a chip";
    EXPECT_EQ(shownChips(popover).first()->commit(), commits[2]);
    EXPECT_TRUE(shownLabelTexts(popover).contains("abcdef1")) << "an unknown hash is plain bold text";
}

TEST(MarkdownField, OpensOnlyWebLinks)
{
    // One link for each kind of target, and an image from a local file, which needs no click to be
    // loaded.
    const QString markdown = QStringLiteral(
        "[web](https://example.org/t/1) [plain](http://example.org/t/2) [file](file:///etc/passwd) "
        "[ours](tessellarium://compare?a=/x) [mail](mailto:a@example.org) ![pic](file:///tmp/picture.png)");
    MarkdownField field(markdown, QFont(), Qt::black);
    // Large enough for all links to be laid out inside the viewport, where the simulated clicks
    // have to land.
    field.resize(600, 200);
    field.show();
    SummaryLinkRecorder recorder;
    for (const char *target : {"https://example.org/t/1", "http://example.org/t/2", "file:///etc/passwd",
                               "tessellarium://compare?a=/x", "mailto:a@example.org"})
        clickLinkInField(field, QString::fromUtf8(target));
    // Five links are clicked and two URLs must arrive, in the order of the clicks; an extra or
    // repeated one would fail as well.
    EXPECT_EQ(
        recorder.recorded,
        (QList<QUrl>{QUrl(QStringLiteral("https://example.org/t/1")), QUrl(QStringLiteral("http://example.org/t/2"))}));
    // An image is fetched while the text is laid out, so the field must refuse the resource
    // itself; an invalid variant means that it supplied none.
    EXPECT_FALSE(
        field.loadResource(QTextDocument::ImageResource, QUrl(QStringLiteral("file:///tmp/picture.png"))).isValid());
}

TEST(CommitSummaryPopoverView, DrawsItsStates)
{
    const QList<std::shared_ptr<TSLGitCommit>> commits = viewModelTestCommits(6);
    QStringList hashes;
    for (const std::shared_ptr<TSLGitCommit> &commit : commits)
        hashes.append(commit->shortHash());
    auto model = popoverModel(
        {QStringLiteral("The folder scan skips **ignored** items early."),
         {{QStringLiteral("Fewer stat calls per item"), hashes.mid(0, 5)},
          {QStringLiteral("Patterns match paths relative to the compared folder"), hashes.mid(5, 1)}},
         {QStringLiteral("#12"), QStringLiteral("#40")}},
        {QStringLiteral("One commit changes the patterns."), {{hashes[5], QStringLiteral("Matches relative paths.")}}});
    // Small enough to split the commits into several parts, so that the first picture includes the
    // progress view.
    model->contextSize = 100;
    model->delayMilliseconds = 300;
    model->quota = LanguageModelQuotaUsage{false, true, QDateTime::currentDateTime().addSecs(5 * 3600)};
    CommitSummaryViewModel viewModel(model);
    // The first six commits are those that the summary cites. The other 20 - 6 = 14 only lengthen
    // the list, so that it needs more than one part.
    viewModel.update(commits + viewModelTestCommits(20).mid(6), QStringLiteral("refs/heads/feature"));
    CommitSummaryPopoverView popover(viewModel, nullptr, 420);
    popover.show();
    viewModel.presentSummary();
    ASSERT_TRUE(QTest::qWaitFor([&] { return viewModel.progress() && viewModel.progress()->totalParts >= 2; }, 5000));
    QTest::qWait(100);
    popover.grab().save(screenshotPath(QStringLiteral("commit-summary-popover-generating.png")));

    // The quota and the delay served the generating picture; the requests still to come may be
    // answered at once.
    model->quota.reset();
    model->delayMilliseconds = 0;
    ASSERT_TRUE(waitForPopoverState(viewModel, PopoverState::ready));
    QTest::qWait(50);
    popover.grab().save(screenshotPath(QStringLiteral("commit-summary-popover-summary.png")));
    viewModel.setPendingQuestion(QStringLiteral("What changed in the patterns?"));
    // Asks the pending question directly, without going through the field and the Return key.
    viewModel.askQuestion();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return std::holds_alternative<CommitSummaryViewModel::Answered>(viewModel.exchanges().at(0).answerState);
        },
        5000));
    QTest::qWait(100);
    const QImage ready = popover.grab().toImage();
    // A grabbed picture is measured in pixels, so it matches the popover's own size at a device
    // pixel ratio of 1.
    EXPECT_EQ(ready.size(), QSize(CommitSummaryPopoverView::popoverWidth, 420));
    ready.save(screenshotPath(QStringLiteral("commit-summary-popover-ready.png")));
}

#include "CommitSummaryPopoverViewTest.moc"
