// A merge opened through the built tsdiff, driven on a real X server with a
// window manager by keys the X server delivers (xdotool): the merge keys in
// the merged pane of each three-way layout choose and step without typing a
// letter, a save with a conflict left keeps both sides inside Git's conflict
// markers and tsdiff reports the merge unresolved, and once the conflicts
// are done the steps go through every change. An image merge opens with its
// conflict counted until a side is chosen.
#include "TextScopeScreenSupport.h"

#include "TS3UpBlocksContainerViewController.h"
#include "TS3UpFluidContainerViewController.h"
#include "TS3UpUnifiedContainerViewController.h"
#include "TSBuiltToolPath.h"
#include "TSLMergeInfoToolbarItemViewController.h"
#include "TSMainWindowController.h"
#include "TSMergeDocument.h"
#include "TSMergeDocumentViewController.h"
#include "TSTextLayoutMarkerTriplet.h"
#include "TSTextToolbarChangeStepperViewController.h"
#include "TSTextViewController.h"
#include "VLComparisonIndex.h"
#include "VLLayoutManager.h"
#include "VLTextView.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QTest>

#include <cmath>
#include <functional>

#include <gtest/gtest.h>

namespace {

// Twelve lines; both sides change lines 2 and 10, only B changes line 6.
QByteArray twelveLines(const char *line2, const char *line6, const char *line10)
{
    return QByteArray("alpha\n") + line2 + "\ncharlie\ndelta\necho\n" + line6 + "\ngolf\nhotel\nindia\n" + line10
         + "\nkilo\nlima\n";
}

const QByteArray kBase = twelveLines("bravo", "foxtrot", "juliet");
const QByteArray kSideA = twelveLines("bravo main", "foxtrot", "juliet main");
const QByteArray kSideB = twelveLines("bravo other", "foxtrot other", "juliet other");

// Numbered lines around a text, so that its changes lie below the first screen.
QByteArray padded(const QByteArray &text)
{
    QByteArray head;
    QByteArray tail;
    for (int line = 1; line <= 100; ++line) {
        head += "head " + QByteArray::number(line) + '\n';
        tail += "tail " + QByteArray::number(line) + '\n';
    }
    return head + text + tail;
}

class TSTextScopeMergeKeysScreenTest : public TextScopeScreenTest
{
protected:
    void SetUp() override
    {
        TextScopeScreenTest::SetUp();
        TSMergeDocument::registerDocumentClass();
        delegate.applicationDidFinishLaunching();
    }
    void TearDown() override
    {
        closeAllDocuments();
        tool.kill();
        tool.waitForFinished();
        PLUserDefaults::standardUserDefaults().removeObjectForKey(TSTextScopeViewController::TS3UpInitialDetailControllerKey);
        TextScopeScreenTest::TearDown();
    }
    QString path(const char *name) const { return QDir(folder.path()).filePath(QString::fromLatin1(name)); }

    // tsdiff --merge on A, B and their base into output.txt, in the layout of the tag (0 Blocks, 1 Fluid, 2 Unified).
    bool openMerge(qint64 layoutTag, const std::function<QByteArray(const QByteArray &)> &shape = [](const QByteArray &text) { return text; })
    {
        PLUserDefaults::standardUserDefaults().setObject(layoutTag, TSTextScopeViewController::TS3UpInitialDetailControllerKey);
        writeFile(path("base.txt"), shape(kBase));
        writeFile(path("a.txt"), shape(kSideA));
        writeFile(path("b.txt"), shape(kSideB));
        writeFile(path("output.txt"), shape(kBase));
        tool.setStandardInputFile(QProcess::nullDevice());
        tool.start(kTool, {QStringLiteral("--merge"), QStringLiteral("--output"), path("output.txt"), QStringLiteral("--base"),
                           path("base.txt"), QStringLiteral("--"), path("a.txt"), path("b.txt")});
        const bool shown = spinUntil(
            [&] {
                document = firstDocument();
                scope = document ? dynamic_cast<TSTextScopeViewController *>(document->activeScopeViewController()) : nullptr;
                VLTextView *merged = mergedPane();
                return merged && documentWindow(document) && documentWindow(document)->isVisible() && merged->string().size() > 1
                    && unresolved() == 2;
            },
            30000);
        if (!shown)
            return false;
        window = documentWindow(document);
        window->activateWindow();
        return spinUntil([&] { return QApplication::activeWindow() == window; });
    }
    VLTextView *mergedPane() const
    {
        return scope && scope->detailViewController()
            ? scope->detailViewController()->textViewWithComparisonIndex(QStringLiteral("Merged"))
            : nullptr;
    }
    qint64 unresolved() const { return scope->dataController().unresolvedConflictCount().value_or(-1); }
    TSArrayController &changes() const { return scope->dataController().changeSelectionController(); }
    TSTextLayoutMarkerPair::Pointer selectedChange() const
    {
        return changes().selectedObjects().value_or(QVariantList()).value(0).value<TSTextLayoutMarkerPair::Pointer>();
    }
    TSTextLayoutMarkerPair::Pointer change(int index) const
    {
        return changes().arrangedObjects().value(index).value<TSTextLayoutMarkerPair::Pointer>();
    }
    // Clicks the merged pane at the start of the line that reads text, which gives it the keyboard.
    bool clickMergedLine(const QString &text)
    {
        VLTextView *pane = mergedPane();
        const qsizetype at = pane->string().indexOf(u'\n' + text + u'\n');
        if (at < 0)
            return false;
        const QRectF line = pane->layoutManager()->lineFragmentRectForCharacterIndex(VLUInteger(at + 1));
        const QPoint point = (line.topLeft() + QPointF(30, line.height() / 2) - pane->visibleRect().topLeft()).toPoint();
        // A click beside the pane would go to another window and take the keyboard with it.
        if (!pane->visibleRegion().contains(point))
            return false;
        return clickAt(pane, point) && spinUntil([&] { return pane->hasFocus(); });
    }
    QString mergedText() const { return mergedPane()->string(); }
    static QString shownForm(const QByteArray &text) { return u'\n' + QString::fromUtf8(text) + u'\n'; }

    QProcess tool;
    TSDocument *document = nullptr;
    TSTextScopeViewController *scope = nullptr;
    QWidget *window = nullptr;
};

TEST_F(TSTextScopeMergeKeysScreenTest, MergeKeysInTheMergedPaneChooseAndStepInEveryLayoutWithoutTypingALetter)
{
    const struct
    {
        const char *name;
        qint64 tag;
    } layouts[] = {{"Blocks", 0}, {"Fluid", 1}, {"Unified", 2}};
    for (const auto &layout : layouts) {
        SCOPED_TRACE(layout.name);
        ASSERT_TRUE(openMerge(layout.tag)) << "no merge window";
        ASSERT_TRUE(clickMergedLine(QStringLiteral("alpha")));
        changes().setSelectionIndex(changes().arrangedObjects().indexOf(QVariant::fromValue(change(0))));
        ASSERT_TRUE(change(0)->wasConflicted());

        ASSERT_TRUE(pressKeys(QStringLiteral("super+h")));
        EXPECT_TRUE(spinUntil([&] { return unresolved() == 1; })) << "Meta+H did not choose A";
        EXPECT_EQ(change(0)->mergeChoice(), TSTextLayoutMarkerPairMergeChoiceA);
        // The strip's badge follows the choice at once, as the window's badge does.
        const TSTextToolbarChangeStepperViewController *stepper = scope->detailViewController()->changeStepperViewController();
        ASSERT_TRUE(stepper && stepper->conflictImageView());
        EXPECT_EQ(stepper->changeSelectionSummaryText(), QStringLiteral("Conflict 1 of 2"));
        EXPECT_EQ(stepper->conflictImageView()->accessibleName(), QStringLiteral("Resolved Conflict"));

        ASSERT_TRUE(pressKeys(QStringLiteral("super+j")));
        const TSTextLayoutMarkerPair::Pointer last = change(changes().arrangedObjects().size() - 1);
        EXPECT_TRUE(spinUntil([&] { return selectedChange() == last; })) << "Meta+J did not step to the last conflict";
        ASSERT_TRUE(pressKeys(QStringLiteral("super+l")));
        EXPECT_TRUE(spinUntil([&] { return unresolved() == 0; })) << "Meta+L did not choose B";
        QTest::qWait(100);
        // The merged text is what the two choices made of it, not a letter more.
        EXPECT_EQ(mergedText(), shownForm(twelveLines("bravo main", "foxtrot other", "juliet other"))) << mergedText().toStdString();
        EXPECT_TRUE(mergedPane()->hasFocus());

        // Typed text still goes in: plain keys are the merged text's own.
        const qsizetype length = mergedText().size();
        ASSERT_TRUE(pressKeys(QStringLiteral("x")));
        EXPECT_TRUE(spinUntil([&] { return mergedText().size() == length + 1 && mergedText().contains(u'x'); }));

        closeAllDocuments();
        tool.kill();
        tool.waitForFinished();
    }
}

TEST_F(TSTextScopeMergeKeysScreenTest, ChordsWithCtrlAltOrMetaNeverTypeTheirLetter)
{
    ASSERT_TRUE(openMerge(0));
    ASSERT_TRUE(clickMergedLine(QStringLiteral("charlie")));
    const QString before = mergedText();
    // Chords no command takes: none of them may put its letter in the text.
    for (const char *keys : {"super+q", "alt+q", "ctrl+q", "super+shift+q", "alt+shift+w"}) {
        SCOPED_TRACE(keys);
        ASSERT_TRUE(pressKeys(QString::fromLatin1(keys)));
        QTest::qWait(100);
        EXPECT_EQ(mergedText(), before);
    }
    EXPECT_EQ(unresolved(), 2);
}

TEST_F(TSTextScopeMergeKeysScreenTest, SavingWithAConflictLeftWritesBothSidesInConflictMarkersAndTellsTheToolUnresolved)
{
    ASSERT_TRUE(openMerge(0));
    ASSERT_TRUE(clickMergedLine(QStringLiteral("alpha")));
    changes().setSelectionIndex(0);
    ASSERT_TRUE(pressKeys(QStringLiteral("super+l")));
    ASSERT_TRUE(spinUntil([&] { return unresolved() == 1; }));

    ASSERT_TRUE(pressKeys(QStringLiteral("ctrl+s")));
    const QByteArray expected = "alpha\nbravo other\ncharlie\ndelta\necho\nfoxtrot other\ngolf\nhotel\nindia\n"
                                "<<<<<<< a.txt\njuliet main\n=======\njuliet other\n>>>>>>> b.txt\nkilo\nlima\n";
    const auto written = [&] {
        QFile file(path("output.txt"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    EXPECT_TRUE(spinUntil([&] { return written() == expected; })) << written().constData();
    // What is shown stays as it was: the conflict is still there to resolve.
    EXPECT_EQ(unresolved(), 1);

    window->close();
    ASSERT_TRUE(answerAlert(TSMergeDocument::DontResolveButton)) << "no question about the conflict left";
    ASSERT_TRUE(spinUntil([&] { return tool.state() == QProcess::NotRunning; }, 30000));
    EXPECT_NE(tool.exitCode(), 0) << "the tool heard the merge as resolved";
    EXPECT_EQ(written(), expected);
}

TEST_F(TSTextScopeMergeKeysScreenTest, OnceTheConflictsAreDoneTheStepsGoThroughEveryChange)
{
    ASSERT_TRUE(openMerge(2));
    ASSERT_TRUE(clickMergedLine(QStringLiteral("alpha")));
    changes().setSelectionIndex(0);
    ASSERT_TRUE(pressKeys(QStringLiteral("super+h")));
    ASSERT_TRUE(pressKeys(QStringLiteral("super+j")));
    ASSERT_TRUE(pressKeys(QStringLiteral("super+l")));
    ASSERT_TRUE(spinUntil([&] { return unresolved() == 0; }));

    // From the first change, each step selects the next one, the clean change included.
    changes().setSelectionIndex(0);
    const qsizetype count = changes().arrangedObjects().size();
    ASSERT_EQ(count, 3);
    for (qsizetype next = 1; next < count; ++next) {
        ASSERT_TRUE(pressKeys(QStringLiteral("super+j")));
        EXPECT_TRUE(spinUntil([&] { return selectedChange() == change(int(next)); })) << "step " << next;
    }
    ASSERT_TRUE(pressKeys(QStringLiteral("super+k")));
    EXPECT_TRUE(spinUntil([&] { return selectedChange() == change(1); })) << "a step back";
}

TEST_F(TSTextScopeMergeKeysScreenTest, ALayoutSwitchKeepsTheSelectedChangeInViewInEveryPane)
{
    ASSERT_TRUE(openMerge(0, padded));
    const TSTextLayoutMarkerPair::Pointer second = change(2);
    ASSERT_TRUE(second && second->wasConflicted());
    changes().setSelectionIndex(2);
    const auto isFluid = [](TSTextABViewController *layout) { return dynamic_cast<TS3UpFluidContainerViewController *>(layout) != nullptr; };
    const auto isUnified = [](TSTextABViewController *layout) { return dynamic_cast<TS3UpUnifiedContainerViewController *>(layout) != nullptr; };
    const auto isBlocks = [](TSTextABViewController *layout) { return dynamic_cast<TS3UpBlocksContainerViewController *>(layout) != nullptr; };
    const struct
    {
        const char *keys;
        const char *name;
        std::function<bool(TSTextABViewController *)> shown;
    } switches[] = {{"ctrl+2", "Fluid", isFluid}, {"ctrl+3", "Unified", isUnified}, {"ctrl+1", "Blocks", isBlocks},
                    {"ctrl+3", "Unified", isUnified}, {"ctrl+2", "Fluid", isFluid}};
    for (const auto &step : switches) {
        SCOPED_TRACE(step.name);
        // The keys go to the active window: under load the window manager may still be handing it over.
        ASSERT_TRUE(spinUntil([&] { return QApplication::activeWindow() == window; }));
        ASSERT_TRUE(pressKeys(QString::fromLatin1(step.keys)));
        ASSERT_TRUE(spinUntil([&] {
            return step.shown(scope->detailViewController()) && mergedPane() && mergedPane()->isVisible()
                && mergedPane()->string().size() > 1;
        })) << "no switch: focus " << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none")
             << ", active " << (QApplication::activeWindow() == window);
        // As soon as the new layout shows, with no wheel turned and no pause: the
        // change is still selected and stands level in every pane.
        EXPECT_EQ(selectedChange(), second);
        const QList<int> tops = windowTopsOfChange(scope, second);
        ASSERT_GE(tops.size(), 2);
        const QRect content(mergedPane()->mapTo(window, QPoint()), mergedPane()->parentWidget()->size());
        for (const int top : tops) {
            EXPECT_GT(top, content.top()) << "above the pane";
            EXPECT_LT(top, content.top() + content.height()) << "below the pane";
            EXPECT_NEAR(top, tops.first(), 1) << "not level: " << tops.first() << " and " << top;
        }
    }
}

TEST_F(TSTextScopeMergeKeysScreenTest, AnImageMergeOpensUnresolvedUntilASideIsChosen)
{
    writePNG(path("a.png"), qRgb(200, 30, 30));
    writePNG(path("b.png"), qRgb(30, 30, 200));
    tool.setStandardInputFile(QProcess::nullDevice());
    tool.start(kTool, {QStringLiteral("--merge"), QStringLiteral("--output"), path("out.png"), path("a.png"), path("b.png")});
    TSMergeDocumentViewController *content = nullptr;
    ASSERT_TRUE(spinUntil(
        [&] {
            document = firstDocument();
            content = document ? qobject_cast<TSMergeDocumentViewController *>(document->documentViewController()) : nullptr;
            return content && documentWindow(document) && documentWindow(document)->isVisible();
        },
        30000))
        << "no merge window";
    const auto badge = [&] {
        return TSLMergeInfoToolbarItemViewController::badgeTextForNumberOfUnresolvedConflicts(content->numberOfUnresolvedConflicts());
    };
    EXPECT_TRUE(spinUntil([&] { return badge() == QStringLiteral("1 Unresolved Conflict"); })) << badge().toStdString();
    QTest::qWait(300);
    EXPECT_EQ(badge(), QStringLiteral("1 Unresolved Conflict")) << "the badge must wait for a side";

    document->mainWindowController()->performActionSelector("chooseAMenuItemAction", nullptr);
    EXPECT_TRUE(spinUntil([&] { return badge() == QStringLiteral("Merge Resolved"); })) << badge().toStdString();
}

} // namespace
