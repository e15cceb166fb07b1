// Commands reach the comparison of the tab they are given in: with one
// comparison in its own window and with two comparisons as tabs of one
// window, each tab steps its changes with Meta+J/K in a pane, copies a change
// with the pane's menu, saves with Ctrl+S through the main menu and swaps its
// sides with the path bar's button, all as key presses and clicks on the
// shipped window. Close Window and the window manager's close ask about each
// edited tab in turn, the tab keys and the Window menu switch tabs, Save As
// onto the other side's file shows that file's new text on both sides, and
// Find steps to the other side's result when the focused side has none, and
// two old binary Word documents compare by their text. Screenshots go to $TS_SCREENSHOT_DIR.
#include "TSRunningApplicationTestSupport.h"
#include "TextScopeScreenSupport.h"

#include "TSFile.h"
#include "TSFileArrayController.h"
#include "TSLCurrentEventModifiers.h"
#include "TSLMainWindowTitleResolver.h"
#include "TSLPathComponentView.h"
#include "TSLPathView.h"
#include "TSLSinglePathViewController.h"
#include "TSMainMenu.h"
#include "TSMainWindow.h"
#include "TSMainWindowController.h"
#include "TSMainWindowTabGroup.h"
#include "TSPathBarView.h"
#include "TSResource.h"
#include "TSText2UpTextViewController.h"
#include "TSTextSearchController.h"
#include "TSTextSearchField.h"
#include "TSTextSearchViewController.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <optional>

namespace {

// Two changes, on the second and the fifth line.
constexpr const char *TextA = "one\ntwo\nthree\nfour\nfive\n";
constexpr const char *TextB = "one\n2\nthree\nfour\n5\n";
// A once B's first change was copied to it.
constexpr const char *SavedA = "one\n2\nthree\nfour\nfive\n";

class TSDocumentTabCommandsScreenTest : public TSRunningApplicationFixture<RecordingApplicationController>,
                                        public ::testing::WithParamInterface<int>
{
protected:
    void SetUp() override
    {
        TSRunningApplicationFixture::SetUp();
        // The user's own files, in the shared temporary folder where people keep scratch files.
        ASSERT_TRUE(userFolder.isValid());
    }
    QString path(const QString &name) const { return userFolder.filePath(name); }

    TSDocument *openPair(const QString &a, const QString &b, const QByteArray &textA = TextA,
                         const QByteArray &textB = TextB)
    {
        writeFile(path(a), textA);
        writeFile(path(b), textB);
        const QList<TSDocument *> before = documents().documents();
        delegate.processOpenFileURLs({QUrl::fromLocalFile(path(a)), QUrl::fromLocalFile(path(b))}, false);
        TSDocument *opened = nullptr;
        spinUntil(
            [&] {
                for (TSDocument *document : documents().documents()) {
                    if (!before.contains(document) && shownComparison(document).scope && documentWindow(document)
                        && documentWindow(document)->isVisible()
                        && !shownComparison(document)
                                .scope->dataController()
                                .changeSelectionController()
                                .arrangedObjects()
                                .isEmpty())
                        opened = document;
                }
                return opened != nullptr;
            },
            20000);
        if (!opened) {
            for (TSDocument *document : documents().documents()) {
                const ShownComparison shown = shownComparison(document);
                ADD_FAILURE()
                    << "open: " << resourceNames(document).join(u',').toStdString() << " scope "
                    << (shown.scope != nullptr) << " window "
                    << (documentWindow(document) && documentWindow(document)->isVisible()) << " changes "
                    << (shown.scope ? shown.scope->dataController().changeSelectionController().arrangedObjects().size()
                                    : -1);
            }
        }
        return opened;
    }
    static QByteArray fileBytes(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    // Clicks the document's tab when its window is one of several tabs, then
    // activates the window that shows it.
    static void bringTabToFront(TSDocument *document)
    {
        TSMainWindow *window = document->windows().mainWindowController()->mainWindow();
        if (TSMainWindowTabGroup *group = window->tabGroup()) {
            QTabBar *tabs = group->tabBar();
            QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(group->windows().indexOf(window)).center());
            ASSERT_TRUE(spinUntil([&] { return group->selectedWindow() == window; }));
        }
        QWidget *topLevel = window->window();
        topLevel->raise();
        topLevel->activateWindow();
        ASSERT_TRUE(spinUntil([&] { return QApplication::activeWindow() == topLevel; }));
        ASSERT_TRUE(spinUntil([&] { return TSMainMenu::keyWindow() == window; }));
    }
    static QToolButton *swapButton(TSDocument *document)
    {
        for (auto *button : document->windows().mainWindowController()->mainWindow()->findChildren<QToolButton *>()) {
            if (button->accessibleName() == QStringLiteral("Swap A and B") && button->isVisible())
                return button;
        }
        return nullptr;
    }

    // Copies a change from one side to the other with the menu of the pane
    // that shows the source side ("Copy B to A" or "Copy A to B"), as a right
    // click does; the other pane then reads expected.
    static void copyChange(TSDocument *document, qsizetype index, bool toA, const char *expected)
    {
        const ShownComparison shown = shownComparison(document);
        TSArrayController &changes = shown.scope->dataController().changeSelectionController();
        ASSERT_LT(index, changes.arrangedObjects().size());
        const auto change = changes.arrangedObjects().at(index).value<TSTextLayoutMarkerPair::Pointer>();
        auto *source = toA ? shown.layout->textViewControllerB() : shown.layout->textViewControllerA();
        VLTextView *sourcePane = toA ? shown.paneB() : shown.paneA();
        VLTextView *targetPane = toA ? shown.paneA() : shown.paneB();
        const QPoint inChange
            = (source->lineFragmentRectUnionForLayoutMarker(toA ? change->markerB() : change->markerA()).center()
               - sourcePane->visibleRect().topLeft())
                  .toPoint();
        const QString item = toA ? QStringLiteral("Copy B to A") : QStringLiteral("Copy A to B");
        bool chosen = false;
        chooseFromContextMenu(item, &chosen);
        QTest::mousePress(sourcePane, Qt::RightButton, Qt::NoModifier, inChange);
        QContextMenuEvent request(QContextMenuEvent::Mouse, inChange, sourcePane->mapToGlobal(inChange));
        QCoreApplication::sendEvent(sourcePane, &request);
        QTest::mouseRelease(sourcePane, Qt::RightButton, Qt::NoModifier, inChange);
        ASSERT_TRUE(spinUntil([&] { return chosen; }))
            << "no pane menu with an enabled \"" << item.toStdString() << '"';
        // The panes pad the text with a line above and below.
        ASSERT_TRUE(spinUntil([&] { return targetPane->string().trimmed() == QString::fromUtf8(expected).trimmed(); }))
            << targetPane->string().toStdString();
    }
    static void copyFirstChangeOfBToA(TSDocument *document) { copyChange(document, 0, true, SavedA); }

    // What a file panel proposed when it showed, and whether it was answered.
    struct FilePanelAnswer
    {
        bool answered = false;
        QElapsedTimer waitedForListing;
        QString proposedFolder;
        QString proposedName;
        QString title;
    };
    // Types the name into the next file panel on screen (into the folder it
    // proposes) and presses its default button, or cancels it without a name.
    static std::shared_ptr<FilePanelAnswer> answerNextFilePanel(const QString &name)
    {
        auto answer = std::make_shared<FilePanelAnswer>();
        auto *poll = new QTimer;
        QObject::connect(poll, &QTimer::timeout, poll, [poll, answer, name] {
            for (QWidget *widget : QApplication::topLevelWidgets()) {
                auto *panel = qobject_cast<QFileDialog *>(widget);
                if (!panel || !panel->isVisible())
                    continue;
                // The panel selects the proposed file once it has listed its
                // folder, which on a loaded machine can come after the answer:
                // answer once it is listed.
                auto *list = panel->findChild<QListView *>(QStringLiteral("listView"));
                const bool listed = list && list->model() && list->model()->rowCount(list->rootIndex()) > 0;
                if (!listed) {
                    if (!answer->waitedForListing.isValid())
                        answer->waitedForListing.start();
                    if (!answer->waitedForListing.hasExpired(3000))
                        continue;
                }
                auto *field = panel->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
                answer->proposedFolder = panel->directory().absolutePath();
                answer->proposedName = field ? field->text() : QString();
                answer->title = panel->windowTitle();
                if (name.isEmpty() || !field) {
                    panel->reject();
                } else {
                    // The proposed file stays selected unless the field has
                    // the focus while it changes, and the panel takes a
                    // selection before a typed name: clear it first.
                    if (list)
                        list->selectionModel()->clearSelection();
                    field->setText(name);
                    static_cast<QDialog *>(panel)->accept();
                }
                answer->answered = true;
                poll->deleteLater();
                return;
            }
        });
        poll->start(200);
        return answer;
    }
    static QUrl pathBarURL(TSDocument *document, bool sideA)
    {
        auto *bar = document->windows().mainWindowController()->mainWindow()->findChild<TSPathBarView *>();
        TSLSinglePathViewController *side
            = bar ? (sideA ? bar->pathViewControllerA() : bar->pathViewControllerB()) : nullptr;
        return side && side->pathView() ? side->pathView()->fileURL() : QUrl();
    }

    // The File menu's document commands as the main menu enables them now
    // for the window in front, by action.
    QMap<QByteArray, bool> documentCommandStates()
    {
        QMenu *menu = delegate.mainMenu()->fileMenu();
        delegate.mainMenu()->validateItems(menu);
        QMap<QByteArray, bool> states;
        for (QAction *item : menu->actions()) {
            const QByteArray action = item->property(TSMainWindowController::ActionPropertyName).toByteArray();
            if (action.startsWith("saveDocument") || action == "revertDocumentToSaved" || action == "exportDocument")
                states.insert(action, item->isEnabled());
        }
        return states;
    }

    // Everything the test asks of one comparison, through its own tab.
    void driveComparison(TSDocument *document, const QString &a, const QString &b)
    {
        SCOPED_TRACE(a.toStdString());
        bringTabToFront(document);
        const ShownComparison shown = shownComparison(document);
        TSArrayController &changes = shown.scope->dataController().changeSelectionController();

        QTest::mouseClick(shown.paneB(), Qt::LeftButton, {}, QPoint(20, 5));
        ASSERT_TRUE(spinUntil([&] { return shown.paneB()->hasFocus(); }));
        // The File menu finds this tab's document: it saves and exports; nothing to revert yet.
        const QMap<QByteArray, bool> unedited{{"exportDocument", true}, {"revertDocumentToSaved", false},
                                              {"saveDocument", true},   {"saveDocumentAs", true},
                                              {"saveDocumentTo", true}, {"saveDocumentToPDF", true}};
        EXPECT_EQ(documentCommandStates(), unedited);
        QTest::keyClick(shown.paneB(), Qt::Key_J, Qt::MetaModifier);
        ASSERT_TRUE(spinUntil([&] { return changes.selectionIndex() == 0; }))
            << "Meta+J did not select the first change";
        QTest::keyClick(shown.paneB(), Qt::Key_J, Qt::MetaModifier);
        ASSERT_TRUE(spinUntil([&] { return changes.selectionIndex() == 1; }))
            << "Meta+J did not step to the second change";
        QTest::keyClick(shown.paneB(), Qt::Key_K, Qt::MetaModifier);
        ASSERT_TRUE(spinUntil([&] { return changes.selectionIndex() == 0; })) << "Meta+K did not step back";

        // B's first change copied to A with the pane's menu.
        ASSERT_NO_FATAL_FAILURE(copyFirstChangeOfBToA(document));
        EXPECT_EQ(fileBytes(path(a)), QByteArray(TextA)) << "written before the save";
        EXPECT_EQ(changes.arrangedObjects().size(), 2);
        EXPECT_TRUE(documentCommandStates().value("revertDocumentToSaved")) << "no Revert for the edited tab";

        // Ctrl+S as the main menu's key equivalent.
        shown.paneB()->setFocus();
        QTest::keyClick(shown.paneB(), Qt::Key_S, Qt::ControlModifier);
        EXPECT_TRUE(spinUntil([&] { return fileBytes(path(a)) == SavedA; })) << fileBytes(path(a)).toStdString();
        EXPECT_EQ(fileBytes(path(b)), QByteArray(TextB));
        // The saved texts are compared again: the copied change is gone.
        EXPECT_TRUE(spinUntil([&] { return changes.arrangedObjects().size() == 1; }))
            << changes.arrangedObjects().size() << " changes after the save";
        saveScreenshot(document->windows().mainWindowController()->mainWindow()->window(),
                       QStringLiteral("tab-commands-saved-%1.png").arg(QFileInfo(a).baseName()));

        // The path bar's swap button.
        QToolButton *swap = swapButton(document);
        ASSERT_NE(swap, nullptr);
        QTest::mouseClick(swap, Qt::LeftButton);
        const TSFileArrayController *files = document->windows().activeFileArrayController();
        EXPECT_TRUE(spinUntil([&] {
            return files->selectionA() && files->selectionA()->resource()->dataURL().toLocalFile() == path(b);
        })) << "the sides were not swapped";
    }

    // The questions asked on screen and the most of them shown at once.
    struct QuestionAnswers
    {
        QStringList asked;
        int mostShownAtOnce = 0;
        QList<QPointer<QMessageBox>> answered;
        QString lastAnswer;
    };
    // Clicks, with the X server's pointer, the button of each question on
    // screen titled with the next answer (mnemonics left out), one question
    // at a time. A click that reached the dialog before the window manager
    // had it ready is lost, so a question still shown is clicked again.
    static std::shared_ptr<QuestionAnswers> answerQuestions(QStringList answers, QObject *context)
    {
        auto record = std::make_shared<QuestionAnswers>();
        auto *poll = new QTimer(context);
        const auto clickAnswer = [](QMessageBox *question, const QString &answer) {
            for (QAbstractButton *button : question->buttons()) {
                if (button->text().remove(u'&') == answer)
                    clickAt(button, button->rect().center());
            }
        };
        QObject::connect(poll, &QTimer::timeout, poll, [poll, record, answers, clickAnswer]() mutable {
            QList<QMessageBox *> shown;
            for (QWidget *widget : QApplication::topLevelWidgets()) {
                if (auto *question = qobject_cast<QMessageBox *>(widget); question && question->isVisible())
                    shown.append(question);
            }
            record->mostShownAtOnce = std::max(record->mostShownAtOnce, int(shown.size()));
            if (shown.isEmpty())
                return;
            if (record->answered.contains(shown.first())) {
                if (record->answered.last() == shown.first())
                    clickAnswer(shown.first(), record->lastAnswer);
                return;
            }
            if (answers.isEmpty()) {
                poll->deleteLater();
                return;
            }
            QMessageBox *question = shown.first();
            record->asked << question->text();
            record->answered << question;
            record->lastAnswer = answers.takeFirst();
            clickAnswer(question, record->lastAnswer);
        });
        poll->start(150);
        return record;
    }
    // A click with the X server's pointer in the middle of the pane, below its text.
    static bool clickInPane(VLTextView *pane)
    {
        return clickAt(pane, pane->rect().center()) && spinUntil([pane] { return pane->hasFocus(); });
    }
    static bool anyQuestionShown()
    {
        const QWidgetList widgets = QApplication::topLevelWidgets();
        return std::ranges::any_of(
            widgets, [](QWidget *widget) { return qobject_cast<QMessageBox *>(widget) && widget->isVisible(); });
    }
    // Three comparisons as tabs of one window.
    QList<TSDocument *> openThreeTabs()
    {
        QList<TSDocument *> comparisons;
        for (int index = 0; index < 3; ++index) {
            TSDocument *document = openPair(QStringLiteral("a%1.txt").arg(index), QStringLiteral("b%1.txt").arg(index));
            if (!document)
                return {};
            comparisons.append(document);
        }
        TSMainWindowTabGroup *group = comparisons.first()->windows().mainWindowController()->mainWindow()->tabGroup();
        if (!group || group->windows().size() != 3) {
            ADD_FAILURE() << "the comparisons did not open as three tabs of one window";
            return {};
        }
        return comparisons;
    }
    static TSMainWindow *mainWindowOf(TSDocument *document)
    {
        return document->windows().mainWindowController()->mainWindow();
    }

    QTemporaryDir userFolder{QDir::tempPath() + QStringLiteral("/tab-commands-XXXXXX")};
};

class TSSaveToChosenFileScreenTest : public TSDocumentTabCommandsScreenTest
{
};

TEST_P(TSDocumentTabCommandsScreenTest, EveryTabsCommandsReachItsOwnComparison)
{
    const int tabCount = GetParam();
    QList<TSDocument *> comparisons;
    for (int index = 0; index < tabCount; ++index) {
        TSDocument *document = openPair(QStringLiteral("a%1.txt").arg(index), QStringLiteral("b%1.txt").arg(index));
        ASSERT_NE(document, nullptr);
        comparisons.append(document);
    }
    if (tabCount > 1) {
        TSMainWindowTabGroup *group = comparisons.first()->windows().mainWindowController()->mainWindow()->tabGroup();
        ASSERT_NE(group, nullptr) << "the comparisons did not open as tabs of one window";
        ASSERT_EQ(group->windows().size(), tabCount);
    }
    // The first tab first, while the last one opened is in front.
    for (int index = 0; index < tabCount; ++index)
        driveComparison(comparisons[index], QStringLiteral("a%1.txt").arg(index), QStringLiteral("b%1.txt").arg(index));
    // Nothing of one tab's commands reached the other's files.
    for (int index = 0; index < tabCount; ++index) {
        EXPECT_EQ(fileBytes(path(QStringLiteral("a%1.txt").arg(index))), QByteArray(SavedA));
        EXPECT_EQ(fileBytes(path(QStringLiteral("b%1.txt").arg(index))), QByteArray(TextB));
    }
}

// Save To writes the focused side to a file the user picks, proposed beside
// the side's file under its name, and leaves the comparison on its own files;
// after Save As the side is the chosen file: its path bar, the title and a
// later Ctrl+S follow it, the file it showed before is left alone and the
// other side keeps its unsaved edit. A cancelled panel writes nothing.
TEST_F(TSSaveToChosenFileScreenTest, SaveToWritesACopyAndSaveAsMovesTheSideToTheChosenFile)
{
    // Changes on the second, fourth and sixth line.
    constexpr const char *ThreeA = "one\ntwo\nthree\nfour\nfive\nsix\n";
    constexpr const char *ThreeB = "one\n2\nthree\n4\nfive\n6\n";
    constexpr const char *EditedA = "one\n2\nthree\nfour\nfive\nsix\n";
    constexpr const char *EditedB = "one\n2\nthree\nfour\nfive\n6\n";
    constexpr const char *EditedAgainA = "one\n2\nthree\nfour\nfive\n6\n";
    TSDocument *document = openPair(QStringLiteral("a.txt"), QStringLiteral("b.txt"), ThreeA, ThreeB);
    ASSERT_NE(document, nullptr);
    bringTabToFront(document);
    const ShownComparison shown = shownComparison(document);
    ASSERT_EQ(shown.scope->dataController().changeSelectionController().arrangedObjects().size(), 3);
    ASSERT_NO_FATAL_FAILURE(copyChange(document, 0, true, EditedA));
    ASSERT_NO_FATAL_FAILURE(copyChange(document, 1, false, EditedB));
    QTest::mouseClick(shown.paneA(), Qt::LeftButton, {}, QPoint(20, 5));
    ASSERT_TRUE(spinUntil([&] { return shown.paneA()->hasFocus(); }));
    ASSERT_TRUE(document->isDocumentEdited());

    std::shared_ptr<FilePanelAnswer> answer = answerNextFilePanel(QString());
    QTest::keyClick(shown.paneA(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(spinUntil([&] { return answer->answered; })) << "Save As showed no file panel";
    spinFor(300);
    EXPECT_EQ(QDir(userFolder.path()).entryList(QDir::Files).size(), 2) << "a cancelled panel wrote a file";

    answer = answerNextFilePanel(QStringLiteral("copy.txt"));
    QTest::keyClick(shown.paneA(), Qt::Key_S, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    ASSERT_TRUE(spinUntil([&] { return answer->answered; })) << "Save To showed no file panel";
    EXPECT_EQ(answer->title, QStringLiteral("Save To"));
    EXPECT_EQ(answer->proposedFolder, QFileInfo(userFolder.path()).canonicalFilePath());
    EXPECT_EQ(answer->proposedName, QStringLiteral("a.txt"));
    EXPECT_TRUE(spinUntil([&] { return fileBytes(path(QStringLiteral("copy.txt"))) == EditedA; }));
    EXPECT_EQ(fileBytes(path(QStringLiteral("a.txt"))), QByteArray(ThreeA));
    EXPECT_EQ(fileBytes(path(QStringLiteral("b.txt"))), QByteArray(ThreeB));
    EXPECT_TRUE(document->isDocumentEdited()) << "Save To counted the edits as saved";
    EXPECT_EQ(document->windows().activeFileArrayController()->selectionA()->resource()->dataURL().toLocalFile(),
              path(QStringLiteral("a.txt")));
    EXPECT_EQ(pathBarURL(document, true).toLocalFile(), path(QStringLiteral("a.txt")));

    // The window has the keyboard again once the panel is gone.
    bringTabToFront(document);
    QTest::mouseClick(shown.paneA(), Qt::LeftButton, {}, QPoint(20, 5));
    ASSERT_TRUE(spinUntil([&] { return shown.paneA()->hasFocus(); }));
    answer = answerNextFilePanel(QStringLiteral("as.txt"));
    QTest::keyClick(shown.paneA(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(spinUntil([&] { return answer->answered; }));
    EXPECT_EQ(answer->proposedFolder, QFileInfo(userFolder.path()).canonicalFilePath());
    EXPECT_EQ(answer->proposedName, QStringLiteral("a.txt"));
    EXPECT_EQ(answer->title, QStringLiteral("Save As"));
    EXPECT_TRUE(spinUntil([&] { return fileBytes(path(QStringLiteral("as.txt"))) == EditedA; }));
    EXPECT_TRUE(spinUntil([&] { return pathBarURL(document, true).toLocalFile() == path(QStringLiteral("as.txt")); }))
        << "A's path bar shows " << pathBarURL(document, true).toLocalFile().toStdString();
    EXPECT_EQ(pathBarURL(document, false).toLocalFile(), path(QStringLiteral("b.txt")));
    EXPECT_TRUE(document->names().displayName().contains(QStringLiteral("as.txt")))
        << document->names().displayName().toStdString();
    // B's edit is still there, unsaved; nothing was read again from disk.
    spinFor(500);
    EXPECT_EQ(shown.paneB()->string().trimmed(), QString::fromUtf8(EditedB).trimmed());
    EXPECT_EQ(shown.paneA()->string().trimmed(), QString::fromUtf8(EditedA).trimmed());
    EXPECT_TRUE(document->isDocumentEdited()) << "B's edit was counted as saved";
    EXPECT_EQ(fileBytes(path(QStringLiteral("a.txt"))), QByteArray(ThreeA));
    EXPECT_EQ(fileBytes(path(QStringLiteral("b.txt"))), QByteArray(ThreeB));
    saveScreenshot(document->windows().mainWindowController()->mainWindow()->window(),
                   QStringLiteral("save-as-moved-side.png"));

    // The next edit of A and Ctrl+S go to the chosen file with B's edit to
    // B's file; the file A showed before stays as it was.
    ASSERT_NO_FATAL_FAILURE(copyChange(document, 2, true, EditedAgainA));
    bringTabToFront(document);
    QTest::mouseClick(shown.paneA(), Qt::LeftButton, {}, QPoint(20, 5));
    ASSERT_TRUE(spinUntil([&] { return shown.paneA()->hasFocus(); }));
    QTest::keyClick(shown.paneA(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(spinUntil([&] { return fileBytes(path(QStringLiteral("as.txt"))) == EditedAgainA; }))
        << fileBytes(path(QStringLiteral("as.txt"))).toStdString();
    EXPECT_TRUE(spinUntil([&] { return fileBytes(path(QStringLiteral("b.txt"))) == EditedB; }))
        << fileBytes(path(QStringLiteral("b.txt"))).toStdString();
    EXPECT_EQ(fileBytes(path(QStringLiteral("a.txt"))), QByteArray(ThreeA));
    EXPECT_TRUE(spinUntil([&] { return !document->isDocumentEdited(); }));
}

class TSCloseWindowScreenTest : public TSDocumentTabCommandsScreenTest
{
};

// The keys that close a window of tabs: Close Window's, and the window
// manager's close (openbox's Alt+F4, as the title bar's close button).
const char *const CloseKeys[] = {"ctrl+shift+w", "alt+F4"};

// Closing a window of three edited tabs asks about one tab at a time;
// Cancel on the second keeps all three open with their edits (the first's
// Don't Save included) and writes nothing. Asked again, Save on the first
// and Don't Save on the others close the window with only the first tab's
// edit written, and no tab asks a second time.
TEST_P(TSCloseWindowScreenTest, CloseWindowAsksAboutEachEditedTabInTurnAndCancelStopsTheWholeClose)
{
    const QString closeKeys = QLatin1String(CloseKeys[GetParam()]);
    const QList<TSDocument *> comparisons = openThreeTabs();
    ASSERT_EQ(comparisons.size(), 3);
    for (TSDocument *document : comparisons) {
        ASSERT_NO_FATAL_FAILURE(bringTabToFront(document));
        ASSERT_NO_FATAL_FAILURE(copyFirstChangeOfBToA(document));
        ASSERT_TRUE(document->isDocumentEdited());
    }
    TSMainWindowTabGroup *group = mainWindowOf(comparisons.first())->tabGroup();
    ASSERT_TRUE(clickInPane(shownComparison(comparisons.last()).paneB()));

    std::shared_ptr<QuestionAnswers> answers
        = answerQuestions({TSDocument::DontSaveButton, TSDocument::CancelButton}, group);
    ASSERT_TRUE(pressKeys(closeKeys));
    ASSERT_TRUE(spinUntil([&] { return answers->asked.size() == 2 && !anyQuestionShown(); }, 20000))
        << "asked: " << answers->asked.join(u'|').toStdString();
    spinFor(800);
    EXPECT_EQ(answers->mostShownAtOnce, 1) << "questions shown at once";
    EXPECT_EQ(answers->asked.size(), 2) << answers->asked.join(u'|').toStdString();
    for (int index = 0; index < 3; ++index) {
        SCOPED_TRACE(index);
        EXPECT_TRUE(documents().documents().contains(comparisons[index])) << "a tab closed after Cancel";
        EXPECT_TRUE(comparisons[index]->isDocumentEdited()) << "an edit was dropped after Cancel";
        EXPECT_EQ(fileBytes(path(QStringLiteral("a%1.txt").arg(index))), QByteArray(TextA));
    }
    EXPECT_EQ(group->windows().size(), 3);
    for (int index = 0; index < answers->asked.size(); ++index)
        EXPECT_TRUE(answers->asked[index].contains(QStringLiteral("a%1.txt").arg(index)))
            << answers->asked[index].toStdString();

    answers = answerQuestions({TSDocument::SaveButton, TSDocument::DontSaveButton, TSDocument::DontSaveButton}, qApp);
    ASSERT_TRUE(pressKeys(closeKeys));
    EXPECT_TRUE(spinUntil(
        [&] {
            return std::ranges::none_of(
                comparisons, [&](TSDocument *document) { return documents().documents().contains(document); });
        },
        20000))
        << "asked: " << answers->asked.join(u'|').toStdString();
    EXPECT_EQ(answers->mostShownAtOnce, 1);
    EXPECT_EQ(answers->asked.size(), 3) << answers->asked.join(u'|').toStdString();
    EXPECT_EQ(fileBytes(path(QStringLiteral("a0.txt"))), QByteArray(SavedA));
    EXPECT_EQ(fileBytes(path(QStringLiteral("a1.txt"))), QByteArray(TextA));
    EXPECT_EQ(fileBytes(path(QStringLiteral("a2.txt"))), QByteArray(TextA));
}

INSTANTIATE_TEST_SUITE_P(Closes, TSCloseWindowScreenTest, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int> &info) {
                             return info.param == 0 ? std::string("CloseWindowKey")
                                                    : std::string("WindowManagersClose");
                         });

class TSTabSwitchingScreenTest : public TSDocumentTabCommandsScreenTest
{
};

// The keys of tabbed programs step through the tabs round the ends from a
// focused pane, and the Window menu lists the tabs, the one in front ticked;
// choosing one brings it to front.
TEST_F(TSTabSwitchingScreenTest, TabKeysAndTheWindowMenuSwitchTabs)
{
    const QList<TSDocument *> comparisons = openThreeTabs();
    ASSERT_EQ(comparisons.size(), 3);
    TSMainWindowTabGroup *group = mainWindowOf(comparisons.first())->tabGroup();
    ASSERT_NO_FATAL_FAILURE(bringTabToFront(comparisons.first()));
    ASSERT_TRUE(clickInPane(shownComparison(comparisons.first()).paneB()));
    const struct
    {
        const char *keys;
        int selected;
    } steps[] = {{"ctrl+Tab", 1},       {"ctrl+Next", 2},  {"ctrl+shift+bracketright", 0},
                 {"ctrl+shift+Tab", 2}, {"ctrl+Prior", 1}, {"ctrl+shift+bracketleft", 0}};
    for (const auto &step : steps) {
        ASSERT_TRUE(pressKeys(QString::fromUtf8(step.keys)));
        EXPECT_TRUE(spinUntil([&] { return group->selectedWindow() == mainWindowOf(comparisons[step.selected]); }))
            << step.keys << " selected tab " << group->windows().indexOf(group->selectedWindow());
    }
    ASSERT_TRUE(spinUntil([&] { return QApplication::activeWindow() == group; }));

    QMenu *windowMenu = delegate.mainMenu()->windowMenu();
    QMenuBar *bar = nullptr;
    for (QMenuBar *candidate : group->findChildren<QMenuBar *>())
        if (candidate->isVisible())
            bar = candidate;
    ASSERT_NE(bar, nullptr) << "no menu bar in the window";
    ASSERT_TRUE(clickAt(bar, bar->actionGeometry(windowMenu->menuAction()).center()));
    ASSERT_TRUE(spinUntil([&] { return windowMenu->isVisible(); })) << "the Window menu did not open";
    QMap<QString, QAction *> listed;
    for (QAction *item : windowMenu->actions())
        if (item->isCheckable() && item->isVisible())
            listed.insert(item->text(), item);
    QStringList titles;
    for (TSDocument *document : comparisons)
        titles << mainWindowOf(document)->windowTitle();
    QStringList sortedTitles = titles;
    sortedTitles.sort();
    EXPECT_EQ(QStringList(listed.keys()), sortedTitles) << "the Window menu does not list the three tabs";
    ASSERT_TRUE(listed.contains(titles[0]));
    EXPECT_TRUE(listed.value(titles[0])->isChecked()) << "the tab in front is not ticked";
    saveScreenshot(windowMenu, QStringLiteral("window-menu-tabs.png"));
    ASSERT_TRUE(clickAt(windowMenu, windowMenu->actionGeometry(listed.value(titles[2])).center()));
    EXPECT_TRUE(spinUntil([&] { return group->selectedWindow() == mainWindowOf(comparisons[2]); }))
        << "choosing the third tab in the Window menu selected tab "
        << group->windows().indexOf(group->selectedWindow());
}

// Save As of A onto B's own file: B's pane reads the file again and shows
// the text written, and the title names the file.
TEST_F(TSSaveToChosenFileScreenTest, SaveAsOntoTheOtherSidesFileShowsItsNewTextOnBothSides)
{
    TSDocument *document = openPair(QStringLiteral("x.txt"), QStringLiteral("y.txt"));
    ASSERT_NE(document, nullptr);
    ASSERT_NO_FATAL_FAILURE(bringTabToFront(document));
    ASSERT_NO_FATAL_FAILURE(copyFirstChangeOfBToA(document));
    const ShownComparison shown = shownComparison(document);
    ASSERT_TRUE(clickInPane(shown.paneA()));
    ASSERT_TRUE(spinUntil([&] { return shown.paneA()->hasFocus(); }));

    std::shared_ptr<FilePanelAnswer> answer = answerNextFilePanel(QStringLiteral("y.txt"));
    // The panel asks before it replaces the file: Yes.
    std::shared_ptr<QuestionAnswers> replace = answerQuestions({QStringLiteral("Yes")}, qApp);
    ASSERT_TRUE(pressKeys(QStringLiteral("ctrl+shift+s")));
    ASSERT_TRUE(spinUntil([&] { return answer->answered; })) << "Save As showed no file panel";
    EXPECT_TRUE(spinUntil([&] { return fileBytes(path(QStringLiteral("y.txt"))) == SavedA; }))
        << fileBytes(path(QStringLiteral("y.txt"))).toStdString();
    EXPECT_TRUE(spinUntil([&] { return shown.paneB()->string().trimmed() == QString::fromUtf8(SavedA).trimmed(); }))
        << "B's pane shows " << shown.paneB()->string().toStdString();
    EXPECT_EQ(shown.paneA()->string().trimmed(), QString::fromUtf8(SavedA).trimmed());
    EXPECT_EQ(pathBarURL(document, true).toLocalFile(), path(QStringLiteral("y.txt")));
    EXPECT_EQ(fileBytes(path(QStringLiteral("x.txt"))), QByteArray(TextA));
    EXPECT_TRUE(spinUntil([&] { return !document->isDocumentEdited(); }));
    // The title names the one file once, with no side left empty.
    const auto titleText = [&] {
        QString shown;
        for (const TSLWindowTitleSegment &segment :
             TSLMainWindowTitleResolver::descriptorForDocument(document).segments)
            shown += segment.text() + u' ';
        return shown.trimmed();
    };
    EXPECT_EQ(titleText(), QStringLiteral("y.txt"));
    QWidget *window = mainWindowOf(document)->window();
    saveScreenshot(window, QStringLiteral("save-as-onto-other-side.png"));
}

class TSFindOtherSideScreenTest : public TSDocumentTabCommandsScreenTest
{
};

// "No results in A. 1 in B.": Return in the search field, the next arrow
// and the previous arrow each go to B's result.
TEST_F(TSFindOtherSideScreenTest, ReturnAndTheArrowsGoToTheOtherSidesResult)
{
    TSDocument *document
        = openPair(QStringLiteral("a.txt"), QStringLiteral("b.txt"), "one\ntwo\nthree\n", "one\ntwo needle\nthree\n");
    ASSERT_NE(document, nullptr);
    ASSERT_NO_FATAL_FAILURE(bringTabToFront(document));
    const ShownComparison shown = shownComparison(document);
    TSTextSearchController &search = shown.scope->dataController().textSearchController();
    for (const char *way : {"Return", "Next", "Previous"}) {
        SCOPED_TRACE(way);
        ASSERT_TRUE(clickInPane(shown.paneA()));
        ASSERT_TRUE(spinUntil([&] { return shown.paneA()->hasFocus(); }));
        ASSERT_TRUE(pressKeys(QStringLiteral("ctrl+f")));
        ASSERT_TRUE(spinUntil([&] { return shown.scope->find().isSearchViewVisible(); }))
            << "Ctrl+F showed no search bar";
        TSTextSearchViewController *bar = shown.scope->find().searchViewController();
        TSTextSearchField *field = bar->searchField();
        ASSERT_TRUE(spinUntil([&] { return QApplication::focusWidget() == field; }));
        // The field may hold an earlier search's text (the find clipboard): typed over.
        if (field->text() != QStringLiteral("needle")) {
            ASSERT_TRUE(pressKeys(QStringLiteral("ctrl+a")) && typeOnScreen(QStringLiteral("needle")));
        }
        ASSERT_TRUE(spinUntil([&] { return search.resultsControllerB()->arrangedObjects().size() == 1; }));
        // Back on A after a step went to B: the field's key for searching A.
        if (search.searchSource() != 0) {
            ASSERT_TRUE(pressKeys(QStringLiteral("ctrl+alt+a")));
        }
        ASSERT_TRUE(spinUntil([&] { return search.searchSource() == 0; }))
            << "the search is not on A; source " << search.searchSource();
        QLabel *summary = nullptr;
        for (QLabel *label : bar->view()->findChildren<QLabel *>())
            if (label->text().startsWith(QStringLiteral("No results in A")))
                summary = label;
        ASSERT_NE(summary, nullptr) << "no \"No results in A.\" in the bar";
        if (QString::fromUtf8(way) == QStringLiteral("Return")) {
            ASSERT_TRUE(pressKeys(QStringLiteral("Return")));
        } else {
            QToolButton *arrow = nullptr;
            for (QToolButton *button : bar->view()->findChildren<QToolButton *>())
                if (button->toolTip() == QString::fromUtf8(way))
                    arrow = button;
            ASSERT_NE(arrow, nullptr);
            EXPECT_TRUE(arrow->isEnabled()) << "the arrow is disabled";
            ASSERT_TRUE(clickAt(arrow, arrow->rect().center()));
        }
        EXPECT_TRUE(spinUntil([&] {
            return search.searchSource() == 1 && search.resultsControllerB()->selectionIndex() == 0;
        })) << "source "
            << search.searchSource() << ", B's selected result " << search.resultsControllerB()->selectionIndex();
        EXPECT_TRUE(spinUntil([&] { return summary->text() == QStringLiteral("1 result in B."); }))
            << summary->text().toStdString();
    }
    saveScreenshot(mainWindowOf(document)->window(), QStringLiteral("find-other-side.png"));
}

class TSPathItemMenuScreenTest : public TSDocumentTabCommandsScreenTest
{
protected:
    void SetUp() override
    {
        TSDocumentTabCommandsScreenTest::SetUp();
        // As the application does at launch: menus read the keys held.
        TSLInstallCurrentEventTracking();
    }
};

// A right click on A's path item opens the file's menu; with Ctrl+Alt held
// it offers Preview Styled Text, which on a plain text says why there is
// nothing to preview.
TEST_F(TSPathItemMenuScreenTest, ARightClickOnThePathItemOpensTheFilesMenu)
{
    TSDocument *document = openPair(QStringLiteral("a.txt"), QStringLiteral("b.txt"));
    ASSERT_NE(document, nullptr);
    ASSERT_NO_FATAL_FAILURE(bringTabToFront(document));
    auto *bar = mainWindowOf(document)->findChild<TSPathBarView *>();
    ASSERT_NE(bar, nullptr);
    TSLPathView *path = bar->pathViewControllerA()->pathView();
    ASSERT_TRUE(path && !path->items().isEmpty());
    QWidget *fileItem = path->items().last();
    ASSERT_TRUE(spinUntil([&] { return fileItem->isVisible(); }));

    const auto holdCtrlAlt = [](bool down) {
        return QProcess::execute(
                   QStringLiteral("xdotool"),
                   {down ? QStringLiteral("keydown") : QStringLiteral("keyup"), QStringLiteral("ctrl+alt")})
            == 0;
    };
    // The window manager may take an Alt-click for itself (a resize); Escape
    // ends that, and the click is tried again.
    QMenu *menu = nullptr;
    for (int attempt = 0; attempt < 3 && !menu; ++attempt) {
        ASSERT_TRUE(holdCtrlAlt(true));
        const bool clicked = clickAt(fileItem, fileItem->rect().center(), 3);
        spinUntil([&] { return (menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) != nullptr; }, 3000);
        ASSERT_TRUE(holdCtrlAlt(false));
        ASSERT_TRUE(clicked);
        if (!menu) {
            ASSERT_TRUE(pressKeys(QStringLiteral("Escape")));
        }
    }
    ASSERT_NE(menu, nullptr) << "a right click on the path item opened no menu";
    saveScreenshot(menu, QStringLiteral("path-item-menu.png"));
    QAction *preview = nullptr;
    QStringList titles;
    for (QAction *item : menu->actions()) {
        titles << item->text();
        if (item->text() == QStringLiteral("Preview Styled Text"))
            preview = item;
    }
    EXPECT_TRUE(titles.contains(QStringLiteral("Copy Contents"))) << titles.join(u'|').toStdString();
    ASSERT_NE(preview, nullptr) << titles.join(u'|').toStdString();

    std::shared_ptr<QuestionAnswers> told = answerQuestions({QStringLiteral("OK")}, qApp);
    ASSERT_TRUE(clickAt(menu, menu->actionGeometry(preview).center()));
    EXPECT_TRUE(spinUntil([&] { return told->asked.size() == 1 && !anyQuestionShown(); }, 10000))
        << "Preview Styled Text on a plain text said nothing";
    if (!told->asked.isEmpty()) {
        EXPECT_TRUE(told->asked.first().contains(QStringLiteral("a.txt"))) << told->asked.first().toStdString();
        EXPECT_TRUE(told->asked.first().contains(QStringLiteral("no styled text")))
            << told->asked.first().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Tabs, TSDocumentTabCommandsScreenTest, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int> &info) {
                             return info.param == 1 ? std::string("OneWindow") : std::string("TwoTabs");
                         });

class TSWordDocumentScreenTest : public TSDocumentTabCommandsScreenTest
{
protected:
    static QByteArray fixture(const QString &name)
    {
        return fileBytes(QStringLiteral(TS_IMPORTER_FIXTURES "/") + name);
    }
};

// Two old binary Word documents compare by their paragraphs, one a line:
// the panes show each document's text, the changed and the added paragraph
// are the changes, and what Ctrl+A and Ctrl+C copy from pane B on the X
// server is B's text.
TEST_F(TSWordDocumentScreenTest, WordDocumentsCompareByTheirText)
{
    // Names that start with "-" reach the reader as names, never as options.
    TSDocument *document
        = openPair(QStringLiteral("-letter.doc"), QStringLiteral("-letter.v2.doc"),
                   fixture(QStringLiteral("document.doc")), fixture(QStringLiteral("document-edited.doc")));
    ASSERT_NE(document, nullptr);
    ASSERT_NO_FATAL_FAILURE(bringTabToFront(document));
    const ShownComparison shown = shownComparison(document);
    const QString textB = QStringLiteral("First paragraph of the letter.\nSecond line, café crème.\nA closing line.\n");
    // A pane's text is framed by a line of padding above and below.
    EXPECT_EQ(shown.paneA()->string().trimmed(),
              QStringLiteral("First paragraph of the letter.\nSecond line, café au lait."));
    EXPECT_EQ(shown.paneB()->string().trimmed(), textB.trimmed());
    EXPECT_EQ(shown.scope->dataController().changeSelectionController().arrangedObjects().size(), 2);
    saveScreenshot(mainWindowOf(document)->window(), QStringLiteral("word-documents.png"));

    QApplication::clipboard()->clear();
    ASSERT_TRUE(clickInPane(shown.paneB()));
    ASSERT_TRUE(pressKeys(QStringLiteral("ctrl+a")));
    ASSERT_TRUE(pressKeys(QStringLiteral("ctrl+c")));
    EXPECT_TRUE(spinUntil([&] { return QApplication::clipboard()->text() == textB; }))
        << "copied: " << QApplication::clipboard()->text().toStdString();
}

} // namespace
