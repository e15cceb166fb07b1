// A merge opened through the built tsdiff, driven on a real X server with a
// window manager by keys the X server delivers (xdotool): the merge keys in
// the merged pane of each three-way layout choose and step without typing a
// letter, a save with a conflict left keeps both sides inside Git's conflict
// markers and tsdiff reports the merge unresolved, and once the conflicts
// are done the steps go through every change. Nothing the user did or what
// is on disk is lost: the output changed on disk is asked about before a
// save overwrites it, closing after a choice or typing offers to save, a
// save keeps the output's byte order mark and line breaks, and a save with
// conflicts left leaves nothing marked unsaved. An image merge opens with
// its conflict counted until a side is chosen.
#include "TextScopeScreenSupport.h"

#include "TS3UpBlocksContainerViewController.h"
#include "TS3UpFluidContainerViewController.h"
#include "TS3UpUnifiedContainerViewController.h"
#include "TSBuiltToolPath.h"
#include "TSDocumentController.h"
#include "TSLMergeInfoToolbarItemViewController.h"
#include "TSMainWindowController.h"
#include "TSMergeDocument.h"
#include "TSMergeDocumentViewController.h"
#include "TSTextLayoutMarkerTriplet.h"
#include "TSTextLayoutViewOptions.h"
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
#include <optional>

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
// B chosen for the first conflict, the second left in Git's markers.
const QByteArray kFirstChosenBSecondMarked
    = "alpha\nbravo other\ncharlie\ndelta\necho\nfoxtrot other\ngolf\nhotel\nindia\n"
      "<<<<<<< a.txt\njuliet main\n=======\njuliet other\n>>>>>>> b.txt\nkilo\nlima\n";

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

class TSTextScopeMergeKeysScreenTest : public MergeScreenTest
{
protected:
    void TearDown() override
    {
        PLUserDefaults::standardUserDefaults().removeObjectForKey(
            TSTextScopeViewController::TS3UpInitialDetailControllerKey);
        MergeScreenTest::TearDown();
    }
    QString path(const char *name) const { return QDir(folder.path()).filePath(QString::fromLatin1(name)); }

    // tsdiff --merge on A, B and their base into output.txt, in the layout of the tag (0 Blocks, 1 Fluid, 2 Unified).
    bool openMerge(
        qint64 layoutTag,
        const std::function<QByteArray(const QByteArray &)> &shape = [](const QByteArray &text) { return text; })
    {
        writeFile(path("output.txt"), shape(kBase));
        return openMergeOf(layoutTag, shape(kBase), shape(kSideA), shape(kSideB));
    }
    // The same with the files' bytes given, once the merge shows its conflicts; output.txt is left as it is (or
    // missing).
    bool openMergeOf(qint64 layoutTag, const QByteArray &base, const QByteArray &sideA, const QByteArray &sideB,
                     qint64 conflicts = 2)
    {
        PLUserDefaults::standardUserDefaults().setObject(layoutTag,
                                                         TSTextScopeViewController::TS3UpInitialDetailControllerKey);
        writeFile(path("base.txt"), base);
        writeFile(path("a.txt"), sideA);
        writeFile(path("b.txt"), sideB);
        process.setStandardInputFile(QProcess::nullDevice());
        process.start(kTool,
                      {QStringLiteral("--merge"), QStringLiteral("--output"), path("output.txt"),
                       QStringLiteral("--base"), path("base.txt"), QStringLiteral("--"), path("a.txt"), path("b.txt")});
        const bool shown = spinUntil(
            [&] {
                document = firstDocument();
                scope = document
                    ? dynamic_cast<TSTextScopeViewController *>(document->windows().activeScopeViewController())
                    : nullptr;
                VLTextView *merged = mergedPane();
                return merged && documentWindow(document) && documentWindow(document)->isVisible()
                    && merged->string().size() > 1 && unresolved() == conflicts;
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
        qsizetype at = pane->string().indexOf(u'\n' + text + u'\n');
        if (at < 0)
            at = pane->string().indexOf(u'\n' + text + QStringLiteral("\r\n"));
        if (at < 0)
            return false;
        const QRectF line = pane->layoutManager()->lineFragmentRectForCharacterIndex(VLInteger(at + 1));
        const QPoint point
            = (line.topLeft() + QPointF(30, line.height() / 2) - pane->visibleRect().topLeft()).toPoint();
        // A click beside the pane would go to another window and take the keyboard with it.
        if (!pane->visibleRegion().contains(point))
            return false;
        return clickAt(pane, point) && spinUntil([&] { return pane->hasFocus(); });
    }
    QString mergedText() const { return mergedPane()->string(); }
    static QString shownForm(const QByteArray &text) { return u'\n' + QString::fromUtf8(text) + u'\n'; }
    // The window's title begins with the mark of unsaved changes.
    bool titleMarksUnsaved() const { return window->windowTitle().startsWith(TSMainWindowController::EditedMark); }
    QByteArray outputBytes() const
    {
        QFile file(path("output.txt"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Chooses B for the first conflict with its key, from the merged pane.
    bool chooseBForTheFirstConflict()
    {
        if (!clickMergedLine(QStringLiteral("alpha")))
            return false;
        changes().setSelectionIndex(0);
        return pressKeys(QStringLiteral("super+l")) && spinUntil([&] { return unresolved() == 1; });
    }
    // Chooses A (or B) for each of the two conflicts with the merge keys, from the merged pane.
    bool chooseForBothConflicts(const char *firstKeys, const char *secondKeys)
    {
        if (!clickMergedLine(QStringLiteral("charlie")))
            return false;
        changes().setSelectionIndex(0);
        return pressKeys(QString::fromLatin1(firstKeys)) && spinUntil([&] { return unresolved() == 1; })
            && pressKeys(QStringLiteral("super+j")) && pressKeys(QString::fromLatin1(secondKeys))
            && spinUntil([&] { return unresolved() == 0; });
    }
    // The alert the application shows, once it is on the screen.
    static QMessageBox *shownAlert()
    {
        QMessageBox *alert = nullptr;
        spinUntil(
            [&] {
                alert = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
                return alert && alert->isVisible();
            },
            20000);
        return alert;
    }
    // Clicks the alert's button with the X server's pointer.
    static bool clickAlertButton(QMessageBox *alert, const QString &title)
    {
        for (QAbstractButton *button : alert->buttons()) {
            if (button->text() == title)
                return spinUntil([&] { return button->isVisible() && alert->isActiveWindow(); })
                    && clickAt(button, button->rect().center());
        }
        return false;
    }
    static std::string buttonTitles(QMessageBox *alert)
    {
        QStringList titles;
        for (QAbstractButton *button : alert->buttons())
            titles.append(button->text());
        return titles.join(QStringLiteral(" / ")).toStdString();
    }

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
        const TSTextToolbarChangeStepperViewController *stepper
            = scope->detailViewController()->viewOptions().changeStepperViewController();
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
        EXPECT_EQ(mergedText(), shownForm(twelveLines("bravo main", "foxtrot other", "juliet other")))
            << mergedText().toStdString();
        EXPECT_TRUE(mergedPane()->hasFocus());

        // Typed text still goes in: plain keys are the merged text's own.
        const qsizetype length = mergedText().size();
        ASSERT_TRUE(pressKeys(QStringLiteral("x")));
        EXPECT_TRUE(spinUntil([&] { return mergedText().size() == length + 1 && mergedText().contains(u'x'); }));

        closeAllDocuments();
        process.kill();
        process.waitForFinished();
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
    ASSERT_TRUE(chooseBForTheFirstConflict());

    ASSERT_TRUE(pressKeys(QStringLiteral("ctrl+s")));
    const QByteArray &expected = kFirstChosenBSecondMarked;
    const auto written = [&] { return outputBytes(); };
    EXPECT_TRUE(spinUntil([&] { return written() == expected; })) << written().constData();
    // What is shown stays as it was: the conflict is still there to resolve.
    EXPECT_EQ(unresolved(), 1);

    window->close();
    ASSERT_TRUE(answerAlert(TSMergeDocument::DontResolveButton)) << "no question about the conflict left";
    ASSERT_TRUE(spinUntil([&] { return process.state() == QProcess::NotRunning; }, 30000));
    EXPECT_NE(process.exitCode(), 0) << "the tool heard the merge as resolved";
    EXPECT_EQ(written(), expected);
}

TEST_F(TSTextScopeMergeKeysScreenTest, LinesOneSideJoinedWhereTheOtherEditedOneAreOneConflictAndMetaHSavesThatSidesText)
{
    const QByteArray base = "total = price\n  * qty\n  + tax\nend\n";
    const QByteArray sideA = "total = price\n  * qty * 2\n  + tax\nend\n";
    const QByteArray sideB = "total = price * qty + tax\nend\n";
    writeFile(path("output.txt"), base);
    ASSERT_TRUE(openMergeOf(0, base, sideA, sideB, 1));
    // One conflict over the three lines B joined, nothing of B taken before it.
    ASSERT_EQ(changes().arrangedObjects().size(), 1);
    ASSERT_TRUE(change(0)->wasConflicted());
    EXPECT_EQ(change(0)->markerA()->lineNumberRange().length, 3);
    EXPECT_EQ(change(0)->markerB()->lineNumberRange().length, 1);

    ASSERT_TRUE(clickMergedLine(QStringLiteral("end")));
    changes().setSelectionIndex(0);
    ASSERT_TRUE(pressKeys(QStringLiteral("super+h")));
    ASSERT_TRUE(spinUntil([&] { return unresolved() == 0; })) << "Meta+H did not choose A";
    EXPECT_EQ(mergedText(), shownForm(sideA)) << mergedText().toStdString();

    ASSERT_TRUE(pressKeys(QStringLiteral("ctrl+s")));
    const auto written = [&] {
        QFile file(path("output.txt"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    EXPECT_TRUE(spinUntil([&] { return written() == sideA; })) << written().constData();
    window->close();
    ASSERT_TRUE(spinUntil([&] { return process.state() == QProcess::NotRunning; }, 30000));
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_EQ(written(), sideA);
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
    const auto isFluid = [](TSTextABViewController *layout) {
        return dynamic_cast<TS3UpFluidContainerViewController *>(layout) != nullptr;
    };
    const auto isUnified = [](TSTextABViewController *layout) {
        return dynamic_cast<TS3UpUnifiedContainerViewController *>(layout) != nullptr;
    };
    const auto isBlocks = [](TSTextABViewController *layout) {
        return dynamic_cast<TS3UpBlocksContainerViewController *>(layout) != nullptr;
    };
    const struct
    {
        const char *keys;
        const char *name;
        std::function<bool(TSTextABViewController *)> shown;
    } switches[] = {{"ctrl+2", "Fluid", isFluid},
                    {"ctrl+3", "Unified", isUnified},
                    {"ctrl+1", "Blocks", isBlocks},
                    {"ctrl+3", "Unified", isUnified},
                    {"ctrl+2", "Fluid", isFluid}};
    for (const auto &step : switches) {
        SCOPED_TRACE(step.name);
        // The keys go to the active window: under load the window manager may still be handing it over.
        ASSERT_TRUE(spinUntil([&] { return QApplication::activeWindow() == window; }));
        ASSERT_TRUE(pressKeys(QString::fromLatin1(step.keys)));
        ASSERT_TRUE(spinUntil([&] {
            return step.shown(scope->detailViewController()) && mergedPane() && mergedPane()->isVisible()
                && mergedPane()->string().size() > 1;
        })) << "no switch: focus "
            << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none")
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

// Both conflicts left, in Git's markers, around what the rest of the merge holds.
const QByteArray kBothConflictsMarked
    = "alpha\n<<<<<<< a.txt\nbravo main\n=======\nbravo other\n>>>>>>> b.txt\n"
      "charlie\ndelta\necho\nfoxtrot other\ngolf\nhotel\nindia\n"
      "<<<<<<< a.txt\njuliet main\n=======\njuliet other\n>>>>>>> b.txt\nkilo\nlima\n";

QByteArray withCRLF(QByteArray text)
{
    return text.replace("\n", "\r\n");
}

TEST_F(TSTextScopeMergeKeysScreenTest, TheOutputChangedOnDiskIsAskedAboutBeforeASaveOverwritesIt)
{
    ASSERT_TRUE(openMerge(0));
    // An editor beside the merge writes the output; nothing was chosen yet.
    const QByteArray byHand = "written in an editor beside the merge\n";
    writeFile(path("output.txt"), byHand);
    QMessageBox *alert = shownAlert();
    ASSERT_TRUE(alert) << "no question about the output changed on disk";
    EXPECT_TRUE(alert->text().contains(QStringLiteral("has been changed on disk"))) << alert->text().toStdString();
    EXPECT_EQ(buttonTitles(alert), "Keep My Changes / Reload From Disk / Ignore Future Changes");
    EXPECT_EQ(outputBytes(), byHand);
    ASSERT_TRUE(clickAlertButton(alert, QStringLiteral("Keep My Changes")));
    ASSERT_TRUE(spinUntil([] { return !QApplication::activeModalWidget(); }));
    EXPECT_EQ(unresolved(), 2);

    // Asked and kept: the user's save writes the merge, and is not itself a change to ask about.
    ASSERT_TRUE(spinUntil([&] { return QApplication::activeWindow() == window; }));
    ASSERT_TRUE(chooseBForTheFirstConflict());
    ASSERT_TRUE(pressKeys(QStringLiteral("ctrl+s")));
    EXPECT_TRUE(spinUntil([&] { return outputBytes() == kFirstChosenBSecondMarked; })) << outputBytes().constData();
    QTest::qWait(1500);
    EXPECT_FALSE(QApplication::activeModalWidget()) << "the merge's own save was asked about";

    // Changed again after that save: asked again; reloading writes nothing.
    writeFile(path("output.txt"), byHand);
    alert = shownAlert();
    ASSERT_TRUE(alert) << "no question about the output changed on disk after a save";
    ASSERT_TRUE(clickAlertButton(alert, QStringLiteral("Reload From Disk")));
    ASSERT_TRUE(spinUntil([] { return !QApplication::activeModalWidget(); }));
    EXPECT_TRUE(spinUntil([&] { return titleMarksUnsaved(); })) << "the merge shown is no longer on disk";
    EXPECT_EQ(outputBytes(), byHand);
}

// Closing a merge with a conflict left, after the user chose or typed
// something, offers to save it: the save keeps what the user did, the
// conflicts left in Git's markers, and the tool hears the merge unresolved.
TEST_F(TSTextScopeMergeKeysScreenTest, ClosingAfterChoosingOrTypingOffersToSaveWithTheConflictsMarked)
{
    const struct
    {
        const char *name;
        const char *keys;
        QByteArray expected;
    } rows[] = {
        {"a choice", "super+l", kFirstChosenBSecondMarked},
        {"typed text", "x", "x" + kBothConflictsMarked},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(openMerge(0)) << "no merge window";
        ASSERT_TRUE(clickMergedLine(QStringLiteral("alpha")));
        changes().setSelectionIndex(0);
        ASSERT_TRUE(pressKeys(QStringLiteral("Home")));
        const QString before = mergedText();
        ASSERT_TRUE(pressKeys(QString::fromLatin1(row.keys)));
        ASSERT_TRUE(spinUntil([&] { return mergedText() != before; }));

        ASSERT_TRUE(pressKeys(QStringLiteral("ctrl+w")));
        QMessageBox *alert = shownAlert();
        ASSERT_TRUE(alert) << "no question on closing";
        EXPECT_EQ(buttonTitles(alert), "Review Conflicts / Save / Don’t Resolve");
        QTest::qWait(200);
        screenImageOfWindow(window).save(screenshotPath(QStringLiteral("merge-close-offers-save.png")));
        EXPECT_EQ(outputBytes(), kBase) << "written before the answer";
        ASSERT_TRUE(clickAlertButton(alert, TSMergeDocument::SaveButton));
        ASSERT_TRUE(spinUntil([&] { return process.state() == QProcess::NotRunning; }, 30000));
        EXPECT_NE(process.exitCode(), 0) << "the tool heard the merge as resolved";
        EXPECT_EQ(outputBytes(), row.expected);
        ASSERT_TRUE(spinUntil([] { return TSDocumentController::sharedDocumentController().documents().isEmpty(); }));
    }
}

// Closing with nothing done since the merge opened still only asks about the conflicts.
TEST_F(TSTextScopeMergeKeysScreenTest, ClosingWithNothingDoneAsksOnlyToReviewTheConflicts)
{
    ASSERT_TRUE(openMerge(0));
    ASSERT_TRUE(pressKeys(QStringLiteral("ctrl+w")));
    QMessageBox *alert = shownAlert();
    ASSERT_TRUE(alert) << "no question on closing";
    EXPECT_EQ(buttonTitles(alert), "Review Conflicts / Don’t Resolve");
    ASSERT_TRUE(pressKeys(QStringLiteral("ctrl+d")));
    ASSERT_TRUE(spinUntil([&] { return process.state() == QProcess::NotRunning; }, 30000));
    EXPECT_NE(process.exitCode(), 0);
    EXPECT_EQ(outputBytes(), kBase);
}

// The saved merge is laid out as the output file is: its byte order mark and
// its line breaks, those of lines taken from a side with other line breaks
// included; a new output takes A's.
TEST_F(TSTextScopeMergeKeysScreenTest, SavingKeepsTheOutputsByteOrderMarkAndLineBreaks)
{
    const QByteArray bom = "\xEF\xBB\xBF";
    const QByteArray chosenA = twelveLines("bravo main", "foxtrot other", "juliet main");
    const QByteArray chosenB = twelveLines("bravo other", "foxtrot other", "juliet other");
    // A side in CR LF whose changed lines were written with LF, as an editor may leave them.
    const auto changedLinesInLF
        = [](QByteArray text) { return text.replace(" main\r\n", " main\n").replace(" other\r\n", " other\n"); };
    const struct
    {
        const char *name;
        QByteArray base, sideA, sideB;
        std::optional<QByteArray> output;
        const char *choice;
        QByteArray expected;
    } rows[] = {
        {"all with a mark and CR LF", bom + withCRLF(kBase), bom + withCRLF(kSideA), bom + withCRLF(kSideB),
         bom + withCRLF(kBase), "super+l", bom + withCRLF(chosenB)},
        {"A's LF lines into an output of CR LF", withCRLF(kBase), changedLinesInLF(withCRLF(kSideA)), withCRLF(kSideB),
         withCRLF(kBase), "super+h", withCRLF(chosenA)},
        {"B's LF lines into a new output after A's CR LF", withCRLF(kBase), withCRLF(kSideA),
         changedLinesInLF(withCRLF(kSideB)), std::nullopt, "super+l", withCRLF(chosenB)},
        {"CR LF lines into an output of LF", withCRLF(kBase), withCRLF(kSideA), withCRLF(kSideB), kBase, "super+l",
         chosenB},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        QFile::remove(path("output.txt"));
        if (row.output)
            writeFile(path("output.txt"), *row.output);
        ASSERT_TRUE(openMergeOf(0, row.base, row.sideA, row.sideB)) << "no merge window";
        ASSERT_TRUE(chooseForBothConflicts(row.choice, row.choice));
        ASSERT_TRUE(pressKeys(QStringLiteral("ctrl+s")));
        EXPECT_TRUE(spinUntil([&] { return outputBytes() == row.expected; }))
            << outputBytes().toPercentEncoding().constData();
        closeAllDocuments();
        process.kill();
        process.waitForFinished();
    }
}

// A save that leaves conflicts writes them in markers: the title then marks
// nothing unsaved, until the next choice.
TEST_F(TSTextScopeMergeKeysScreenTest, TheTitleMarksNothingUnsavedAfterASaveWithConflictsLeft)
{
    ASSERT_TRUE(openMerge(0));
    EXPECT_TRUE(titleMarksUnsaved()) << "a merge not yet saved: " << window->windowTitle().toStdString();
    ASSERT_TRUE(chooseBForTheFirstConflict());
    ASSERT_TRUE(pressKeys(QStringLiteral("ctrl+s")));
    ASSERT_TRUE(spinUntil([&] { return outputBytes() == kFirstChosenBSecondMarked; })) << outputBytes().constData();
    EXPECT_TRUE(spinUntil([&] { return !titleMarksUnsaved(); })) << "the title marks the saved merge as unsaved";

    ASSERT_TRUE(pressKeys(QStringLiteral("super+j")));
    ASSERT_TRUE(pressKeys(QStringLiteral("super+h")));
    ASSERT_TRUE(spinUntil([&] { return unresolved() == 0; }));
    EXPECT_TRUE(spinUntil([&] { return titleMarksUnsaved(); })) << "a choice after the save is not marked";
}

TEST_F(TSTextScopeMergeKeysScreenTest, AnImageMergeOpensUnresolvedUntilASideIsChosen)
{
    writePNG(path("a.png"), qRgb(200, 30, 30));
    writePNG(path("b.png"), qRgb(30, 30, 200));
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(
        kTool, {QStringLiteral("--merge"), QStringLiteral("--output"), path("out.png"), path("a.png"), path("b.png")});
    TSMergeDocumentViewController *content = nullptr;
    ASSERT_TRUE(spinUntil(
        [&] {
            document = firstDocument();
            content = document
                ? qobject_cast<TSMergeDocumentViewController *>(document->windows().documentViewController())
                : nullptr;
            return content && documentWindow(document) && documentWindow(document)->isVisible();
        },
        30000))
        << "no merge window";
    const auto badge = [&] {
        return TSLMergeInfoToolbarItemViewController::badgeTextForNumberOfUnresolvedConflicts(
            content->numberOfUnresolvedConflicts());
    };
    EXPECT_TRUE(spinUntil([&] { return badge() == QStringLiteral("1 Unresolved Conflict"); })) << badge().toStdString();
    QTest::qWait(300);
    EXPECT_EQ(badge(), QStringLiteral("1 Unresolved Conflict")) << "the badge must wait for a side";

    document->windows().mainWindowController()->performActionSelector("chooseAMenuItemAction", nullptr);
    EXPECT_TRUE(spinUntil([&] { return badge() == QStringLiteral("Merge Resolved"); })) << badge().toStdString();
}

} // namespace
