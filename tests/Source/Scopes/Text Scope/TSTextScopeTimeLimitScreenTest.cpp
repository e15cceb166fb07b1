// A comparison that the time limit ends, in a real window: its changed lines
// stay one block, and each pane shows its own text in it, A's lines beside
// B's from the block's first row on, with neither side drawn empty.
#include "TextScopeScreenSupport.h"

#include "PLUserDefaults.h"

#include <gtest/gtest.h>

namespace {

// The setting the document reads its comparison time limit from. Its header
// cannot come into this program beside the text views' (both define the line
// numbers key).
const QString kDiffingTimeoutKey = QStringLiteral("TSTextScopeDiffingTimeout");

class TSTextScopeTimeLimitScreenTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")) << "needs a real X server";
        PLUserDefaults &defaults = PLUserDefaults::standardUserDefaults();
        defaults.setObject(false, TSApplicationController::TSApplicationFirstLaunchKey);
        // A limit that has passed before the comparison gets to its first search.
        defaults.setObject(1e-9, kDiffingTimeoutKey);
    }
    void TearDown() override
    {
        closeAllDocuments();
        PLUserDefaults &defaults = PLUserDefaults::standardUserDefaults();
        defaults.removeObjectForKey(kDiffingTimeoutKey);
        defaults.removeObjectForKey(TSApplicationController::TSApplicationFirstLaunchKey);
    }
    QUrl url(const QString &name) const { return QUrl::fromLocalFile(QDir(folder.path()).filePath(name)); }

    QTemporaryDir folder;
    RecordingApplicationController delegate;
};

} // namespace

TEST_F(TSTextScopeTimeLimitScreenTest, BothSidesShowTheirTextWhenTheTimeLimitEndsTheComparison)
{
    writeFile(url(QStringLiteral("left.txt")).toLocalFile(), "kept\nalpha one\nbravo two\ncharlie three\nkept too\n");
    writeFile(url(QStringLiteral("right.txt")).toLocalFile(), "kept\nalpha 1\nbravo 2\ncharlie 3\ndelta 4\nkept too\n");
    delegate.openURLs({url(QStringLiteral("left.txt")), url(QStringLiteral("right.txt"))});

    TSDocument *document = nullptr;
    ASSERT_TRUE(spinUntil(
        [&] {
            document = firstDocument();
            return document && documentWindow(document) && documentWindow(document)->isVisible()
                && shownComparison(document).layout;
        },
        20000))
        << "no comparison window";
    const ShownComparison shown = shownComparison(document);
    QWidget *window = documentWindow(document);
    const QString textA = QStringLiteral("\nkept\nalpha one\nbravo two\ncharlie three\nkept too\n\n");
    const QString textB = QStringLiteral("\nkept\nalpha 1\nbravo 2\ncharlie 3\ndelta 4\nkept too\n\n");
    ASSERT_TRUE(spinUntil([&] { return shown.paneA()->string() == textA && shown.paneB()->string() == textB; }, 20000))
        << "pane A: " << shown.paneA()->string().toStdString() << "\npane B: " << shown.paneB()->string().toStdString();

    // The changed block: the rows from the first that is not background to the last of that run, whatever
    // tints (line, changed text, separator band) it shows.
    const auto changedRows = [](const QImage &pane, QRgb background) {
        TintedBand rows;
        for (int y = 0; y < pane.height(); ++y) {
            const bool tinted = channelDistance(dominantColour(pane, y, y + 1), background) > 2;
            if (tinted && !rows.found())
                rows.top = y;
            if (!tinted && rows.found())
                break;
            rows.bottom = y + 1;
        }
        return rows;
    };
    PaneBands shownBands;
    TintedBand blockA, blockB;
    const bool tinted = spinUntil(
        [&] {
            shownBands = paneBandsOnScreen(window, shown);
            blockA = changedRows(shownBands.paneA, shownBands.backgroundA);
            blockB = changedRows(shownBands.paneB, shownBands.backgroundB);
            return blockA.found() && blockB.found() && hasInk(shownBands.paneA, blockA.top, blockA.bottom)
                && hasInk(shownBands.paneB, blockB.top, blockB.bottom);
        },
        10000);
    const QString picture = screenshotPath(QStringLiteral("time-limit-comparison.png"));
    shownBands.screen.save(picture);
    ASSERT_TRUE(tinted) << "no changed block with text on the screen; see " << picture.toStdString();
    const QImage &paneA = shownBands.paneA;
    const QImage &paneB = shownBands.paneB;
    // One block, starting and ending at the same height in both panes, each with its first line of text at its
    // top: A's lines are not pushed below an empty stand-in for B's.
    const qreal ratio = window->devicePixelRatioF();
    EXPECT_NEAR(shown.paneA()->mapTo(window, QPoint(0, 0)).y() * ratio + blockA.top,
                shown.paneB()->mapTo(window, QPoint(0, 0)).y() * ratio + blockB.top, 1);
    EXPECT_NEAR(blockA.bottom - blockA.top, blockB.bottom - blockB.top, 1);
    const int lineHeight = (blockB.bottom - blockB.top) / 4;
    EXPECT_TRUE(hasInk(paneA, blockA.top, blockA.top + lineHeight)) << "see " << picture.toStdString();
    EXPECT_TRUE(hasInk(paneB, blockB.top, blockB.top + lineHeight)) << "see " << picture.toStdString();
    // A's three lines fill the block down to its last line, which is B's alone.
    EXPECT_TRUE(hasInk(paneA, blockA.top + 2 * lineHeight, blockA.top + 3 * lineHeight));
    EXPECT_FALSE(hasInk(paneA, blockA.top + 3 * lineHeight + 2, blockA.bottom));
    // The text above the block is drawn in both panes too.
    EXPECT_TRUE(hasInk(paneA, 0, blockA.top));
    EXPECT_TRUE(hasInk(paneB, 0, blockB.top));
}
