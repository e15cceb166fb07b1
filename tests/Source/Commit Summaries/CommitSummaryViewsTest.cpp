/*
 * Checks the small views of the commit summary: the progress bar, the quota hint and the read-only
 * Markdown field. Estimates and reset texts come from static functions that take the current time
 * as an argument, so the tests choose the times instead of waiting. The last test puts the views
 * into one panel, draws it and saves the picture.
 */
#include "CommitSummaryViewModel.h"
#include "MarkdownField.h"
#include "QuotaHint.h"
#include "SummarizationProgressView.h"
#include "TSLMarkdownStyle.h"

#include "TSScreenshotPath.h"

#include <QLabel>
#include <QProgressBar>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

TEST(SummarizationProgressView, EstimatedFraction)
{
    const QDateTime started = QDateTime::currentDateTimeUtc();
    // Times are given in seconds after the start: first the last progress report, then the moment
    // of asking.
    const auto fraction = [&](CommitSummarizationProgress progress, int lastChangeSeconds, int nowSeconds) {
        return SummarizationProgressView::estimatedFraction(progress, started, started.addSecs(lastChangeSeconds),
                                                            started.addSecs(nowSeconds));
    };
    EXPECT_DOUBLE_EQ(fraction({0, 4, false}, 0, 30), 0.0);
    // One of four parts counts 0.2 and not 0.25, which leaves room at the end for combining.
    EXPECT_DOUBLE_EQ(fraction({1, 4, false}, 10, 10), 0.2);
    // The first part took 10 s. After another 10 s the estimate has gained 0.18, nine tenths of a
    // 0.2 step, and it waits at 0.38 for the next report, even at 60 s.
    EXPECT_DOUBLE_EQ(fraction({1, 4, false}, 10, 20), 0.38);
    EXPECT_DOUBLE_EQ(fraction({1, 4, false}, 10, 60), 0.38);
    // Combining starts at 0.9 and creeps on, but stays below 1.0 even 360 s later.
    EXPECT_DOUBLE_EQ(fraction({4, 4, true}, 40, 40), 0.9);
    EXPECT_GT(fraction({4, 4, true}, 40, 45), 0.9);
    EXPECT_LT(fraction({4, 4, true}, 40, 400), 1.0);
    EXPECT_DOUBLE_EQ(fraction({9, 4, false}, 0, 10), 1.0) << "a report at the start stays where it is";
    EXPECT_LE(fraction({9, 4, false}, 10, 100), 1.0);
    // A report at the very start gives no pace to project from, so ten seconds later the value is
    // still 2 times 0.2.
    EXPECT_DOUBLE_EQ(fraction({2, 4, false}, 0, 10), 0.4);
}

TEST(SummarizationProgressView, TextsAndBar)
{
    EXPECT_EQ(SummarizationProgressView::progressText({1, 4, false}), "Summarized 1 of 4 parts");
    EXPECT_EQ(SummarizationProgressView::progressText({4, 4, true}), QString::fromUtf8("Combining summaries\u2026"));
    SummarizationProgressView view({2, 4, false});
    EXPECT_EQ(view.findChild<QProgressBar *>()->width(), SummarizationProgressView::barWidth);
    // The bar counts in thousandths: 2 of 4 parts is 0.4, shown as 400.
    EXPECT_EQ(view.findChild<QProgressBar *>()->value(), 400);
}

TEST(QuotaHint, ResetLineOnlyWithAResetDate)
{
    const QDateTime now = QDateTime::currentDateTime();
    EXPECT_FALSE(QuotaHint::resetText(std::nullopt, now));
    EXPECT_FALSE(QuotaHint::resetText(LanguageModelQuotaUsage{true, false, std::nullopt}, now));
    // Both times derive from the same now, so the span is exactly three hours. What follows the
    // comma depends on the clock and is not compared.
    const std::optional<QString> reset
        = QuotaHint::resetText(LanguageModelQuotaUsage{true, false, now.addSecs(3 * 3600)}, now);
    ASSERT_TRUE(reset);
    EXPECT_TRUE(reset->startsWith("Resets in 3 hours, ")) << reset->toStdString();

    QuotaHint withoutRecord(QString::fromUtf8(CommitSummaryMessages::dailyLimitReached), std::nullopt, false);
    // The message takes one label, and a second one appears when there is a reset date to show.
    EXPECT_EQ(withoutRecord.findChildren<QLabel *>().size(), 1);
    QuotaHint withReset(QString::fromUtf8(QuotaHint::nearingLimitText),
                        LanguageModelQuotaUsage{false, true, now.addDays(2)}, true);
    EXPECT_EQ(withReset.findChildren<QLabel *>().size(), 2);
}

TEST(MarkdownField, NormalisesLineBreaksAndKeepsItsStyleToItself)
{
    // A run of line breaks, short or long, becomes exactly two, and leading ones are dropped. A
    // \r\n pair counts as one break. A line of spaces is not empty, so it stays, with breaks on
    // both sides.
    const std::pair<const char *, const char *> cases[] = {
        {"one\n\n\ntwo", "one\n\ntwo"}, {"one\ntwo", "one\n\ntwo"},   {"\nfirst", "first"},
        {"a\r\nb\rc", "a\n\nb\n\nc"},   {"a\n  \nb", "a\n\n  \n\nb"}, {"", ""},
    };
    for (const auto &[source, normalized] : cases)
        EXPECT_EQ(MarkdownField::normalizedMarkdown(QString::fromUtf8(source)), QString::fromUtf8(normalized))
            << source;
    EXPECT_EQ(MarkdownField::normalizedMarkdown(QString::fromUtf8("a\u2028b")), "a\n\nb");

    // Read before the field exists, to show afterwards that the field changed a style of its own
    // and left the shared one alone.
    const QFont sharedFont = TSLMarkdownStyle::sharedDefaultForControlSize(0)->baseFont();
    QFont bold;
    bold.setBold(true);
    bold.setPointSize(31);
    MarkdownField field(QStringLiteral("**Head**\nline"), bold, Qt::red);
    EXPECT_EQ(field.markdownStyle()->baseFont().pointSize(), 31);
    EXPECT_DOUBLE_EQ(field.markdownStyle()->lineHeightMultiple(), 1.2);
    EXPECT_EQ(TSLMarkdownStyle::sharedDefaultForControlSize(0)->baseFont(), sharedFont);
    EXPECT_EQ(field.stringValue(), "**Head**\n\nline");
    EXPECT_TRUE(field.isReadOnly());
}

TEST(CommitSummaryViews, DrawTogether)
{
    QWidget panel;
    panel.setFixedWidth(380);
    // The layout hands the added widgets to the panel, which deletes them when it goes out of
    // scope.
    auto *layout = new QVBoxLayout(&panel);
    layout->setContentsMargins(16, 16, 16, 16);
    QFont headlineFont;
    headlineFont.setPointSize(13);
    headlineFont.setWeight(QFont::DemiBold);
    layout->addWidget(new MarkdownField(QStringLiteral("The folder scan skips ignored items early.\n\n\n"
                                                       "- Fewer stat calls per item\n- Patterns match relative paths"),
                                        headlineFont, panel.palette().color(QPalette::WindowText)));
    auto *progress = new SummarizationProgressView({1, 4, false});
    layout->addWidget(progress, 0, Qt::AlignHCenter);
    layout->addWidget(
        new QuotaHint(QString::fromUtf8(QuotaHint::nearingLimitText),
                      LanguageModelQuotaUsage{false, true, QDateTime::currentDateTime().addSecs(5 * 3600)}, true));
    layout->addWidget(new QuotaHint(QString::fromUtf8(CommitSummaryMessages::dailyLimitReached), std::nullopt, false));
    panel.show();
    // Gives the event loop time to show and lay out the panel before it is grabbed.
    QTest::qWait(80);
    const QImage image = panel.grab().toImage();
    EXPECT_EQ(image.width(), 380);
    image.save(screenshotPath(QStringLiteral("commit-summary-views.png")));
}
