// git difftool, through the built tsdiff, to this process's application on a
// real X server: the comparison window reaches the screen with both texts and
// the changed line tinted in both panes, and closing it lets git return; a
// copy into git's side is refused, saying who made it.
#include "TextScopeScreenSupport.h"

#include "PLUserDefaults.h"
#include "TSBuiltToolPath.h"
#include "TSCLIProxy.h"
#include "TSFile.h"
#include "TSFileArrayController.h"
#include "TSLPopover.h"
#include "TSTemporaryResource.h"

#include <QContextMenuEvent>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class TSTextScopeDifftoolScreenTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")) << "needs a real X server";
        PLUserDefaults::standardUserDefaults().setObject(false, TSApplicationController::TSApplicationFirstLaunchKey);
        delegate.applicationDidFinishLaunching();
        ASSERT_NE(delegate.cliProxy(), nullptr);
        ASSERT_TRUE(delegate.cliProxy()->isListening());
    }
    void TearDown() override
    {
        closeAllDocuments();
        // Leaves no git behind when a check failed before it returned.
        difftool.kill();
        difftool.waitForFinished();
        PLUserDefaults::standardUserDefaults().removeObjectForKey(TSApplicationController::TSApplicationFirstLaunchKey);
    }
    QString path(const QString &name) const { return QDir(folder.path()).filePath(name); }

    // A repository whose one committed file is changed in the work tree, and
    // a global configuration that names the tool.
    void makeRepository()
    {
        ASSERT_TRUE(QDir().mkpath(repository()));
        writeFile(path(QStringLiteral("gitconfig")),
                  QStringLiteral("[user]\n\tname = Test\n\temail = test@example.com\n"
                                 "[init]\n\tdefaultBranch = main\n"
                                 "[difftool \"tessellarium\"]\n\tcmd = \"%1\" -w \"$LOCAL\" \"$REMOTE\"\n")
                      .arg(kTool)
                      .toUtf8());
        environment.insert(QStringLiteral("GIT_CONFIG_GLOBAL"), path(QStringLiteral("gitconfig")));
        environment.insert(QStringLiteral("GIT_CONFIG_NOSYSTEM"), QStringLiteral("1"));
        ASSERT_EQ(git({QStringLiteral("init"), QStringLiteral("-q")}), 0);
        writeFile(repository() + QStringLiteral("/notes.txt"), "alpha\nbravo\ncharlie\ndelta\n");
        ASSERT_EQ(git({QStringLiteral("add"), QStringLiteral("notes.txt")}), 0);
        ASSERT_EQ(git({QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"), QStringLiteral("notes")}),
                  0);
        writeFile(repository() + QStringLiteral("/notes.txt"), "alpha\nbravo\nCHARLIE changed\ndelta\n");
    }
    QString repository() const { return path(QStringLiteral("repository")); }
    int git(const QStringList &arguments)
    {
        QProcess process;
        process.setProgram(QStringLiteral("git"));
        process.setArguments(arguments);
        process.setWorkingDirectory(repository());
        process.setProcessEnvironment(environment);
        process.start();
        process.waitForFinished();
        return process.exitCode();
    }

    void startDifftool()
    {
        difftool.setProgram(QStringLiteral("git"));
        difftool.setArguments(
            {QStringLiteral("difftool"), QStringLiteral("-y"), QStringLiteral("--tool=tessellarium")});
        difftool.setWorkingDirectory(repository());
        difftool.setProcessEnvironment(environment);
        difftool.setStandardInputFile(QProcess::nullDevice());
        difftool.start();
    }

    TSDocument *waitForDocument()
    {
        TSDocument *document = nullptr;
        spinUntil(
            [&] {
                const auto documents = TSDocumentController::sharedDocumentController().documents();
                document = documents.size() == 1 ? documents.first() : nullptr;
                return document && documentWindow(document) && documentWindow(document)->isVisible()
                    && shownComparison(document).layout;
            },
            20000);
        return document;
    }

    QTemporaryDir folder;
    RecordingApplicationController delegate;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    QProcess difftool;
};

TEST_F(TSTextScopeDifftoolScreenTest, TheComparisonReachesTheScreenAndGitReturnsWhenItCloses)
{
    makeRepository();
    startDifftool();

    TSDocument *document = waitForDocument();
    ASSERT_NE(document, nullptr) << difftool.readAllStandardError().constData();
    const ShownComparison shown = shownComparison(document);
    QWidget *window = documentWindow(document);
    // Each pane shows its text below the padding line, with the trailing line break after the last line.
    const QString textA = QStringLiteral("\nalpha\nbravo\ncharlie\ndelta\n\n");
    const QString textB = QStringLiteral("\nalpha\nbravo\nCHARLIE changed\ndelta\n\n");
    const PanePaintRecorder paintedA(shown.paneA(), textA);
    const PanePaintRecorder paintedB(shown.paneB(), textB);
    // The texts may have been painted before the recorders listened.
    shown.paneA()->update();
    shown.paneB()->update();
    ASSERT_TRUE(spinUntil([&] { return paintedA.paintedWithText() && paintedB.paintedWithText(); }, 20000))
        << "pane A: " << shown.paneA()->string().toStdString() << "\npane B: " << shown.paneB()->string().toStdString();

    // The server may get the painted pixels a little after the paint event.
    PaneBands shownBands;
    const bool tinted = spinUntil(
        [&] {
            shownBands = paneBandsOnScreen(window, shown);
            return shownBands.found();
        },
        10000);
    shownBands.screen.save(screenshotPath(QStringLiteral("difftool-comparison.png")));
    ASSERT_TRUE(tinted) << "no changed line on the screen; see "
                        << screenshotPath(QStringLiteral("difftool-comparison.png")).toStdString();
    const auto &[screen, paneA, paneB, backgroundA, backgroundB, bandA, bandB] = shownBands;

    // The changed line's tint is a change colour of the theme, the same in both panes, at the same height.
    EXPECT_TRUE(isChangeTint(bandA.colour, backgroundA)) << std::hex << bandA.colour;
    EXPECT_LE(channelDistance(bandA.colour, bandB.colour), 2) << std::hex << bandA.colour << " " << bandB.colour;
    const int topA = shown.paneA()->mapTo(window, QPoint(0, 0)).y() * window->devicePixelRatioF() + bandA.top;
    const int topB = shown.paneB()->mapTo(window, QPoint(0, 0)).y() * window->devicePixelRatioF() + bandB.top;
    EXPECT_NEAR(topA, topB, 1);
    EXPECT_NEAR(bandA.bottom - bandA.top, bandB.bottom - bandB.top, 1);
    // Both texts are drawn: the unchanged lines above the change and the changed line itself.
    EXPECT_TRUE(hasInk(paneA, 0, bandA.top));
    EXPECT_TRUE(hasInk(paneB, 0, bandB.top));
    EXPECT_TRUE(hasInk(paneA, bandA.top, bandA.bottom));
    EXPECT_TRUE(hasInk(paneB, bandB.top, bandB.bottom));

    EXPECT_NE(difftool.state(), QProcess::NotRunning) << "git returned before its window closed";
    window->close();
    ASSERT_TRUE(spinUntil([&] { return difftool.state() == QProcess::NotRunning; }, 20000));
    EXPECT_EQ(difftool.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(difftool.exitCode(), 0) << difftool.readAllStandardError().constData();
    EXPECT_TRUE(TSDocumentController::sharedDocumentController().documents().isEmpty());
}

// The shown popover's text, once one shows; empty when none does.
QString shownPopoverText()
{
    QString text;
    spinUntil([&] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            auto *popover = qobject_cast<TSLPopover *>(widget);
            auto *label = popover && popover->isVisible() ? popover->findChild<QLabel *>() : nullptr;
            if (label)
                text = label->text();
        }
        return !text.isEmpty();
    });
    return text;
}

// Git's side is its copy of the committed file: Meta+L and the pane menu's
// "Copy B to A" leave it as it is and say why beside the change, while the
// work tree's side still takes A's text.
TEST_F(TSTextScopeDifftoolScreenTest, ACopyIntoGitsSideSaysWhoMadeItAndChangesNothing)
{
    makeRepository();
    startDifftool();
    TSDocument *document = waitForDocument();
    ASSERT_NE(document, nullptr) << difftool.readAllStandardError().constData();
    const ShownComparison shown = shownComparison(document);
    QWidget *window = documentWindow(document);
    TSArrayController &changes = shown.scope->dataController().changeSelectionController();
    ASSERT_TRUE(spinUntil([&] { return changes.arrangedObjects().size() == 1; }, 20000));
    const auto gitsSide = document->windows().activeFileArrayController()->selectionA()->resource();
    ASSERT_EQ(TSTemporaryResource::snapshotMakerOfResource(gitsSide.get()), QStringLiteral("git difftool"));
    const QString committedFile = dynamic_cast<TSTemporaryResource &>(*gitsSide).originalURL().toLocalFile();
    const QString textA = shown.paneA()->string();
    window->activateWindow();
    shown.paneB()->setFocus();
    ASSERT_TRUE(spinUntil([&] { return shown.paneB()->hasFocus(); }));
    QTest::keyClick(shown.paneB(), Qt::Key_J, Qt::MetaModifier);
    ASSERT_TRUE(spinUntil([&] { return changes.selectionIndex() == 0; }));
    const auto change = changes.arrangedObjects().at(0).value<TSTextLayoutMarkerPair::Pointer>();

    const QString reason = QStringLiteral("This is a temporary copy made by git difftool");
    QTest::keyClick(shown.paneB(), Qt::Key_L, Qt::MetaModifier);
    EXPECT_EQ(shownPopoverText(), reason);
    auto *popover = qobject_cast<TSLPopover *>(QApplication::activePopupWidget());
    ASSERT_NE(popover, nullptr);
    // Beside the change in A's pane, the side it would have changed.
    const QRect paneA(shown.paneA()->mapToGlobal(QPoint(0, 0)), shown.paneA()->size());
    EXPECT_TRUE(paneA.contains(QPoint(popover->geometry().center().x(), paneA.center().y())))
        << popover->geometry().x() << " not over A's pane at " << paneA.x();
    screenImageOfWindow(window).save(screenshotPath(QStringLiteral("difftool-copy-refused.png")));
    QTest::keyClick(popover, Qt::Key_Escape);
    ASSERT_TRUE(spinUntil([] { return QApplication::activePopupWidget() == nullptr; }));

    const QPointF inChange
        = shown.layout->textViewControllerB()->lineFragmentRectUnionForLayoutMarker(change->markerB()).center()
        - shown.paneB()->visibleRect().topLeft();
    bool chosen = false;
    chooseFromContextMenu(QStringLiteral("Copy B to A"), &chosen);
    QTest::mousePress(shown.paneB(), Qt::RightButton, Qt::NoModifier, inChange.toPoint());
    QContextMenuEvent request(QContextMenuEvent::Mouse, inChange.toPoint(),
                              shown.paneB()->mapToGlobal(inChange.toPoint()));
    QCoreApplication::sendEvent(shown.paneB(), &request);
    QTest::mouseRelease(shown.paneB(), Qt::RightButton, Qt::NoModifier, inChange.toPoint());
    ASSERT_TRUE(spinUntil([&] { return chosen; })) << "no context menu with \"Copy B to A\"";
    EXPECT_EQ(shownPopoverText(), reason);
    if (QWidget *shownPopover = QApplication::activePopupWidget())
        shownPopover->close();

    EXPECT_EQ(change->mergeChoice(), TSTextLayoutMarkerPairMergeChoiceNone);
    EXPECT_EQ(shown.paneA()->string(), textA);
    EXPECT_FALSE(document->isDocumentEdited());
    QFile committed(committedFile);
    ASSERT_TRUE(committed.open(QIODevice::ReadOnly));
    EXPECT_EQ(committed.readAll(), "alpha\nbravo\ncharlie\ndelta\n");

    // The work tree's file is the user's: A's line goes into it.
    shown.paneB()->setFocus();
    QTest::keyClick(shown.paneB(), Qt::Key_H, Qt::MetaModifier);
    EXPECT_TRUE(spinUntil([&] { return shown.paneB()->string().contains(QStringLiteral("\ncharlie\n")); }));
    EXPECT_TRUE(document->isDocumentEdited());
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

} // namespace
