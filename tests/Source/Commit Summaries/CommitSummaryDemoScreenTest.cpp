/*
 * Runs the commit summary demo as a separate process and checks the JSON it prints against a table
 * of expected states. Each row holds the state's name for the command line and what the popover
 * should then show. The loop runs the program once per row, compares the description field by
 * field and then compares the size of the saved screenshot with the described height. The last
 * test checks how an unknown state is refused, through the exit code and the error text.
 */
#include "TSScreenshotPath.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <optional>

#include <gtest/gtest.h>

namespace {

struct DemoRun
{
    // Stays -1 after a timeout or a crash, which keeps both apart from the codes 0 and 2 that the
    // tests expect.
    int exitCode = -1;
    QJsonObject description;
    QString errors;
};

// Runs the demo program on this virtual screen until it quits by itself.
DemoRun runCommitSummaryDemo(const QStringList &arguments)
{
    QProcess demo;
    demo.start(QStringLiteral(COMMIT_SUMMARY_DEMO_PROGRAM), arguments);
    // This is also false when the program could not be started, so a missing program and a run of
    // more than 60 seconds both return the default DemoRun. The second wait lets the killed
    // process end before its QProcess is destroyed.
    if (!demo.waitForFinished(60000)) {
        demo.kill();
        demo.waitForFinished(5000);
        return {};
    }
    // Output that is not JSON parses to a null document, whose object() is empty; a run that
    // prints no description therefore fails in the comparisons, not here.
    return {demo.exitStatus() == QProcess::NormalExit ? demo.exitCode() : -1,
            QJsonDocument::fromJson(demo.readAllStandardOutput()).object(),
            QString::fromUtf8(demo.readAllStandardError())};
}

QStringList jsonStrings(const QJsonValue &value)
{
    QStringList strings;
    for (const QJsonValue &item : value.toArray())
        strings.append(item.toString());
    return strings;
}

// The demo in each of its states, described by the program itself; the
// screenshots are kept for a look.
TEST(CommitSummaryDemoScreen, ShowsEachStateOfThePopover)
{
    constexpr int readyHeight = 480;
    const struct
    {
        const char *state;
        // Zero: the content's own height, below that of a ready summary.
        int height;
        // Labels and markdown need only be contained in what is shown, so a row may list a few of
        // them. Buttons and progress texts must match completely and in order.
        QStringList labels;
        QStringList buttons;
        int chips;
        QStringList markdown;
        QStringList progress;
        // The beginnings of the quota hint's lines; none without the hint.
        QStringList quotaLines;
        // Whether the question field is shown; its placeholder is compared only in that case.
        bool asks;
        // Unchecked where the answer below the summary may well overflow.
        std::optional<bool> scrolls = false;
    } rows[] = {
        {"generating",
         116,
         {"Summarizing commits", "these commits", "using the language model"},
         {},
         0,
         {},
         {},
         {},
         false},
        {"progress",
         166,
         {"Summarizing commits", "these commits", "using the language model"},
         {},
         0,
         {},
         {"Summarized 1 of 5 parts"},
         {},
         false},
        {"error",
         0,
         {"Could not reach the language model. Check your network connection."},
         {"Try Again"},
         0,
         {},
         {},
         {},
         false},
        {"quota", 0, {}, {}, 0, {}, {}, {"Daily language model limit reached.", "Resets "}, false},
        {"ready",
         readyHeight,
         {"COMMIT SUMMARY", "Tickets Referenced"},
         {QString::fromUtf8("and 2 more\u2026"), "Regenerate Summary"},
         6,
         {"The folder scan skips **ignored** items early and reads each item's metadata once."},
         {},
         {},
         true},
        {"answered",
         readyHeight,
         {"Which commits change how ignore patterns match?"},
         {QString::fromUtf8("and 2 more\u2026"), "Regenerate Summary"},
         8,
         {"Two commits change how ignore patterns match: paths are now taken relative to the compared folder, and a "
          "trailing slash limits a pattern to folders.",
          "Matches patterns against relative paths.", "Makes `build/` match folders only."},
         {},
         {},
         true,
         std::nullopt},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.state);
        const QString screenshot = screenshotPath(QStringLiteral("commitsummary-demo-%1.png").arg(row.state));
        // A picture left by an earlier run could otherwise pass the size check at the end of the
        // loop although this run saved none.
        QFile::remove(screenshot);
        const DemoRun run = runCommitSummaryDemo({"--state", row.state, "--describe", "--screenshot", screenshot});
        // Ends the whole test, not just this row, because without a description the comparisons
        // below would only repeat the failure.
        ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
        const QJsonObject &shown = run.description;
        EXPECT_EQ(shown["state"].toString(), row.state);
        EXPECT_EQ(shown["width"].toInt(), 380);
        const int height = shown["height"].toInt();
        // The 116 of the generating row is compared exactly, while the 0 of the error and quota
        // rows accepts 1 to 479.
        if (row.height) {
            EXPECT_EQ(height, row.height);
        } else {
            EXPECT_TRUE(height > 0 && height < readyHeight) << height;
        }
        // Asks whether the row has an expectation, not whether it is true: the default false is
        // still compared, and only std::nullopt skips the check.
        if (row.scrolls) {
            EXPECT_EQ(shown["scrolls"].toBool(), *row.scrolls) << "nothing to scroll when the content fits";
        }
        const QStringList labels = jsonStrings(shown["labels"]);
        for (const QString &label : row.labels)
            EXPECT_TRUE(labels.contains(label)) << label.toStdString();
        EXPECT_EQ(jsonStrings(shown["buttons"]), row.buttons);
        EXPECT_EQ(shown["chips"].toArray().size(), row.chips);
        const QStringList markdown = jsonStrings(shown["markdown"]);
        for (const QString &text : row.markdown)
            EXPECT_TRUE(markdown.contains(text)) << text.toStdString();
        EXPECT_EQ(jsonStrings(shown["progress"]), row.progress);

        const QJsonArray hints = shown["quotaHints"].toArray();
        ASSERT_EQ(hints.size(), row.quotaLines.isEmpty() ? 0 : 1);
        if (!hints.isEmpty()) {
            const QStringList lines = jsonStrings(hints.first());
            // The loop below reads both lists at the same index, so their lengths must agree
            // first.
            ASSERT_EQ(lines.size(), row.quotaLines.size());
            for (qsizetype index = 0; index < lines.size(); ++index)
                EXPECT_TRUE(lines.at(index).startsWith(row.quotaLines.at(index))) << lines.at(index).toStdString();
        }

        const QJsonObject field = shown["questionField"].toObject();
        EXPECT_EQ(field["shown"].toBool(), row.asks);
        if (row.asks) {
            EXPECT_EQ(field["placeholder"].toString(), QString::fromUtf8("Ask about these commits\u2026"));
        }

        // A file that is missing or unreadable loads as a null image of size 0 by 0, so this also
        // proves that a picture was saved.
        const QImage picture(screenshot);
        EXPECT_EQ(picture.size(), QSize(380, height)) << "the picture is the popover";
    }
}

TEST(CommitSummaryDemoScreen, RefusesAnUnknownState)
{
    const DemoRun run = runCommitSummaryDemo({"--state", "thinking", "--describe"});
    EXPECT_EQ(run.exitCode, 2);
    // Even with --describe, a refused state must leave no JSON object on standard output.
    EXPECT_TRUE(run.description.isEmpty());
    EXPECT_TRUE(run.errors.contains("unknown state \"thinking\"")) << run.errors.toStdString();
    EXPECT_TRUE(run.errors.contains("generating, progress, error, quota, ready, answered")) << run.errors.toStdString();
}

} // namespace
