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
    writeFile(url(QStringLiteral("right.txt")).toLocalFile(),
              "kept\nalpha 1\nbravo 2\ncharlie 3\ndelta 4\nkept too\n");
    delegate.openURLs({url(QStringLiteral("left.txt")), url(QStringLiteral("right.txt"))});

    TSDocument *document = nullptr;
    ASSERT_TRUE(spinUntil(
        [&] {
            const auto documents = TSDocumentController::sharedDocumentController().documents();
            document = documents.isEmpty() ? nullptr : documents.first();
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

    PaneBands shownBands;
    const bool tinted = spinUntil(
        [&] {
            shownBands = paneBandsOnScreen(window, shown);
            return shownBands.found() && hasInk(shownBands.paneA, shownBands.bandA.top, shownBands.bandA.bottom)
                   && hasInk(shownBands.paneB, shownBands.bandB.top, shownBands.bandB.bottom);
        },
        10000);
    const QString picture = screenshotPath(QStringLiteral("time-limit-comparison.png"));
    shownBands.screen.save(picture);
    ASSERT_TRUE(tinted) << "no changed block with text on the screen; see " << picture.toStdString();
    const auto &[screen, paneA, paneB, backgroundA, backgroundB, bandA, bandB] = shownBands;
    // One block, starting at the same height in both panes, each with its first line of text at its top:
    // A's lines are not pushed below an empty stand-in for B's.
    const qreal ratio = window->devicePixelRatioF();
    EXPECT_NEAR(shown.paneA()->mapTo(window, QPoint(0, 0)).y() * ratio + bandA.top,
                shown.paneB()->mapTo(window, QPoint(0, 0)).y() * ratio + bandB.top, 1);
    EXPECT_TRUE(isChangeTint(bandA.colour, backgroundA)) << std::hex << bandA.colour;
    const int firstLineA = bandA.top + (bandA.bottom - bandA.top) / 3;
    const int firstLineB = bandB.top + (bandB.bottom - bandB.top) / 4;
    EXPECT_TRUE(hasInk(paneA, bandA.top, firstLineA)) << "see " << picture.toStdString();
    EXPECT_TRUE(hasInk(paneB, bandB.top, firstLineB)) << "see " << picture.toStdString();
    // The text above the block is drawn in both panes too.
    EXPECT_TRUE(hasInk(paneA, 0, bandA.top));
    EXPECT_TRUE(hasInk(paneB, 0, bandB.top));
}
