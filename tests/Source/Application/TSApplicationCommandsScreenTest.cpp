// The application's commands on a real X server: a comparison from a copied
// test failure, a merge made from a comparison, the add-file panel with its
// checkbox and with Alt, Open… and the history panel, a waiting tool after
// Don’t Save, and Copy in a focused pane. Screenshots go to $TS_SCREENSHOT_DIR.
#include "TSRunningApplicationTestSupport.h"

#include "PLFileSystemWatcher.h"
#include "PLUserDefaults.h"
#include "TSBlocksContainerViewController.h"
#include "TSBuiltToolPath.h"
#include "TSChangesetDocument.h"
#include "TSChangesetDocumentViewController.h"
#include "TSChangesetItemArrayController.h"
#include "TSChangesetModel.h"
#include "TSChangesetSidebarContainerViewController.h"
#include "TSChangesetStatusViewController.h"
#include "TSDocumentCommands.h"
#include "TSDocumentSharing.h"
#include "TSFile.h"
#include "TSFileArrayController.h"
#include "TSLAddFilePanel.h"
#include "TSLBlurBackgroundView.h"
#include "TSLCurrentEventModifiers.h"
#include "TSLHistoryFilePanel.h"
#include "TSLMergeModel.h"
#include "TSLUserNotificationCenter.h"
#include "TSMainMenu.h"
#include "TSMainWindowController.h"
#include "TSMergeDocument.h"
#include "TSResource.h"
#include "TSScopeViewController.h"
#include "TSScopeViewControlling.h"
#include "TSScreenshotPath.h"
#include "TSTestNotificationServer.h"
#include "TSTextScopeViewController.h"
#include "TSTextViewController.h"
#include "TSUnprivilegedTestCase.h"
#include "VLTextStorage.h"
#include "VLTextView.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPrintDialog>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace {

// Comparisons that take long under load are announced, hence the suite's own server.
class TSApplicationCommandsScreenTest
    : public TSWithSuiteNotificationServer<TSRunningApplicationFixture<RecordingApplicationController>>
{
protected:
    // Writes the pair that most tests of this fixture compare. left.txt holds "one" and "two",
    // right.txt "one" and "2", so the comparison has one change, in the second line. The two names
    // also serve the panel tests, which type them into a file panel. The merge document class is
    // registered before the base class sets up.
    void SetUp() override
    {
        TSLInstallCurrentEventTracking();
        TSMergeDocument::registerDocumentClass();
        TSRunningApplicationFixture::SetUp();
        writeFile(path(QStringLiteral("left.txt")), "one\ntwo\n");
        writeFile(path(QStringLiteral("right.txt")), "one\n2\n");
    }
    // Timers that already did their work have deleted themselves, so their QPointer is null and
    // the delete does nothing. std::exchange empties the list first, which leaves the next test
    // with a fresh one.
    void TearDown() override
    {
        // A prompt a test waited for in vain must not be answered in the next one.
        for (const QPointer<QTimer> &poll : std::exchange(pendingPolls(), {}))
            delete poll.data();
        // The clipboard belongs to the whole process, so text copied by one test would otherwise
        // still be there for the next one.
        QGuiApplication::clipboard()->clear();
        TSRunningApplicationFixture::TearDown();
        // Objects given to deleteLater() are destroyed here instead of in a later event loop. It
        // comes after the base class's TearDown so that what that call puts up for deletion is
        // included.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Finds a menu item by its exact title, including characters such as the ellipsis. A missing
    // item is recorded as a failure and gives null, so callers check the pointer before they
    // trigger it.
    QAction *item(QMenu *menu, const QString &title)
    {
        for (QAction *candidate : menu->actions()) {
            if (candidate->text() == title) {
                // Callers read isEnabled() right after this call, so the menu is validated before
                // the item is handed out.
                delegate.mainMenu()->validateItems(menu);
                return candidate;
            }
        }
        ADD_FAILURE() << "no item " << title.toStdString();
        return nullptr;
    }
    // Waits for a document with exactly this many resources whose window is loaded and visible: a
    // comparison has 2, a merge 4. If several fit in the same pass, the last in the controller's
    // list is returned. The result is null when the time runs out, so callers must check it.
    TSDocument *shownDocumentWith(qsizetype resourceCount)
    {
        TSDocument *shown = nullptr;
        spinUntil(
            [&] {
                for (TSDocument *document : documents().documents()) {
                    // The window controller may not exist yet while a document is opening, so it
                    // is checked before its window is asked for anything.
                    TSMainWindowController *controller = document->windows().mainWindowController();
                    if (document->resources().size() == resourceCount && controller && controller->isWindowLoaded()
                        && controller->window()->window()->isVisible())
                        shown = document;
                }
                return shown != nullptr;
            },
            20000);
        return shown;
    }
    // Opens the fixture's two files and returns their comparison with its window in front, or null
    // if no such window appeared in time.
    TSDocument *openPair()
    {
        delegate.openURLs({QUrl::fromLocalFile(path(QStringLiteral("left.txt"))),
                           QUrl::fromLocalFile(path(QStringLiteral("right.txt")))});
        TSDocument *document = shownDocumentWith(2);
        if (document)
            bringToFront(document);
        return document;
    }
    // Makes the document's window the one that receives keys. activateWindow() is a request to the
    // window system, while setActiveWindow() changes Qt's own idea of the active window, on which
    // focusWidget() depends. The outcome of the wait is not returned, and the short pause after it
    // lets pending focus and paint events run.
    static void bringToFront(TSDocument *document)
    {
        QWidget *window = document->windows().mainWindowController()->window()->window();
        window->raise();
        window->activateWindow();
        QApplication::setActiveWindow(window);
        spinUntil([window] { return QApplication::activeWindow() == window; });
        spinFor(300);
    }
    // Reads the file behind a resource. A failed read gives a marker text and not an empty string,
    // because the merge test expects an empty file and must be able to tell that from a file it
    // could not open.
    static QString contentsOf(const std::shared_ptr<TSResource> &resource)
    {
        QFile file(resource->dataURL().toLocalFile());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QStringLiteral("<unreadable>");
    }
    static void saveScreenshot(QWidget *window, const QString &name) { window->grab().save(screenshotPath(name)); }
    // Polls the screen every 200 ms for a shown widget of the class that
    // the action takes (it answers whether it did); the flag tells when it
    // did: a poller still waiting when the next one comes would take that.
    template <class Widget> static std::shared_ptr<bool> onNextShown(std::function<bool(Widget *)> action)
    {
        // The flag is shared by the caller and the timer's lambda. It therefore stays valid when a
        // caller drops the result, as several tests do, and when the timer is gone while the
        // caller still reads it.
        auto done = std::make_shared<bool>(false);
        // The timer has no parent. It deletes itself once the action has taken a widget, and
        // otherwise TearDown deletes it through pendingPolls().
        auto *poll = new QTimer;
        pendingPolls().append(poll);
        QObject::connect(poll, &QTimer::timeout, poll, [poll, action = std::move(action), done] {
            // Dialogs are found by going through all widgets of the application, so neither their
            // parent nor the code that opened them has to be known. An action that answers false
            // leaves the timer running, and the same widget is offered again at the next tick.
            for (QWidget *widget : QApplication::allWidgets()) {
                auto *shown = qobject_cast<Widget *>(widget);
                if (!shown || !shown->isVisible() || !action(shown))
                    continue;
                poll->stop();
                poll->deleteLater();
                *done = true;
                // The loop must not go on after the action: it may have closed a dialog and
                // destroyed widgets, while the list still holds plain pointers to them.
                return;
            }
        });
        // A timer also fires inside the event loop of a modal dialog. That is what allows a dialog
        // to be answered while the call that opened it has not returned.
        poll->start(200);
        return done;
    }
    // The list lives in a function because the static helpers fill it and TearDown empties it.
    // QPointer entries turn null by themselves when a timer is deleted.
    static QList<QPointer<QTimer>> &pendingPolls()
    {
        static QList<QPointer<QTimer>> polls;
        return polls;
    }
    // Takes the whole screen, with dialogs lying over their windows, where saveScreenshot() draws
    // a single widget. An empty name means that no picture is wanted.
    static void photographScreen(const QString &screenshot)
    {
        if (!screenshot.isEmpty())
            QGuiApplication::primaryScreen()->grabWindow(0).save(screenshotPath(screenshot));
    }
    // Clicks the button of the next prompt on screen; the screen is
    // photographed first when a screenshot name is given.
    // seen, when given, looks at the prompt before it is answered.
    static std::shared_ptr<bool> answerNextPrompt(const QString &button, const QString &screenshot = QString(),
                                                  std::function<void(const QMessageBox &)> seen = {})
    {
        // The title has to match exactly, down to the curly apostrophe in “Don’t Save”. A prompt
        // without such a button is left alone and the polling continues, so the caller sees its
        // flag stay false.
        return onNextShown<QMessageBox>([button, screenshot, seen](QMessageBox *prompt) {
            for (QAbstractButton *candidate : prompt->buttons()) {
                if (candidate->text() == button) {
                    photographScreen(screenshot);
                    // The prompt is read before the click, since the click may close and destroy
                    // it.
                    if (seen)
                        seen(*prompt);
                    candidate->click();
                    return true;
                }
            }
            return false;
        });
    }
    // A file that cannot be opened gives "<missing>", so a test that polls for a file can tell one
    // that is not there yet from one that is empty.
    static QByteArray fileBytes(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    // Asks the file command for type and character set. Without the file name (-b), the answers
    // from before and after a save can be compared directly, and a Latin-1 file rewritten as UTF-8
    // would give another character set.
    static QByteArray mimeOfFile(const QString &path)
    {
        QProcess file;
        file.start(QStringLiteral("file"), {QStringLiteral("-b"), QStringLiteral("-i"), path});
        file.waitForFinished();
        return file.readAllStandardOutput();
    }
    // A side's pane, once the comparison has listed its change: a load still
    // settling would otherwise take an edit's mark back.
    static VLTextView *paneOnceCompared(TSDocument *comparison, bool sideA)
    {
        // The layout is looked up afresh at each pass, because the active scope may change while
        // the comparison loads. It stays null when the scope is not a text scope or its detail
        // view is no blocks container.
        TSBlocksContainerViewController *layout = nullptr;
        spinUntil(
            [&] {
                auto *textScope
                    = dynamic_cast<TSTextScopeViewController *>(comparison->windows().activeScopeViewController());
                layout = textScope ? qobject_cast<TSBlocksContainerViewController *>(textScope->detailViewController())
                                   : nullptr;
                // Both text views must exist and the list of changes must have an entry. Two files
                // without a difference never meet this, so the helper is meant for pairs that
                // differ.
                return layout && layout->textViewControllerA() && layout->textViewControllerB()
                    && !textScope->dataController().changeSelectionController().arrangedObjects().isEmpty();
            },
            20000);
        if (!layout)
            return nullptr;
        return (sideA ? layout->textViewControllerA() : layout->textViewControllerB())->textView();
    }
    // A click into the side's pane, as a user gives it the keyboard.
    static VLTextView *clickIntoPane(TSDocument *comparison, bool sideA)
    {
        VLTextView *pane = paneOnceCompared(comparison, sideA);
        if (!pane)
            return nullptr;
        // The point lies near the pane's top left corner, so the click lands at the start of the
        // text.
        QTest::mouseClick(pane, Qt::LeftButton, {}, QPoint(20, 5));
        // The pane is returned once it really has the focus. Keys sent earlier would not act as
        // keys typed into it, so a click without that effect counts as a failure.
        return spinUntil([pane] { return pane->hasFocus(); }) ? pane : nullptr;
    }
    // The names give the side that receives the text: IntoA puts B's version of a change into A,
    // IntoB puts A's version into B.
    enum CopyDirection { IntoA, IntoB };
    // Copies the comparison's changes in turn as a user does in B's pane:
    // Meta+J steps to the next change, then Meta+L takes B's side of it into
    // A or Meta+H A's side into B. The sides are edited, not saved.
    static bool copyChanges(TSDocument *comparison, std::initializer_list<CopyDirection> directions)
    {
        // B's pane is used for both directions, because the key decides which way the text goes,
        // not the pane's side.
        VLTextView *pane = clickIntoPane(comparison, false);
        auto *textScope = dynamic_cast<TSTextScopeViewController *>(comparison->windows().activeScopeViewController());
        if (!pane || !textScope)
            return false;
        auto &changes = textScope->dataController().changeSelectionController();
        // With A "one two three four" and B "one 2 three 4", one word to a line, {IntoA, IntoB}
        // first turns A's second line into "2", then B's fourth line into "four". Each side then
        // carries one edit.
        for (const CopyDirection direction : directions) {
            // The index from before the key tells a step to the next change apart from a selection
            // that is still the previous one.
            const auto before = changes.selectionIndex();
            QTest::keyClick(pane, Qt::Key_J, Qt::MetaModifier);
            // Without a selected change the copy key would have nothing to act on, so the helper
            // gives up here.
            if (!spinUntil([&] { return !changes.selectedObjects().value_or(QVariantList()).isEmpty(); }, 5000))
                return false;
            // The result is deliberately not an error: if the index stays the same, the copy goes
            // on after this short wait with the change that is selected.
            spinUntil([&] { return changes.selectionIndex() != before; }, 1000);
            QTest::keyClick(pane, direction == IntoA ? Qt::Key_L : Qt::Key_H, Qt::MetaModifier);
            // The next step waits until the side that received text reports its edit, so that two
            // copies do not run into each other.
            if (!sideEdited(comparison, direction == IntoA))
                return false;
        }
        return true;
    }
    // The name holds for a comparison in which nothing has been copied yet. In the rename test a
    // second call, after a save, takes the change that remains and turns B's "4" into "four".
    static bool copyFirstChangeToB(TSDocument *comparison) { return copyChanges(comparison, {IntoB}); }
    // Waits until both levels agree: the side's file has unsaved changes and the document counts
    // as edited. The close prompt and the save tests build on both. Without a file controller the
    // answer is false at once.
    static bool sideEdited(TSDocument *comparison, bool sideA)
    {
        TSFileArrayController *files = comparison->windows().activeFileArrayController();
        return files
            && spinUntil(
                   [&] {
                       return (sideA ? files->selectionA() : files->selectionB())->hasUnsavedChanges()
                           && comparison->isDocumentEdited();
                   },
                   10000);
    }
    // Opens the pair and gives B the text of A, as a copy of the change from A to B does.
    TSDocument *openPairAndEditB(const QString &leftPath, const QString &rightPath)
    {
        // Returns null if the pair did not open or if the copy did not arrive, so a test needs to
        // check one pointer to know that B is edited.
        delegate.openURLs({QUrl::fromLocalFile(leftPath), QUrl::fromLocalFile(rightPath)});
        TSDocument *comparison = shownDocumentWith(2);
        if (!comparison)
            return nullptr;
        bringToFront(comparison);
        return copyFirstChangeToB(comparison) ? comparison : nullptr;
    }
    // Types the names into the panel's file name field, as a user does, and
    // presses its default button: the panel decides what they name.
    // A panel without that field is cancelled, so that a modal one never waits.
    static bool chooseInPanel(QFileDialog *panel, const QString &folder, const QString &names)
    {
        // The folder is set first, since the names typed below are relative to it.
        panel->setDirectory(folder);
        // This is the object name that Qt's own file dialog gives to its name field. A native
        // dialog of the desktop has no such child.
        auto *field = panel->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        if (!field) {
            panel->reject();
            return false;
        }
        field->setText(names);
        // QFileDialog declares accept() protected while QDialog has it public, hence the cast. The
        // call is virtual, so the panel's own handling still runs, including a refusal by the
        // history panel.
        static_cast<QDialog *>(panel)->accept();
        // True means that the names were entered and the button pressed, not that the panel took
        // them. The history test gets true for a file that is then refused.
        return true;
    }
    // Chooses the name in the folder in the next file panel on screen.
    static std::shared_ptr<bool> chooseInNextFilePanel(const QString &folder, const QString &name)
    {
        return onNextShown<QFileDialog>(
            [folder, name](QFileDialog *panel) { return chooseInPanel(panel, folder, name); });
    }
    // Applies the patch in the folder and returns the exit code of patch, which is 0 when
    // everything was applied. With -p1 the first part of a path is dropped, so a/notes.txt means
    // notes.txt in the folder. --batch keeps patch from asking questions that nobody would answer.
    static int runPatch(const QString &folder, const QByteArray &patch, QByteArray *output)
    {
        QProcess process;
        process.setWorkingDirectory(folder);
        process.start(QStringLiteral("patch"), {QStringLiteral("-p1"), QStringLiteral("--batch")});
        process.waitForStarted();
        process.write(patch);
        // patch reads its input to the end, so the channel has to be closed before waiting for the
        // process.
        process.closeWriteChannel();
        process.waitForFinished();
        *output = process.readAll();
        return process.exitCode();
    }
    // Runs the check on the next panel the delegate shows, once it is on screen.
    void onNextPanel(std::function<void(QFileDialog *)> check)
    {
        // The lambda has to disconnect itself, but the connection is known only once connect() has
        // returned. The shared pointer carries it into the lambda.
        auto connection = std::make_shared<QMetaObject::Connection>();
        *connection = QObject::connect(&delegate, &TSApplicationController::panelShown, &delegate,
                                       [connection, check = std::move(check)](QFileDialog *panel) {
                                           // Disconnecting on the first signal ties the check to a
                                           // single panel; a test that opens two panels registers
                                           // twice.
                                           QObject::disconnect(*connection);
                                           // The delay lets the code that sent the signal go on
                                           // and lets the panel be drawn. With the panel as
                                           // context the check is dropped if the panel is
                                           // destroyed before then. Checks capture the test's
                                           // locals by reference, so a test must not leave its
                                           // scope before the check has run.
                                           QTimer::singleShot(400, panel, [panel, check] { check(panel); });
                                       });
    }
};

TEST_F(TSApplicationCommandsScreenTest, ACopiedTestFailureOpensAsItsTwoSides)
{
    // A failure message in XCTest's form. The two quoted values are what the sides of the
    // comparison must hold, the first value on the left.
    QGuiApplication::clipboard()->setText(
        QStringLiteral("/src/Tests/ListTests.swift:21: error: ListTests.testOrder : XCTAssertEqual failed: (\"[1, 2, "
                       "3]\") is not equal to (\"[1, 3, 2]\")"));
    QAction *newFromClipboard = item(delegate.mainMenu()->fileMenu(), QStringLiteral("New from Clipboard"));
    ASSERT_TRUE(newFromClipboard && newFromClipboard->isEnabled());
    newFromClipboard->trigger();
    // trigger() returns no document, so the new comparison is recognised by its two resources.
    TSDocument *document = shownDocumentWith(2);
    ASSERT_NE(document, nullptr);
    const QList<std::shared_ptr<TSResource>> sides = document->resources();
    for (const auto &side : sides) {
        const QStringList lines = contentsOf(side).split(u'\n');
        // Guards the access to the third line. That line must end in "failed", and the compared
        // value has to follow as the last line, which is checked after the loop.
        ASSERT_GE(lines.size(), 4);
        EXPECT_TRUE(lines[2].endsWith(QStringLiteral(" failed"))) << lines[2].toStdString();
        EXPECT_EQ(side->origin(), TSOrigin::Clipboard);
    }
    // Also checks the order: "[1, 2, 3]" comes first in the message and belongs to the first
    // resource. A swapped pair would still be a comparison, but would show the change the wrong
    // way round.
    EXPECT_TRUE(contentsOf(sides[0]).endsWith(QStringLiteral("[1, 2, 3]\n")));
    EXPECT_TRUE(contentsOf(sides[1]).endsWith(QStringLiteral("[1, 3, 2]\n")));
    // Gives the window time to draw the finished comparison before the picture is taken.
    spinFor(800);
    saveScreenshot(document->windows().mainWindowController()->window()->window(),
                   QStringLiteral("commands-new-from-clipboard.png"));
}

TEST_F(TSApplicationCommandsScreenTest, MergeFromComparisonOpensATabOfFourFiles)
{
    TSDocument *comparison = openPair();
    ASSERT_NE(comparison, nullptr);
    // Waits for the text scope to be active before the menu item is looked up, because item()
    // validates the menu at that moment.
    ASSERT_TRUE(spinUntil(
        [comparison] {
            const TSScopeViewControlling *scope = comparison->windows().activeScopeViewController();
            return scope && scope->scopeIdentifier() == TSScopeViewControlling::TSTextScopeIdentifier;
        },
        20000));
    // The menu command is given no document, so the comparison has to be the current one before it
    // is triggered.
    ASSERT_EQ(documents().currentDocument(), comparison);
    QAction *merge = item(delegate.mainMenu()->fileMenu(), QStringLiteral("Merge from Comparison"));
    ASSERT_TRUE(merge && merge->isEnabled());
    merge->trigger();
    TSMergeDocument *mergeDocument = nullptr;
    ASSERT_TRUE(spinUntil(
        [&] {
            // The first merge document found is kept; later passes do not replace it with another.
            for (TSDocument *document : documents().documents())
                mergeDocument = mergeDocument ? mergeDocument : qobject_cast<TSMergeDocument *>(document);
            return mergeDocument && mergeDocument->windows().mainWindowController()
                && mergeDocument->windows().mainWindowController()->isWindowLoaded();
        },
        20000));
    // The checks go by position: index 2 is the merge result, which starts empty, and index 3
    // holds the text of left.txt. contentsOf() would give its marker text for an unreadable file,
    // so the empty result also proves that the file exists.
    const QList<std::shared_ptr<TSResource>> files = mergeDocument->resources();
    ASSERT_EQ(files.size(), 4);
    EXPECT_EQ(files[2]->displayName(), QStringLiteral("Merged.txt"));
    EXPECT_EQ(contentsOf(files[2]), QString());
    EXPECT_EQ(contentsOf(files[3]), QStringLiteral("one\ntwo\n"));
    // Tabs of one window share the same top-level widget, so comparing the two pointers shows
    // whether the merge opened as a tab or in a window of its own.
    EXPECT_EQ(mergeDocument->windows().mainWindowController()->window()->window(),
              comparison->windows().mainWindowController()->window()->window())
        << "a tab of the comparison's window";
    spinFor(1500);
    saveScreenshot(mergeDocument->windows().mainWindowController()->window()->window(),
                   QStringLiteral("commands-merge-from-comparison.png"));
}

// The Merge menu of a comparison carries "New Merge from Comparison" with the
// File menu's key: the key still makes one merge.
TEST_F(TSApplicationCommandsScreenTest, TheMergeKeyMakesAMergeOfAClipboardComparison)
{
    QGuiApplication::clipboard()->setText(
        QStringLiteral("/src/Tests/ListTests.swift:21: error: ListTests.testOrder : XCTAssertEqual failed: (\"[1, 2, "
                       "3]\") is not equal to (\"[1, 3, 2]\")"));
    QAction *newFromClipboard = item(delegate.mainMenu()->fileMenu(), QStringLiteral("New from Clipboard"));
    ASSERT_TRUE(newFromClipboard && newFromClipboard->isEnabled());
    newFromClipboard->trigger();
    TSDocument *comparison = shownDocumentWith(2);
    ASSERT_NE(comparison, nullptr);
    TSTextScopeViewController *scope = nullptr;
    // The key is sent once the comparison has listed a change, so that the merge starts from a
    // finished comparison.
    ASSERT_TRUE(spinUntil(
        [&] {
            scope = dynamic_cast<TSTextScopeViewController *>(comparison->windows().activeScopeViewController());
            return scope && !scope->dataController().changeSelectionController().arrangedObjects().isEmpty();
        },
        20000));
    bringToFront(comparison);
    // QTest sends a key to a widget and not to the application, so the test needs the widget that
    // would receive it from a user.
    QWidget *focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyClick(focus, Qt::Key_M, Qt::ControlModifier | Qt::ShiftModifier);
    QList<TSMergeDocument *> merges;
    // Waits for at least one merge. If two enabled actions claimed the same key, Qt would find it
    // ambiguous and trigger neither of them, and this would run out of time.
    EXPECT_TRUE(spinUntil(
        [&] {
            // The list is built anew at each pass, so a document seen twice is not counted twice.
            merges.clear();
            for (TSDocument *document : documents().documents()) {
                if (auto *merge = qobject_cast<TSMergeDocument *>(document))
                    merges.append(merge);
            }
            return !merges.isEmpty();
        },
        20000))
        << "Ctrl+Shift+M made no merge";
    // A second merge could come a moment after the first, so the count is taken after a short
    // pause.
    spinFor(300);
    EXPECT_EQ(merges.size(), 1);
}

TEST_F(TSApplicationCommandsScreenTest, TheAddFilePanelHasItsCheckboxAndWithAltIsModalForTheWindow)
{
    TSDocument *comparison = openPair();
    ASSERT_NE(comparison, nullptr);
    bool checkboxShownCleared = false;
    Qt::WindowModality plainModality = Qt::NonModal;
    // The check is registered before the call because the plain panel is modal: addNewFile()
    // returns after the panel has closed, and the check runs meanwhile in the panel's event loop.
    onNextPanel([&](QFileDialog *panel) {
        QCheckBox *checkbox = static_cast<TSLAddFilePanel *>(panel)->newDocumentCheckbox();
        checkboxShownCleared = checkbox && checkbox->isVisible() && !checkbox->isChecked();
        plainModality = panel->windowModality();
        saveScreenshot(panel, QStringLiteral("commands-add-file-panel.png"));
        // Closing the panel is what lets addNewFile() return.
        panel->reject();
    });
    delegate.addNewFile(nullptr);
    // Read without waiting, since the call above has already run through the panel. The flag
    // starts as false, so a check that never ran fails here.
    EXPECT_TRUE(checkboxShownCleared);
    EXPECT_EQ(plainModality, Qt::ApplicationModal);

    // The starting values are the opposite of what is expected, so a check that did not run cannot
    // pass for a good result.
    bool checkboxWithAlt = true;
    Qt::WindowModality altModality = Qt::NonModal;
    bool done = false;
    onNextPanel([&](QFileDialog *panel) {
        checkboxWithAlt = static_cast<TSLAddFilePanel *>(panel)->newDocumentCheckbox() != nullptr;
        altModality = panel->windowModality();
        saveScreenshot(comparison->windows().mainWindowController()->window()->window(),
                       QStringLiteral("commands-add-file-alt.png"));
        panel->reject();
        // Set last, so that the other values are complete once the test sees it.
        done = true;
    });
    // The plain panel was in front until now, so the comparison must get the keyboard back before
    // the key is sent.
    bringToFront(comparison);
    // The key equivalent with Alt takes the Alt road.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow(), Qt::Key_O,
                    Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    // The key click does not wait for this panel, unlike the call above, so the test has to.
    ASSERT_TRUE(spinUntil([&] { return done; }, 10000));
    EXPECT_FALSE(checkboxWithAlt);
    // Window modality blocks the comparison's own window and leaves the application's other
    // windows usable, while the plain panel blocks them all.
    EXPECT_EQ(altModality, Qt::WindowModal);
}

TEST_F(TSApplicationCommandsScreenTest, OpenOnTwoFilesGivesOneComparisonOfBoth)
{
    bool chosen = false;
    onNextPanel([&](QFileDialog *panel) {
        // Quoted names separated by a space are how Qt's file dialog reads a choice of several
        // files from its name field.
        chosen = chooseInPanel(panel, folder.path(), QStringLiteral("\"left.txt\" \"right.txt\""));
    });
    // Returns after the panel has closed, which is why the choice can be checked on the next line
    // without waiting.
    delegate.openDocument(nullptr);
    ASSERT_TRUE(chosen);
    TSDocument *document = shownDocumentWith(2);
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(resourceNames(document), QStringList({QStringLiteral("left.txt"), QStringLiteral("right.txt")}));
    // Two documents with one file each, or one more beside the comparison, would fail here.
    EXPECT_EQ(documents().documents().size(), 1);
}

TEST_F(TSApplicationCommandsScreenTest, TheHistoryPanelRefusesAFileOutsideGitAndStaysOpen)
{
    // The second argument is the command for git's diff tool. This test does not run difftool, so
    // the command true, which does nothing, is enough.
    TSGitDifftoolRepository repository(folder.path(), QStringLiteral("true"));
    repository.git({QStringLiteral("init"), QStringLiteral("-q")});
    repository.write(QStringLiteral("tracked.txt"), "tracked\n");
    repository.git({QStringLiteral("add"), QStringLiteral(".")});
    repository.git({QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"), QStringLiteral("first")});

    QPointer<QFileDialog> shown;
    // The panel is only remembered here and stays open, because the test makes two choices in it.
    // The QPointer turns null if the panel goes away.
    onNextPanel([&](QFileDialog *panel) { shown = panel; });
    delegate.addNewHistoryFile(nullptr);
    ASSERT_TRUE(spinUntil([&] { return !shown.isNull(); }, 10000));
    auto *historyPanel = qobject_cast<TSLHistoryFilePanel *>(shown.data());
    ASSERT_NE(historyPanel, nullptr);
    QStringList refusals;
    QObject::connect(historyPanel, &TSLHistoryFilePanel::choiceRefused, historyPanel,
                     [&](const PLError &error) { refusals << error.localizedDescription(); });
    // QDialog reports 0 for rejected and 1 for accepted, so -1 stands for a panel that has not
    // finished yet.
    int result = -1;
    QObject::connect(historyPanel, &QDialog::finished, historyPanel, [&](int code) { result = code; });

    // left.txt lies outside the repository, so the panel has to refuse it. The refusal arrives
    // during this call, which is why the list is compared without waiting.
    ASSERT_TRUE(chooseInPanel(historyPanel, folder.path(), QStringLiteral("left.txt")));
    EXPECT_EQ(refusals, QStringList({QStringLiteral("\"left.txt\" not managed by Git.")}));
    QMessageBox *alert = nullptr;
    ASSERT_TRUE(spinUntil(
        [&] {
            // The alert is looked for among the panel's children, so an alert attached to another
            // window would not be found.
            alert = historyPanel->findChild<QMessageBox *>();
            return alert && alert->isVisible();
        },
        5000));
    EXPECT_EQ(alert->informativeText(), TSApplicationController::NotManagedByGitSuggestion);
    QGuiApplication::primaryScreen()->grabWindow(0).save(
        screenshotPath(QStringLiteral("commands-history-refused.png")));
    // Dismisses the alert alone. The pause after it gives a panel that wrongly closes along with
    // its alert the time to do so before it is checked.
    alert->accept();
    spinFor(300);
    EXPECT_TRUE(historyPanel->isVisible()) << "the panel stays open for another choice";
    EXPECT_EQ(result, -1);

    // The second choice goes into the same panel and shows that a refusal leaves it usable: the
    // tracked file must be accepted.
    ASSERT_TRUE(chooseInPanel(historyPanel, repository.path, QStringLiteral("tracked.txt")));
    ASSERT_TRUE(spinUntil([&] { return result != -1; }, 10000));
    EXPECT_EQ(result, int(QDialog::Accepted));
    // Still the one refusal from before, so the tracked file caused none.
    EXPECT_EQ(refusals.size(), 1);
}

// A waiting tsdiff returns 0 when its edited comparison closes without saving.
TEST_F(TSApplicationCommandsScreenTest, AWaitingToolReturnsZeroAfterDontSave)
{
    QTemporaryDir edited(QDir::current().filePath(QStringLiteral("waiting-tool-XXXXXX")));
    ASSERT_TRUE(edited.isValid());
    const QString leftPath = edited.filePath(QStringLiteral("left.txt"));
    const QString rightPath = edited.filePath(QStringLiteral("right.txt"));
    writeFile(leftPath, "one\ntwo\n");
    writeFile(rightPath, "one\n2\n");
    // With -w the tool stays running until its comparison is closed, so its exit can be watched
    // from here.
    QProcess *tool = start(kTool, {QStringLiteral("-w"), leftPath, rightPath}, QProcessEnvironment::systemEnvironment(),
                           edited.path());
    TSDocument *comparison = shownDocumentWith(2);
    ASSERT_NE(comparison, nullptr) << tool->readAllStandardError().constData();
    bringToFront(comparison);
    ASSERT_TRUE(copyFirstChangeToB(comparison));
    // Set up before the window is closed, because a modal prompt can keep close() from returning
    // until it is answered.
    const std::shared_ptr<bool> answered = answerNextPrompt(QStringLiteral("Don’t Save"));
    comparison->windows().mainWindowController()->window()->window()->close();
    // Both are needed: the answered prompt shows that the question was asked, the finished process
    // that closing the window released the tool.
    ASSERT_TRUE(spinUntil([&] { return *answered && finished(tool); }, 20000));
    // The exit code below has a meaning only if the process ended by itself and did not crash.
    EXPECT_EQ(tool->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(tool->exitCode(), 0) << tool->readAllStandardError().constData();
    // The edit made B equal to A in memory. The old "2" in the file shows that nothing of it was
    // written.
    EXPECT_EQ(fileBytes(rightPath), QByteArray("one\n2\n"));
}

TEST_F(TSApplicationCommandsScreenTest, CopyTakesTheSelectionOfTheFocusedPane)
{
    TSDocument *comparison = openPair();
    ASSERT_NE(comparison, nullptr);
    VLTextView *pane = nullptr;
    ASSERT_TRUE(spinUntil(
        [&] {
            const QList<VLTextView *> panes
                = comparison->windows().mainWindowController()->window()->findChildren<VLTextView *>();
            pane = panes.isEmpty() ? nullptr : panes.first();
            return pane && pane->isVisible();
        },
        20000));
    // Selects once the comparison has finished, so that a slow start under
    // load never leaves the selection on a pane still waiting for its text.
    ASSERT_TRUE(spinUntil(
        [&] {
            auto *textScope
                = dynamic_cast<TSTextScopeViewController *>(comparison->windows().activeScopeViewController());
            return textScope && !textScope->dataController().changeSelectionController().arrangedObjects().isEmpty();
        },
        20000));
    pane->setFocus();
    spinUntil([pane] { return QApplication::focusWidget() == pane; });
    // Location 0 and length 3 select "one", the first line of either file, so it does not matter
    // which side the first pane belongs to.
    pane->setSelectedRange({0, 3});
    QAction *copy = item(delegate.mainMenu()->editMenu(), QStringLiteral("Copy"));
    ASSERT_TRUE(copy && copy->isEnabled());
    copy->trigger();
    // The expected text is taken from what the pane has selected at the time of the copy, not
    // written into the test.
    const VLRange range = pane->selectedRange();
    const QString selected = pane->textStorage()->string().mid(range.location, range.length);
    // SetUp and TearDown leave an empty clipboard, so an empty selection would equal it and the
    // comparison below would prove nothing.
    ASSERT_FALSE(selected.isEmpty());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), selected);
}

// Two files a user keeps in a folder under /tmp are the user's: shown with
// their paths, and a change copied from A to B with the keyboard is saved
// into B where it lies.
TEST_F(TSApplicationCommandsScreenTest, FilesUnderTmpOpenWithTheirPathsAndACopiedChangeIsSavedInPlace)
{
    QTemporaryDir work(QStringLiteral("/tmp/work-XXXXXX"));
    ASSERT_TRUE(work.isValid());
    const QString leftPath = work.filePath(QStringLiteral("a.txt"));
    const QString rightPath = work.filePath(QStringLiteral("b.txt"));
    writeFile(leftPath, "one\ntwo\nthree\n");
    writeFile(rightPath, "one\n2\nthree\n");
    delegate.openURLs({QUrl::fromLocalFile(leftPath), QUrl::fromLocalFile(rightPath)});
    TSDocument *comparison = shownDocumentWith(2);
    ASSERT_NE(comparison, nullptr);
    bringToFront(comparison);
    const QList<std::shared_ptr<TSResource>> sides = comparison->resources();
    ASSERT_EQ(sides.size(), 2);
    EXPECT_EQ(sides.at(0)->dataURL(), QUrl::fromLocalFile(leftPath));
    EXPECT_EQ(sides.at(1)->dataURL(), QUrl::fromLocalFile(rightPath));
    // A file's place under /tmp must not make it count as one of the application's temporary
    // files, which would change how it is shown and saved.
    EXPECT_FALSE(sides.at(0)->isTemporaryResource());
    EXPECT_FALSE(sides.at(1)->isTemporaryResource());
    EXPECT_EQ(sides.at(1)->displayURL().toLocalFile(), rightPath);

    auto *textScope = dynamic_cast<TSTextScopeViewController *>(comparison->windows().activeScopeViewController());
    ASSERT_TRUE(spinUntil(
        [&] {
            textScope = dynamic_cast<TSTextScopeViewController *>(comparison->windows().activeScopeViewController());
            return textScope && !textScope->dataController().changeSelectionController().arrangedObjects().isEmpty();
        },
        20000));
    // value(0) gives null for an empty list, where first() must not be called.
    VLTextView *pane = comparison->windows().mainWindowController()->window()->findChildren<VLTextView *>().value(0);
    ASSERT_NE(pane, nullptr);
    pane->setFocus();
    spinUntil([pane] { return QApplication::focusWidget() == pane; });
    // Meta+J selects the change, Meta+H takes A's side of it into B.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_J, Qt::MetaModifier);
    // The copy key acts on the selected change, so the selection is confirmed before it is sent.
    ASSERT_TRUE(spinUntil(
        [&] {
            return !textScope->dataController()
                        .changeSelectionController()
                        .selectedObjects()
                        .value_or(QVariantList())
                        .isEmpty();
        },
        5000));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_H, Qt::MetaModifier);
    // Ctrl+S is pressed once the document counts as edited, so the save has something to write.
    ASSERT_TRUE(spinUntil([&] { return comparison->isDocumentEdited(); }, 10000));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    // The key returns before the file is necessarily written, so the file is polled. A's "two" has
    // replaced B's "2", which makes B equal to A here, because the pair has no other change.
    EXPECT_TRUE(spinUntil([&] { return fileBytes(rightPath) == "one\ntwo\nthree\n"; }, 20000))
        << fileBytes(rightPath).toStdString();
    EXPECT_EQ(fileBytes(leftPath), "one\ntwo\nthree\n");
    // The edited mark is cleared by a save that succeeded, so it is checked apart from the bytes
    // in the file.
    EXPECT_TRUE(spinUntil([&] { return !comparison->isDocumentEdited(); }, 10000));
    saveScreenshot(comparison->windows().mainWindowController()->window()->window(),
                   QStringLiteral("commands-tmp-files-saved.png"));
}

// A changeset of two working-tree files, each edited in its own comparison:
// closing the window asks once for both, Save writes both files, the one
// shown and the one left before, and the window closes. git's copies of A
// are never edited, so none of them holds the window open; a waiting tool
// lets git return 0 once the window has closed.
struct DirDiffSaveCase
{
    // Becomes the end of the test's name, for which googletest allows letters, digits and
    // underscores.
    const char *name;
    // Follows the tool's path in git's configuration. $LOCAL and $REMOTE are left as they are here
    // and are filled in when git runs the tool.
    const char *toolArguments;
    // True for the case with -w: git then returns after the window has closed, so the test must
    // not wait for it earlier.
    bool toolWaits;
};

class TSApplicationChangesetSaveAllTest : public TSApplicationCommandsScreenTest,
                                          public testing::WithParamInterface<DirDiffSaveCase>
{
};

TEST_P(TSApplicationChangesetSaveAllTest, ClosingAChangesetWithTwoEditedFilesSavesBothAndCloses)
{
    TSChangesetDocument::registerDocumentClass();
    // Registering an empty class takes the registration back. The guard also does this when an
    // ASSERT leaves the test early, so later tests find the controller as it was.
    const auto unregister
        = qScopeGuard([this] { documents().registerDocumentClass(TSDocumentController::ChangesetDocumentType, {}); });
    // Put together, the waiting case configures the quoted tool path followed by -w "$LOCAL"
    // "$REMOTE"; the quotes keep paths with spaces in one piece.
    const TSGitDifftoolRepository repository(
        path(QStringLiteral("repo")), QStringLiteral("\"%1\" %2").arg(kTool, QLatin1String(GetParam().toolArguments)));
    repository.git({"init", "-q"});
    repository.write("a.txt", "one\ntwo\nthree\n");
    repository.write("b.txt", "alpha\nbeta\ngamma\n");
    repository.git({"add", "-A"});
    repository.git({"commit", "-q", "-m", "one"});
    // These changes are not committed, so difftool against HEAD compares the commit (A) with the
    // working tree (B). Each file differs in its second line.
    repository.write("a.txt", "one\n2\nthree\n");
    repository.write("b.txt", "alpha\nB\ngamma\n");
    // --dir-diff runs the tool once with two folders, not once for each file, and -y leaves out
    // git's question before it starts.
    QProcess *difftool = start(QStringLiteral("git"), {"difftool", "--dir-diff", "-y", "-t", "tessellarium", "HEAD"},
                               repository.environment, repository.path);
    // The returning tool has to let git go while the changeset is still open. For the waiting tool
    // this wait could not end.
    if (!GetParam().toolWaits) {
        ASSERT_TRUE(spinUntil([&] { return finished(difftool); }, 60000));
    }
    TSChangesetDocument *changeset = nullptr;
    ASSERT_TRUE(spinUntil(
        [&] {
            for (TSDocument *document : documents().documents()) {
                auto *candidate = qobject_cast<TSChangesetDocument *>(document);
                const auto model = candidate ? candidate->changesetModel() : nullptr;
                // The count alone could be right while the changeset is still loading, so its
                // status has to be Finished as well.
                if (model && model->countOfChangesetItems() == 2 && model->status() == TSChangesetModel::Finished
                    && candidate->windows().mainWindowController()
                    && candidate->windows().mainWindowController()->isWindowLoaded())
                    changeset = candidate;
            }
            return changeset != nullptr;
        },
        30000))
        << "no changeset of the two files";
    ASSERT_TRUE(
        spinUntil([&] { return changeset->windows().mainWindowController()->window()->window()->isVisible(); }, 20000));
    bringToFront(changeset);
    spinFor(500);

    // Each item in turn: its change taken from A into the working tree's side.
    const QList<TSChangesetItem::Pointer> items = changeset->changesetModel()->changesetItems();
    for (qsizetype index : {0, 1}) {
        // Adds the item's index to the message of any failure within this pass.
        SCOPED_TRACE(index);
        // The array controller takes untyped pointers. The cast keeps sharing ownership of the
        // item, so it does not outlive its object.
        changeset->changesetArrayController()->setSelectedObjects({std::static_pointer_cast<void>(items.at(index))});
        // The item's comparison replaces the last one's.
        spinFor(500);
        TSTextScopeViewController *scope = nullptr;
        ASSERT_TRUE(spinUntil(
            [&] {
                scope = dynamic_cast<TSTextScopeViewController *>(
                    changeset->windows().documentViewController()->activeScopeViewController());
                return scope && !scope->dataController().changeSelectionController().arrangedObjects().isEmpty();
            },
            20000));
        // Meta+H in A's pane takes A's side of the selected change into B.
        auto *blocks = qobject_cast<TSBlocksContainerViewController *>(scope->detailViewController());
        ASSERT_TRUE(blocks && blocks->textViewControllerA());
        VLTextView *pane = blocks->textViewControllerA()->textView();
        ASSERT_NE(pane, nullptr);
        pane->setFocus();
        spinUntil([pane] { return QApplication::focusWidget() == pane; });
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_J, Qt::MetaModifier);
        ASSERT_TRUE(spinUntil(
            [&] {
                return !scope->dataController()
                            .changeSelectionController()
                            .selectedObjects()
                            .value_or(QVariantList())
                            .isEmpty();
            },
            5000));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_H, Qt::MetaModifier);
        // One unsaved item after the first pass, two after the second. The second number shows
        // that selecting another item kept the first one's edit.
        ASSERT_TRUE(spinUntil([&] { return changeset->changesetItemsWithUnsavedChanges().size() == index + 1; }, 10000))
            << "the edit of the item left before was forgotten, or this one made none";
    }
    EXPECT_EQ(fileBytes(repository.path + "/a.txt"), "one\n2\nthree\n") << "nothing is written before the close";
    if (GetParam().toolWaits) {
        EXPECT_FALSE(finished(difftool)) << "git returned before the window closed";
    }

    QString alertTitle, alertText;
    // The lambda writes to the test's locals, so the prompt's texts are there once the flag is
    // true.
    const std::shared_ptr<bool> answered = answerNextPrompt(
        QStringLiteral("Save"), QStringLiteral("changeset-save-all.png"), [&](const QMessageBox &alert) {
            alertTitle = alert.windowTitle();
            alertText = alert.text();
        });
    // Closing may destroy the document. The QPointer then turns null, so the wait further down can
    // ask about it without touching a dead object.
    QPointer<TSChangesetDocument> closing(changeset);
    changeset->windows().mainWindowController()->window()->window()->close();
    ASSERT_TRUE(spinUntil([&] { return *answered; }, 10000)) << "closing the edited changeset asked nothing";
    EXPECT_TRUE(alertText.startsWith(QStringLiteral("Do you want to save the changes made to")))
        << qPrintable(alertText);
    EXPECT_TRUE(alertTitle.isEmpty()) << "the question is the alert's title too: " << qPrintable(alertTitle);
    // Taking A's side gives the working files the committed text again: "2" has become "two", and
    // "B" has become "beta" in the other file.
    EXPECT_EQ(fileBytes(repository.path + "/a.txt"), "one\ntwo\nthree\n");
    EXPECT_EQ(fileBytes(repository.path + "/b.txt"), "alpha\nbeta\ngamma\n");
    // Either outcome counts as closed: the object is gone, or it still exists but the controller
    // no longer lists it.
    EXPECT_TRUE(spinUntil([&] { return !closing || !documents().documents().contains(closing.data()); }, 10000))
        << "the saved changeset's window stayed open";
    // Save must end the matter, so a further alert, such as one about a failed write, would still
    // be visible here.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        auto *alert = qobject_cast<QMessageBox *>(widget);
        EXPECT_FALSE(alert && alert->isVisible()) << "an alert after Save: " << alert->text().toStdString();
    }
    // For the waiting tool this is the real check: git can go on only when the tool has returned,
    // which happens after the window has closed.
    ASSERT_TRUE(spinUntil([&] { return finished(difftool); }, 20000));
    EXPECT_EQ(difftool->exitCode(), 0) << difftool->readAllStandardError().constData();
    // What git copies back after a waiting tool leaves the saved files as they are.
    EXPECT_EQ(fileBytes(repository.path + "/a.txt"), "one\ntwo\nthree\n");
    EXPECT_EQ(fileBytes(repository.path + "/b.txt"), "alpha\nbeta\ngamma\n");
}

INSTANTIATE_TEST_SUITE_P(ToolReturningOrWaiting, TSApplicationChangesetSaveAllTest,
                         testing::Values(DirDiffSaveCase{"Returning", "\"$LOCAL\" \"$REMOTE\"", false},
                                         DirDiffSaveCase{"Waiting", "-w \"$LOCAL\" \"$REMOTE\"", true}),
                         [](const testing::TestParamInfo<DirDiffSaveCase> &info) { return info.param.name; });

// git difftool run from a shell that no desktop entry names: the changeset
// window's header names the shell and shows the Git logo, as for a terminal.
TEST_F(TSApplicationCommandsScreenTest, AShellRunChangesetNamesItsShellInTheHeader)
{
    TSChangesetDocument::registerDocumentClass();
    const auto unregister
        = qScopeGuard([this] { documents().registerDocumentClass(TSDocumentController::ChangesetDocumentType, {}); });
    const TSGitDifftoolRepository repository(path(QStringLiteral("repo")),
                                             QStringLiteral("\"%1\" \"$LOCAL\" \"$REMOTE\"").arg(kTool));
    repository.git({"init", "-q"});
    repository.write("a.txt", "one\n");
    repository.write("b.txt", "alpha\n");
    repository.git({"add", "-A"});
    repository.git({"commit", "-q", "-m", "one"});
    repository.write("a.txt", "two\n");
    repository.write("b.txt", "beta\n");
    // What a user types, read by bash from a script so that bash stays
    // git's parent; started in the background of a shell that exits at
    // once, so that it is no process of this application's (that would be
    // a git run of the application's own).
    const QString typed = path(QStringLiteral("typed.sh"));
    // The script writes git's exit code here, because git is started in the background and is no
    // child process the test could ask.
    const QString status = path(QStringLiteral("status"));
    writeFile(typed,
              QStringLiteral("git difftool --dir-diff -y -t tessellarium HEAD\necho $? > '%1'\n").arg(status).toUtf8());
    // The outer bash starts the inner one with & and ends. The inner bash reads the script, runs
    // git and stays its parent until the exit code is written.
    QProcess *launcher = start(QStringLiteral("/bin/bash"), {"-c", QStringLiteral("/bin/bash '%1' &").arg(typed)},
                               repository.environment, repository.path);
    // echo ends its output with the newline, so a file that ends with one is complete. The
    // "<missing>" of a file not yet there does not end that way.
    ASSERT_TRUE(spinUntil([&] { return finished(launcher) && fileBytes(status).endsWith('\n'); }, 60000));
    EXPECT_EQ(fileBytes(status), "0\n");
    TSChangesetDocument *changeset = nullptr;
    ASSERT_TRUE(spinUntil(
        [&] {
            for (TSDocument *document : documents().documents()) {
                auto *candidate = qobject_cast<TSChangesetDocument *>(document);
                const auto model = candidate ? candidate->changesetModel() : nullptr;
                if (model && model->countOfChangesetItems() == 2 && model->status() == TSChangesetModel::Finished
                    && candidate->windows().mainWindowController()
                    && candidate->windows().mainWindowController()->isWindowLoaded()
                    && candidate->windows().mainWindowController()->window()->window()->isVisible())
                    changeset = candidate;
            }
            return changeset != nullptr;
        },
        30000))
        << "no changeset window of the two files";
    auto *content = qobject_cast<TSChangesetDocumentViewController *>(changeset->windows().documentViewController());
    ASSERT_TRUE(content && content->sidebarViewController());
    const TSChangesetStatusViewController *header = content->sidebarViewController()->statusBarController();
    ASSERT_NE(header, nullptr);
    EXPECT_TRUE(spinUntil([&] { return header->statusTextField()->isVisible(); }, 10000));
    // The count comes from the changeset's two files, the name from the shell that runs the
    // script.
    EXPECT_EQ(header->statusTextField()->text(), QStringLiteral("2 Items via bash"));
    EXPECT_EQ(header->changesetSourceSymbol(), TSChangesetStatusViewController::GitLogoSymbol);
    EXPECT_FALSE(header->sourceImageView()->pixmap().isNull());
    // The header lies on the sidebar's blurred backdrop, which takes no clicks.
    const TSLBlurBackgroundView *backdrop = content->sidebarViewController()->topBackdropView();
    ASSERT_NE(backdrop, nullptr);
    EXPECT_TRUE(backdrop->isVisible());
    // A loaded machine may show the header before the sidebar's layout has
    // placed it.
    const auto headerCentre
        = [&] { return header->statusTextField()->mapToGlobal(header->statusTextField()->rect().center()); };
    EXPECT_TRUE(spinUntil([&] { return backdrop->rect().contains(backdrop->mapFromGlobal(headerCentre())); }, 10000));
    // widgetAt() names the widget a click at that point would reach. The backdrop lies there too,
    // as just checked, but must not be the one.
    EXPECT_NE(QApplication::widgetAt(headerCentre()), backdrop);
    saveScreenshot(changeset->windows().mainWindowController()->window()->window(),
                   QStringLiteral("changeset-shell-caller.png"));
}

// An edited comparison asks before its window closes: Cancel keeps it with
// its edits, Save writes the edited side in its own form (Latin-1, CRLF,
// its mode), Don't Save lets the edits go.
TEST_F(TSApplicationCommandsScreenTest, AnEditedComparisonAsksBeforeItCloses)
{
    // Under /tmp, where users keep scratch files: written in place like any other.
    QTemporaryDir folder(QStringLiteral("/tmp/edited-comparison-XXXXXX"));
    ASSERT_TRUE(folder.isValid());
    // The byte E9 is é in Latin-1 and not valid UTF-8 in this place, and the lines end in CRLF. A
    // save that re-encoded the text or changed its line ends would therefore show in the bytes.
    const QByteArray left = "caf\xE9\r\ntwo\r\n";
    const QByteArray right = "caf\xE9\r\n2\r\n";
    const QString leftPath = folder.filePath(QStringLiteral("left.txt"));
    const QString rightPath = folder.filePath(QStringLiteral("right.txt"));
    writeFile(leftPath, left);
    writeFile(rightPath, right);
    // Read and write for the owner, read for the group, nothing for others (0640). A file written
    // anew with the usual default mode would most likely differ from this.
    const QFileDevice::Permissions mode = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
    QFile::setPermissions(rightPath, mode);
    const QByteArray mimeBefore = mimeOfFile(rightPath);

    TSDocument *comparison = openPairAndEditB(leftPath, rightPath);
    ASSERT_NE(comparison, nullptr);
    ASSERT_TRUE(comparison->isDocumentEdited());
    QWidget *window = comparison->windows().mainWindowController()->window()->window();

    const std::shared_ptr<bool> cancelled
        = answerNextPrompt(QStringLiteral("Cancel"), QStringLiteral("commands-close-prompt.png"));
    window->close();
    ASSERT_TRUE(spinUntil([&] { return *cancelled; }, 20000));
    // Leaves time for a window that closes in spite of Cancel to disappear from the list.
    spinFor(500);
    ASSERT_TRUE(documents().documents().contains(comparison));
    EXPECT_TRUE(comparison->isDocumentEdited());
    EXPECT_EQ(fileBytes(rightPath), right);

    // The returned flag is not needed here: the document's disappearance shows that the prompt was
    // answered. The poll stays alive without it.
    answerNextPrompt(QStringLiteral("Save"));
    comparison->windows().mainWindowController()->window()->window()->close();
    ASSERT_TRUE(spinUntil([&] { return !documents().documents().contains(comparison); }, 20000));
    // B now has A's bytes exactly, é as the single byte E9 and CRLF included.
    EXPECT_EQ(fileBytes(rightPath), left);
    EXPECT_EQ(mimeOfFile(rightPath), mimeBefore);
    // On top of the owner's and group's rights, QFile::permissions() reports those of the current
    // user. These bits are masked out because the expected mode does not contain them.
    EXPECT_EQ(QFile::permissions(rightPath) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser),
              mode);
    EXPECT_EQ(fileBytes(leftPath), left);

    // The save made both files equal. B gets its old text back so that there is a change to copy
    // again.
    writeFile(rightPath, right);
    comparison = openPairAndEditB(leftPath, rightPath);
    ASSERT_NE(comparison, nullptr);
    answerNextPrompt(QStringLiteral("Don’t Save"));
    comparison->windows().mainWindowController()->window()->window()->close();
    ASSERT_TRUE(spinUntil([&] { return !documents().documents().contains(comparison); }, 20000));
    EXPECT_EQ(fileBytes(rightPath), right);
}

// Side A in a folder the user may not write: the save shows the error naming
// A, B is not written, both keep their edits. File permissions do not stop
// the administrator, so as root the case runs again as an unprivileged user.
TEST_F(TSApplicationCommandsScreenTest, ASaveIntoAFolderWithoutWriteAccessShowsTheErrorAndLosesNothing)
{
    if (TSRerunsAsUnprivilegedUser())
        return;
    // Under /tmp, where users keep scratch files: they are written in place like any other.
    QTemporaryDir folder(QStringLiteral("/tmp/unwritable-comparison-XXXXXX"));
    ASSERT_TRUE(folder.isValid());
    const QString lockedFolder = folder.filePath(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkpath(lockedFolder));
    const QString leftPath = lockedFolder + QStringLiteral("/left.txt");
    const QString rightPath = folder.filePath(QStringLiteral("right.txt"));
    writeFile(leftPath, "one\ntwo\nthree\nfour\n");
    writeFile(rightPath, "one\n2\nthree\n4\n");
    // The folder can still be entered and read, so A opens normally, but no entry can be created,
    // replaced or removed in it.
    ASSERT_TRUE(QFile::setPermissions(lockedFolder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    // The guard is declared after the temporary folder and therefore runs before that folder is
    // removed, which needs write access to the locked one.
    const auto unlock = qScopeGuard([&] {
        QFile::setPermissions(lockedFolder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    });

    delegate.openURLs({QUrl::fromLocalFile(leftPath), QUrl::fromLocalFile(rightPath)});
    TSDocument *comparison = shownDocumentWith(2);
    ASSERT_NE(comparison, nullptr);
    bringToFront(comparison);
    // A's second line becomes "2" and B's fourth line "four", so the save has something to write
    // for both sides.
    ASSERT_TRUE(copyChanges(comparison, {IntoA, IntoB}));

    QString shownText;
    // The alert's first button is pressed whatever its title, so this does not go through
    // answerNextPrompt(). The text is kept before the click, and an alert without buttons is left
    // for the next tick.
    const std::shared_ptr<bool> acknowledged = onNextShown<QMessageBox>([&shownText](QMessageBox *alert) {
        shownText = alert->text();
        photographScreen(QStringLiteral("commands-unwritable-folder-error.png"));
        if (alert->buttons().isEmpty())
            return false;
        alert->buttons().constFirst()->click();
        return true;
    });
    // Empty means that the save has not reported back. A plain bool could not tell that from a
    // save that reported failure.
    std::optional<bool> saved;
    comparison->saveDocument([&](bool done) { saved = done; });
    // The callback and the alert are awaited together, so the checks below do not depend on which
    // of them comes first.
    ASSERT_TRUE(spinUntil([&] { return *acknowledged && saved.has_value(); }, 20000));
    EXPECT_FALSE(*saved);
    EXPECT_EQ(shownText, QStringLiteral("The file “left.txt” couldn’t be saved."));
    EXPECT_EQ(fileBytes(leftPath), "one\ntwo\nthree\nfour\n");
    EXPECT_EQ(fileBytes(rightPath), "one\n2\nthree\n4\n") << "B is not tried after A failed";
    TSFileArrayController *files = comparison->windows().activeFileArrayController();
    ASSERT_NE(files, nullptr);
    // A failed save must not mark either side as saved, or closing the window would drop the edits
    // without asking.
    EXPECT_TRUE(files->selectionA()->hasUnsavedChanges());
    EXPECT_TRUE(files->selectionB()->hasUnsavedChanges());
    EXPECT_TRUE(comparison->isDocumentEdited());

    // Tidies up: the document still has its edits, so the window would otherwise wait with its
    // prompt.
    answerNextPrompt(QStringLiteral("Don’t Save"));
    comparison->windows().mainWindowController()->window()->window()->close();
    spinUntil([&] { return !documents().documents().contains(comparison); }, 20000);
}

// Share's own menu on real files: the patch on the clipboard and the saved
// patch file are the same, and patch -p1 makes B of A with it; Mail hands
// the subject, the message and the page to the desktop's mail program.
TEST_F(TSApplicationCommandsScreenTest, TheSharedPatchMakesBOfAAndMailReachesTheMailProgram)
{
    QTemporaryDir folder(QDir::current().filePath(QStringLiteral("shared-comparison-XXXXXX")));
    ASSERT_TRUE(folder.isValid());
    const QByteArray textA = "one\ntwo\nthree\nfour\nfive\nsix\n";
    // B replaces the second line and adds a seventh, so the patch has to carry a replacement and
    // an addition at the end of the file.
    const QByteArray textB = "one\n2\nthree\nfour\nfive\nsix\nseven\n";
    for (const char *subfolder : {"a", "b", "bin", "work"})
        ASSERT_TRUE(QDir(folder.path()).mkpath(QLatin1String(subfolder)));
    writeFile(folder.filePath(QStringLiteral("a/notes.txt")), textA);
    writeFile(folder.filePath(QStringLiteral("b/notes.txt")), textB);
    // The mail program's stand-in records its arguments, one to a line.
    const QString mailRecord = folder.filePath(QStringLiteral("mail-arguments"));
    writeFile(folder.filePath(QStringLiteral("bin/xdg-email")),
              QStringLiteral("#!/bin/sh\nfor each in \"$@\"; do printf '%s\\n' \"$each\" >> '%1'; done\n")
                  .arg(mailRecord)
                  .toUtf8());
    QFile::setPermissions(folder.filePath(QStringLiteral("bin/xdg-email")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QByteArray formerPath = qgetenv("PATH");
    // The folder with the script goes to the front of PATH, so its xdg-email is found before the
    // desktop's own. Programs started by this process get the changed PATH, hence the guard below.
    qputenv("PATH", folder.filePath(QStringLiteral("bin")).toUtf8() + ':' + formerPath);
    const auto restorePath = qScopeGuard([&] { qputenv("PATH", formerPath); });
    // A comparison ignoring whitespace (the default) offers no patch: its changes are not the files' own.
    PLUserDefaults &defaults = PLUserDefaults::standardUserDefaults();
    // Set before the comparison is opened, so that it is computed with this setting from the
    // start.
    defaults.setObject(false, QStringLiteral("TSIgnoreWhitespaceUserDefaultsKey"));
    const auto restoreWhitespace
        = qScopeGuard([&] { defaults.removeObjectForKey(QStringLiteral("TSIgnoreWhitespaceUserDefaultsKey")); });

    delegate.openURLs({QUrl::fromLocalFile(folder.filePath(QStringLiteral("a/notes.txt"))),
                       QUrl::fromLocalFile(folder.filePath(QStringLiteral("b/notes.txt")))});
    TSDocument *comparison = shownDocumentWith(2);
    ASSERT_NE(comparison, nullptr);
    bringToFront(comparison);
    // Sharing is possible only after the comparison has got far enough, so the actions are asked
    // for after this wait.
    ASSERT_TRUE(spinUntil([&] { return TSDocumentSharing::documentCanBeShared(*comparison); }, 20000));
    QMenu menu;
    QStringList titles;
    QHash<QString, QAction *> actions;
    for (QAction *action : comparison->commands().documentSharing().sharingActions(&menu)) {
        titles << action->text();
        actions.insert(action->text(), action);
    }
    // Compares titles and order at once. A comparison that offers no patch would lack the first
    // two entries and fail here.
    ASSERT_EQ(titles,
              (QStringList{TSDocumentSharing::SavePatchFileTitle, TSDocumentSharing::CopyPatchTitle,
                           TSDocumentSharing::ExportAsHTMLTitle, TSDocumentSharing::ExportAsPDFTitle,
                           TSDocumentSharing::MailTitle}));

    // Cleared so that the wait below cannot be satisfied by older text.
    QGuiApplication::clipboard()->clear();
    actions.value(TSDocumentSharing::CopyPatchTitle)->trigger();
    ASSERT_TRUE(
        spinUntil([] { return QGuiApplication::clipboard()->text().startsWith(QStringLiteral("--- ")); }, 20000))
        << "no patch on the clipboard: \"" << QGuiApplication::clipboard()->text().toStdString() << '"';
    const QByteArray copied = QGuiApplication::clipboard()->text().toUtf8();
    // The working copy starts as A, and the patch has to turn it into B byte for byte.
    writeFile(folder.filePath(QStringLiteral("work/notes.txt")), textA);
    QByteArray output;
    EXPECT_EQ(runPatch(folder.filePath(QStringLiteral("work")), copied, &output), 0) << output.constData();
    EXPECT_EQ(fileBytes(folder.filePath(QStringLiteral("work/notes.txt"))), textB);

    // Set up before the action is triggered, so the panel finds its answer even if the action does
    // not return until it closes.
    const std::shared_ptr<bool> saved = chooseInNextFilePanel(folder.path(), QStringLiteral("notes.patch"));
    actions.value(TSDocumentSharing::SavePatchFileTitle)->trigger();
    // The panel being answered does not yet mean that the file is written. A new QFileInfo at each
    // pass reads the current size.
    ASSERT_TRUE(spinUntil(
        [&] { return *saved && QFileInfo(folder.filePath(QStringLiteral("notes.patch"))).size() > 0; }, 20000));
    EXPECT_EQ(fileBytes(folder.filePath(QStringLiteral("notes.patch"))), copied);

    actions.value(TSDocumentSharing::MailTitle)->trigger();
    // The script appends one argument after the other, so the record can be read while it is still
    // growing. The pause below lets the rest arrive.
    ASSERT_TRUE(spinUntil([&] { return fileBytes(mailRecord).contains("--body"); }, 20000))
        << "the mail program never ran";
    spinFor(300);
    const QStringList mailArguments = QString::fromUtf8(fileBytes(mailRecord)).split(u'\n');
    // Subject, body and attachment, each with its value, make at least six lines; a message of
    // several lines gives more.
    ASSERT_GE(mailArguments.size(), 6);
    EXPECT_EQ(mailArguments.at(0), QStringLiteral("--subject"));
    EXPECT_EQ(mailArguments.at(1), comparison->commands().documentSharing().sharingMessageSubject());
    EXPECT_TRUE(mailArguments.at(1).startsWith(QStringLiteral("File Comparison: ")))
        << mailArguments.at(1).toStdString();
    // The attachment is found by its option and not by position, because the message may take up
    // any number of lines before it.
    const qsizetype attach = mailArguments.indexOf(QStringLiteral("--attach"));
    ASSERT_GE(attach, 0);
    const QString page = mailArguments.value(attach + 1);
    EXPECT_EQ(QUrl::fromLocalFile(page), comparison->commands().documentSharing().exportedFileURL());
    EXPECT_TRUE(page.endsWith(QStringLiteral(".html")));
    EXPECT_TRUE(fileBytes(page).contains("notes.txt")) << "the attached page is not the comparison's";
}

// Print… cancelled changes nothing; Save as PDF… writes the comparison's text into the file chosen;
// a finished print stores its font size for the next.
TEST_F(TSApplicationCommandsScreenTest, ACancelledPrintChangesNothingAndSaveAsPDFWritesTheComparison)
{
    QTemporaryDir folder(QDir::current().filePath(QStringLiteral("printed-comparison-XXXXXX")));
    ASSERT_TRUE(folder.isValid());
    // Only the first line differs, which gives three distinct lines to look for in the PDF: one of
    // each side and one they share.
    writeFile(folder.filePath(QStringLiteral("left.txt")), "alpha line\nshared line\n");
    writeFile(folder.filePath(QStringLiteral("right.txt")), "bravo line\nshared line\n");
    // A stored size unlike the registered 8, so that an unwanted write-back shows.
    PLUserDefaults &defaults = PLUserDefaults::standardUserDefaults();
    defaults.setObject(qint64(13), QStringLiteral("PrintFontSize"));
    const auto restoreSize = qScopeGuard([&] { defaults.removeObjectForKey(QStringLiteral("PrintFontSize")); });
    delegate.openURLs({QUrl::fromLocalFile(folder.filePath(QStringLiteral("left.txt"))),
                       QUrl::fromLocalFile(folder.filePath(QStringLiteral("right.txt")))});
    TSDocument *comparison = shownDocumentWith(2);
    ASSERT_NE(comparison, nullptr);
    bringToFront(comparison);
    ASSERT_TRUE(spinUntil([&] { return comparison->commands().documentCanBePrinted(); }, 20000));

    // The size is changed in the options tab, then the dialog is cancelled.
    int offeredSize = 0;
    // The offered size stays 0 if the dialog has no spin box, and the check against 13 then fails.
    // The new value is entered before the dialog is rejected, so a wrong write-back would store
    // 21.
    const std::shared_ptr<bool> cancelled = onNextShown<QPrintDialog>([&offeredSize](QPrintDialog *dialog) {
        auto *size = dialog->findChild<QSpinBox *>();
        if (size) {
            offeredSize = size->value();
            size->setValue(21);
        }
        photographScreen(QStringLiteral("commands-print-dialog.png"));
        dialog->reject();
        return true;
    });
    // The print dialog can hold its caller until it closes. Started from the event loop, the call
    // leaves the test free to reach the wait below.
    QTimer::singleShot(0, comparison, [comparison] { comparison->commands().printDocument(nullptr); });
    ASSERT_TRUE(spinUntil([&] { return *cancelled; }, 20000)) << "no print dialog";
    spinFor(300);
    EXPECT_EQ(offeredSize, 13) << "the dialog does not offer the stored size";
    EXPECT_EQ(defaults.objectForKey(QStringLiteral("PrintFontSize")).toLongLong(), 13)
        << "a cancelled print stored its options";
    EXPECT_TRUE(QDir(folder.path()).entryList({QStringLiteral("*.pdf")}).isEmpty());

    const QString pdf = folder.filePath(QStringLiteral("printed.pdf"));
    QString proposed;
    const std::shared_ptr<bool> chosen = onNextShown<QFileDialog>([&proposed, &folder](QFileDialog *panel) {
        // The proposal has to be read first, because chooseInPanel() replaces it with another
        // name.
        proposed = QFileInfo(panel->selectedFiles().value(0)).fileName();
        return chooseInPanel(panel, folder.path(), QStringLiteral("printed.pdf"));
    });
    comparison->commands().saveDocumentToPDF(nullptr);
    ASSERT_TRUE(spinUntil([&] { return *chosen && QFileInfo(pdf).size() > 0; }, 20000)) << "no PDF written";
    // The proposed name joins the sides with a dash, not the title's " | ".
    EXPECT_TRUE(proposed.startsWith(QStringLiteral("left.txt – right.txt"))) << proposed.toStdString();
    EXPECT_TRUE(proposed.endsWith(QStringLiteral(".pdf"))) << proposed.toStdString();
    spinFor(300);
    QProcess reader;
    // The final "-" sends the text to standard output, and -layout keeps the arrangement of the
    // page, with the two sides next to each other.
    reader.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(reader.waitForFinished(20000));
    const QString text = QString::fromUtf8(reader.readAllStandardOutput());
    for (const char *line : {"alpha line", "bravo line", "shared line"})
        EXPECT_TRUE(text.contains(QLatin1String(line))) << line << " missing from:\n" << text.toStdString();
    // Neither the cancelled 21 nor anything from the PDF export may have replaced the stored 13.
    EXPECT_EQ(defaults.objectForKey(QStringLiteral("PrintFontSize")).toLongLong(), 13)
        << "the PDF took the cancelled size";

    // A print finished with another size makes it the next print's.
    const QString printed = folder.filePath(QStringLiteral("print-to-file.pdf"));
    const std::shared_ptr<bool> printedWith11 = onNextShown<QPrintDialog>([&printed](QPrintDialog *dialog) {
        auto *size = dialog->findChild<QSpinBox *>();
        QLineEdit *output = nullptr;
        // The field for the output file is recognised by the .pdf at the end of its text, since
        // the dialog has several line edits.
        for (QLineEdit *field : dialog->findChildren<QLineEdit *>())
            if (field->text().endsWith(QStringLiteral(".pdf")))
                output = field;
        // Without these fields the dialog is closed and still counts as handled. The wait below
        // then fails for lack of a file, and no modal dialog is left holding the test.
        if (!size || !output) {
            dialog->reject();
            return true;
        }
        size->setValue(11);
        output->setText(printed);
        dialog->accept();
        return true;
    });
    QTimer::singleShot(0, comparison, [comparison] { comparison->commands().printDocument(nullptr); });
    ASSERT_TRUE(spinUntil([&] { return *printedWith11 && QFileInfo(printed).size() > 0; }, 20000))
        << "nothing printed to the file";
    // Completes the rule from above: 21 was cancelled and not stored, 11 was printed with and is.
    EXPECT_EQ(defaults.objectForKey(QStringLiteral("PrintFontSize")).toLongLong(), 11);
}

// A side renamed with mv after a save: the next save names the new name and,
// once allowed, writes the file under it.
TEST_F(TSApplicationCommandsScreenTest, ASaveAfterARenameWithMvAsksAndWritesTheNewName)
{
    QTemporaryDir folder(QStringLiteral("/tmp/renamed-comparison-XXXXXX"));
    ASSERT_TRUE(folder.isValid());
    const QString leftPath = folder.filePath(QStringLiteral("left.txt"));
    const QString rightPath = folder.filePath(QStringLiteral("right.txt"));
    const QString renamedPath = folder.filePath(QStringLiteral("renamed.txt"));
    writeFile(leftPath, "one\ntwo\nthree\nfour\n");
    writeFile(rightPath, "one\n2\nthree\n4\n");
    delegate.openURLs({QUrl::fromLocalFile(leftPath), QUrl::fromLocalFile(rightPath)});
    TSDocument *comparison = shownDocumentWith(2);
    ASSERT_NE(comparison, nullptr);
    bringToFront(comparison);
    ASSERT_TRUE(copyFirstChangeToB(comparison));
    bool saved = false;
    comparison->saveDocument([&](bool done) { saved = done; });
    ASSERT_TRUE(spinUntil([&] { return saved; }, 20000));
    // The "4" is still there, so just one change was copied and the other remains for the second
    // save.
    EXPECT_EQ(fileBytes(rightPath), "one\ntwo\nthree\n4\n");

    // Changes to a file just saved are taken for the save's own for a moment: the user renames it later.
    spinFor(int(PLFileSystemWatcher::OwnWriteWindowMilliseconds) + 500);
    ASSERT_EQ(QProcess::execute(QStringLiteral("mv"), {rightPath, renamedPath}), 0);
    // The resource is held here while its file is moved. The wait below shows that the same
    // resource follows the file to its new name.
    const std::shared_ptr<TSResource> sideB
        = comparison->windows().activeFileArrayController()->selectionB()->resource();
    ASSERT_TRUE(spinUntil([&] { return sideB->dataURL().toLocalFile() == renamedPath; }, 20000))
        << "B still at " << sideB->dataURL().toLocalFile().toStdString();
    ASSERT_TRUE(copyFirstChangeToB(comparison));

    // The old name comes first and the new one second, each in the curly quotes that the prompt
    // uses.
    const QString expected
        = TSDocument::OneRenamedMessageFormat.arg(QStringLiteral("“right.txt”"), QStringLiteral("“renamed.txt”"));
    QString asked;
    // A timer of its own records the prompt's text, so that the failure message can tell what was
    // asked even when no button had the expected title.
    auto *watch = new QTimer(comparison);
    QObject::connect(watch, &QTimer::timeout, watch, [&asked, watch] {
        for (QWidget *widget : QApplication::allWidgets())
            if (auto *prompt = qobject_cast<QMessageBox *>(widget); prompt && prompt->isVisible()) {
                asked = prompt->text();
                watch->stop();
            }
    });
    watch->start(100);
    const std::shared_ptr<bool> allowed
        = answerNextPrompt(QStringLiteral("Save"), QStringLiteral("commands-rename-prompt.png"));
    // Still true from the first save, and the wait below would otherwise be half met already.
    saved = false;
    comparison->saveDocument([&](bool done) { saved = done; });
    ASSERT_TRUE(spinUntil([&] { return *allowed && saved; }, 20000)) << "asked: " << asked.toStdString();
    EXPECT_EQ(asked, expected);
    EXPECT_EQ(fileBytes(renamedPath), "one\ntwo\nthree\nfour\n");
    // The text must go to the new name alone; a save to the remembered path would have brought the
    // old file back.
    EXPECT_FALSE(QFileInfo::exists(rightPath));
    answerNextPrompt(QStringLiteral("Don’t Save"));
    comparison->windows().mainWindowController()->window()->window()->close();
    spinUntil([&] { return !documents().documents().contains(comparison); }, 20000);
}

// A changeset from git difftool that takes more than 5 s and finishes while
// the user works in another window is announced once on the desktop; the
// announcement's default action brings the changeset's window forward.
TEST_F(TSApplicationCommandsScreenTest, ALongChangesetFinishingBehindAnotherWindowIsAnnouncedOnce)
{
    TSTestNotificationServer &server = *notificationServer;
    // The server is shared by the whole suite, so announcements of earlier tests are dropped
    // before counting.
    server.notifications.clear();
    TSChangesetDocument::registerDocumentClass();
    const auto unregister
        = qScopeGuard([this] { documents().registerDocumentClass(TSDocumentController::ChangesetDocumentType, {}); });
    // The tool pauses before each of the three files: the first to the last takes about 7 s.
    const QString slowTool = path(QStringLiteral("slow-tool"));
    // Two pauses lie between the first file's tool and the third's: 2 × 3.5 s = 7 s, above the 5 s
    // limit. exec puts the tool in the shell's place, so git deals with the tool's own process and
    // exit code.
    writeFile(slowTool, QStringLiteral("#!/bin/sh\nsleep 3.5\nexec \"%1\" \"$@\"\n").arg(kTool).toUtf8());
    QFile::setPermissions(slowTool, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Without --dir-diff git runs the tool once for each file. --partial-changeset passes each
    // run's pair as part of a changeset, $MERGED names the file within the repository, and "--"
    // separates the options from the two paths.
    const TSGitDifftoolRepository repository(
        folder.path(),
        QStringLiteral("\"%1\" --partial-changeset --relative-path \"$MERGED\" -- \"$LOCAL\" \"$REMOTE\"")
            .arg(slowTool));
    repository.git({"init", "-q"});
    for (const char *name : {"a.txt", "b.txt", "c.txt"})
        repository.write(QLatin1String(name), "one\n");
    repository.git({"add", "-A"});
    repository.git({"commit", "-q", "-m", "one"});
    for (const char *name : {"a.txt", "b.txt", "c.txt"})
        repository.write(QLatin1String(name), "two\n");
    // Both versions are committed, so the run below compares two commits and not the working tree.
    repository.git({"commit", "-q", "-am", "two"});

    // The user's other window, kept in front while the changeset loads.
    QWidget other;
    other.setWindowTitle(QStringLiteral("Another window"));
    other.resize(400, 300);
    other.show();
    QTimer keepInFront;
    // The changeset's window may take the front when it opens. Every 100 ms the other window is
    // made active again if it is not, which keeps the user's attention elsewhere until the
    // changeset has finished.
    QObject::connect(&keepInFront, &QTimer::timeout, &other, [&other] {
        if (QApplication::activeWindow() != &other) {
            other.raise();
            other.activateWindow();
            QApplication::setActiveWindow(&other);
        }
    });
    keepInFront.start(100);
    QProcess *difftool = start(QStringLiteral("git"), {"difftool", "-y", "-t", "tessellarium", "HEAD~1", "HEAD"},
                               repository.environment, repository.path);
    TSChangesetDocument *changeset = nullptr;
    ASSERT_TRUE(spinUntil(
        [&] {
            const QList<TSDocument *> open = documents().documents();
            // The three runs of the tool must end up in one document. While there are none or
            // several, the pointer is null and the wait goes on.
            changeset = open.size() == 1 ? qobject_cast<TSChangesetDocument *>(open.first()) : nullptr;
            const auto model = changeset ? changeset->changesetModel() : nullptr;
            return model && model->countOfChangesetItems() == 3 && model->status() == TSChangesetModel::Finished;
        },
        60000))
        << "git difftool: " << difftool->readAllStandardError().constData();
    // Must stop before the announcement's action is tried, or the timer would take the front back
    // from the changeset's window.
    keepInFront.stop();
    EXPECT_EQ(QApplication::activeWindow(), &other);

    ASSERT_TRUE(spinUntil([&] { return !server.notifications.isEmpty(); }, 10000)) << "nothing announced";
    // Time for a second announcement to arrive before the count is checked.
    spinFor(1000);
    ASSERT_EQ(server.notifications.size(), 1);
    EXPECT_EQ(server.notifications.first().summary, QStringLiteral("Changeset Complete"));
    EXPECT_TRUE(server.notifications.first().body.startsWith(QStringLiteral("3 Items")))
        << server.notifications.first().body.toStdString();
    EXPECT_EQ(server.notifications.first().hints.value(TSLUserNotificationCenter::ThreadIdentifierHint).toString(),
              QStringLiteral("app.tessellarium.UserNotification.Changeset"));
    // The announcement is registered under the changeset's own identifier, which is how it is
    // found again below.
    const QString identifier = changeset->changesetModel()->UUID();
    ASSERT_FALSE(identifier.isEmpty());
    TSLUserNotificationCenter &center = TSLUserNotificationCenter::defaultUserNotificationCenter();
    // The server gives an announcement its number in its reply, so the entry can exist for a
    // moment with 0. The action needs the real number.
    ASSERT_TRUE(spinUntil([&] {
        const auto entry = center.registry().entry(identifier);
        return entry && entry->serverID != 0;
    }));
    QGuiApplication::primaryScreen()->grabWindow(0).save(
        screenshotPath(QStringLiteral("commands-changeset-announced.png")));
    // "default" is the key that desktop notifications use for a click on the announcement itself,
    // as opposed to one of its buttons.
    server.emitActionInvoked(center.registry().entry(identifier)->serverID, QStringLiteral("default"));
    QWidget *changesetWindow = changeset->windows().mainWindowController()->window()->window();
    EXPECT_TRUE(spinUntil([&] { return QApplication::activeWindow() == changesetWindow; }, 10000))
        << "the announcement's action left the changeset behind";
    QGuiApplication::primaryScreen()->grabWindow(0).save(
        screenshotPath(QStringLiteral("commands-changeset-raised.png")));
    // The notification centre is shared by the process, so the announcement is withdrawn before
    // the next test.
    center.removeAllDeliveredNotifications();
    // These waits only tidy up and their results are not checked: git finishes first, then the
    // window closes and its document goes.
    spinUntil([&] { return finished(difftool); }, 20000);
    changesetWindow->close();
    spinUntil([&] { return documents().documents().isEmpty(); }, 10000);
}

} // namespace
