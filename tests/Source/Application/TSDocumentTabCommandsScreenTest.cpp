// Commands reach the comparison of the tab they are given in: with one
// comparison in its own window and with two comparisons as tabs of one
// window, each tab steps its changes with Meta+J/K in a pane, copies a change
// with the pane's menu, saves with Ctrl+S through the main menu and swaps its
// sides with the path bar's button, all as key presses and clicks on the
// shipped window. Screenshots go to $TS_SCREENSHOT_DIR.
#include "TSRunningApplicationTestSupport.h"
#include "TextScopeScreenSupport.h"

#include "TSFile.h"
#include "TSFileArrayController.h"
#include "TSMainMenu.h"
#include "TSMainWindow.h"
#include "TSMainWindowTabGroup.h"
#include "TSResource.h"
#include "TSText2UpTextViewController.h"

#include <QContextMenuEvent>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>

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

    TSDocument *openPair(const QString &a, const QString &b)
    {
        writeFile(path(a), TextA);
        writeFile(path(b), TextB);
        const QList<TSDocument *> before = documents().documents();
        delegate.processOpenFileURLs({QUrl::fromLocalFile(path(a)), QUrl::fromLocalFile(path(b))}, false);
        TSDocument *opened = nullptr;
        spinUntil(
            [&] {
                for (TSDocument *document : documents().documents()) {
                    if (!before.contains(document) && shownComparison(document).scope && documentWindow(document)
                        && documentWindow(document)->isVisible()
                        && shownComparison(document).scope->dataController().changeSelectionController().arrangedObjects().size() == 2)
                        opened = document;
                }
                return opened != nullptr;
            },
            20000);
        if (!opened) {
            for (TSDocument *document : documents().documents()) {
                const ShownComparison shown = shownComparison(document);
                ADD_FAILURE() << "open: " << resourceNames(document).join(u',').toStdString() << " scope " << (shown.scope != nullptr)
                              << " window " << (documentWindow(document) && documentWindow(document)->isVisible()) << " changes "
                              << (shown.scope ? shown.scope->dataController().changeSelectionController().arrangedObjects().size() : -1);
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
        TSMainWindow *window = document->mainWindowController()->mainWindow();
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
        for (auto *button : document->mainWindowController()->mainWindow()->findChildren<QToolButton *>()) {
            if (button->accessibleName() == QStringLiteral("Swap A and B") && button->isVisible())
                return button;
        }
        return nullptr;
    }

    // Copies B's first change to A with the pane's menu, as a right click does.
    static void copyFirstChangeOfBToA(TSDocument *document)
    {
        const ShownComparison shown = shownComparison(document);
        TSArrayController &changes = shown.scope->dataController().changeSelectionController();
        const auto first = changes.arrangedObjects().at(0).value<TSTextLayoutMarkerPair::Pointer>();
        TSText2UpTextViewController *paneB = shown.layout->textViewControllerB();
        const QPoint inChange = (paneB->lineFragmentRectUnionForLayoutMarker(first->markerB()).center()
                                 - shown.paneB()->visibleRect().topLeft()).toPoint();
        bool chosen = false;
        chooseFromContextMenu(QStringLiteral("Copy B to A"), &chosen);
        QTest::mousePress(shown.paneB(), Qt::RightButton, Qt::NoModifier, inChange);
        QContextMenuEvent request(QContextMenuEvent::Mouse, inChange, shown.paneB()->mapToGlobal(inChange));
        QCoreApplication::sendEvent(shown.paneB(), &request);
        QTest::mouseRelease(shown.paneB(), Qt::RightButton, Qt::NoModifier, inChange);
        ASSERT_TRUE(spinUntil([&] { return chosen; })) << "no pane menu with an enabled \"Copy B to A\"";
        // The panes pad the text with a line above and below.
        ASSERT_TRUE(spinUntil([&] { return shown.paneA()->string().trimmed() == QString::fromUtf8(SavedA).trimmed(); }))
            << shown.paneA()->string().toStdString();
    }
    // Types the name into the next file panel on screen and presses its
    // default button (or cancels it without a name); the flag tells when it did.
    std::shared_ptr<bool> answerNextFilePanel(const QString &name)
    {
        auto done = std::make_shared<bool>(false);
        auto *poll = new QTimer;
        const QString folder = userFolder.path();
        QObject::connect(poll, &QTimer::timeout, poll, [poll, done, folder, name] {
            for (QWidget *widget : QApplication::topLevelWidgets()) {
                auto *panel = qobject_cast<QFileDialog *>(widget);
                if (!panel || !panel->isVisible())
                    continue;
                panel->setDirectory(folder);
                auto *field = panel->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
                if (name.isEmpty() || !field) {
                    panel->reject();
                } else {
                    field->setText(name);
                    static_cast<QDialog *>(panel)->accept();
                }
                *done = true;
                poll->deleteLater();
                return;
            }
        });
        poll->start(200);
        return done;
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
        QTest::keyClick(shown.paneB(), Qt::Key_J, Qt::MetaModifier);
        ASSERT_TRUE(spinUntil([&] { return changes.selectionIndex() == 0; })) << "Meta+J did not select the first change";
        QTest::keyClick(shown.paneB(), Qt::Key_J, Qt::MetaModifier);
        ASSERT_TRUE(spinUntil([&] { return changes.selectionIndex() == 1; })) << "Meta+J did not step to the second change";
        QTest::keyClick(shown.paneB(), Qt::Key_K, Qt::MetaModifier);
        ASSERT_TRUE(spinUntil([&] { return changes.selectionIndex() == 0; })) << "Meta+K did not step back";

        // B's first change copied to A with the pane's menu.
        ASSERT_NO_FATAL_FAILURE(copyFirstChangeOfBToA(document));
        EXPECT_EQ(fileBytes(path(a)), QByteArray(TextA)) << "written before the save";
        EXPECT_EQ(changes.arrangedObjects().size(), 2);

        // Ctrl+S as the main menu's key equivalent.
        shown.paneB()->setFocus();
        QTest::keyClick(shown.paneB(), Qt::Key_S, Qt::ControlModifier);
        EXPECT_TRUE(spinUntil([&] { return fileBytes(path(a)) == SavedA; })) << fileBytes(path(a)).toStdString();
        EXPECT_EQ(fileBytes(path(b)), QByteArray(TextB));
        // The saved texts are compared again: the copied change is gone.
        EXPECT_TRUE(spinUntil([&] { return changes.arrangedObjects().size() == 1; }))
            << changes.arrangedObjects().size() << " changes after the save";
        saveScreenshot(document->mainWindowController()->mainWindow()->window(),
                       QStringLiteral("tab-commands-saved-%1.png").arg(QFileInfo(a).baseName()));

        // The path bar's swap button.
        QToolButton *swap = swapButton(document);
        ASSERT_NE(swap, nullptr);
        QTest::mouseClick(swap, Qt::LeftButton);
        const TSFileArrayController *files = document->activeFileArrayController();
        EXPECT_TRUE(spinUntil([&] {
            return files->selectionA() && files->selectionA()->resource()->dataURL().toLocalFile() == path(b);
        })) << "the sides were not swapped";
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
        TSMainWindowTabGroup *group = comparisons.first()->mainWindowController()->mainWindow()->tabGroup();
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

// Save To writes the focused side to a file the user picks and leaves the
// comparison on its own files; Save As writes it there and counts the side as
// saved; a cancelled panel writes nothing.
TEST_F(TSSaveToChosenFileScreenTest, SaveToWritesACopyAndSaveAsMovesTheEditsOn)
{
    TSDocument *document = openPair(QStringLiteral("a.txt"), QStringLiteral("b.txt"));
    ASSERT_NE(document, nullptr);
    bringTabToFront(document);
    const ShownComparison shown = shownComparison(document);
    ASSERT_NO_FATAL_FAILURE(copyFirstChangeOfBToA(document));
    QTest::mouseClick(shown.paneA(), Qt::LeftButton, {}, QPoint(20, 5));
    ASSERT_TRUE(spinUntil([&] { return shown.paneA()->hasFocus(); }));
    ASSERT_TRUE(document->isDocumentEdited());

    std::shared_ptr<bool> answered = answerNextFilePanel(QString());
    QTest::keyClick(shown.paneA(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(spinUntil([&] { return *answered; })) << "Save As showed no file panel";
    spinFor(300);
    EXPECT_EQ(QDir(userFolder.path()).entryList(QDir::Files).size(), 2) << "a cancelled panel wrote a file";

    answered = answerNextFilePanel(QStringLiteral("copy.txt"));
    QTest::keyClick(shown.paneA(), Qt::Key_S, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    ASSERT_TRUE(spinUntil([&] { return *answered; })) << "Save To showed no file panel";
    EXPECT_TRUE(spinUntil([&] { return fileBytes(path(QStringLiteral("copy.txt"))) == SavedA; }));
    EXPECT_EQ(fileBytes(path(QStringLiteral("a.txt"))), QByteArray(TextA));
    EXPECT_EQ(fileBytes(path(QStringLiteral("b.txt"))), QByteArray(TextB));
    EXPECT_TRUE(document->isDocumentEdited()) << "Save To counted the edits as saved";
    EXPECT_EQ(document->activeFileArrayController()->selectionA()->resource()->dataURL().toLocalFile(), path(QStringLiteral("a.txt")));

    answered = answerNextFilePanel(QStringLiteral("as.txt"));
    QTest::keyClick(shown.paneA(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(spinUntil([&] { return *answered; }));
    EXPECT_TRUE(spinUntil([&] { return fileBytes(path(QStringLiteral("as.txt"))) == SavedA; }));
    EXPECT_EQ(fileBytes(path(QStringLiteral("a.txt"))), QByteArray(TextA));
    EXPECT_TRUE(spinUntil([&] { return !document->isDocumentEdited(); })) << "Save As left the edits unsaved";
}

INSTANTIATE_TEST_SUITE_P(Tabs, TSDocumentTabCommandsScreenTest, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int> &info) {
                             return info.param == 1 ? std::string("OneWindow") : std::string("TwoTabs");
                         });

} // namespace
