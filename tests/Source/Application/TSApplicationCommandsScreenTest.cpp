// The application's commands on a real X server: a comparison from a copied
// test failure, a merge made from a comparison, the add-file panel with its
// checkbox and with Alt, Open… and the history panel, a waiting tool after
// Don’t Save, and Copy in a focused pane. Screenshots go to $TS_SCREENSHOT_DIR.
#include "TSRunningApplicationTestSupport.h"

#include "TSBuiltToolPath.h"
#include "TSLAddFilePanel.h"
#include "TSLCurrentEventModifiers.h"
#include "TSLHistoryFilePanel.h"
#include "TSLMergeModel.h"
#include "TSMainMenu.h"
#include "TSFile.h"
#include "TSFileArrayController.h"
#include "TSMergeDocument.h"
#include "TSPlainTextRep.h"
#include "TSTextMergeScopeControlling.h"
#include "TSScopeViewController.h"
#include "TSScopeViewControlling.h"
#include "TSTextScopeViewController.h"
#include "TSScreenshotPath.h"
#include "VLTextStorage.h"
#include "VLTextView.h"

#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QPointer>
#include <QCheckBox>
#include <QClipboard>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

class TSApplicationCommandsScreenTest : public TSRunningApplicationFixture<RecordingApplicationController>
{
protected:
    void SetUp() override
    {
        TSLInstallCurrentEventTracking();
        TSMergeDocument::registerDocumentClass();
        TSRunningApplicationFixture::SetUp();
        writeFile(path(QStringLiteral("left.txt")), "one\ntwo\n");
        writeFile(path(QStringLiteral("right.txt")), "one\n2\n");
    }
    void TearDown() override
    {
        QGuiApplication::clipboard()->clear();
        TSRunningApplicationFixture::TearDown();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QAction *item(QMenu *menu, const QString &title)
    {
        for (QAction *candidate : menu->actions()) {
            if (candidate->text() == title) {
                delegate.mainMenu()->validateItems(menu);
                return candidate;
            }
        }
        ADD_FAILURE() << "no item " << title.toStdString();
        return nullptr;
    }
    TSDocument *shownDocumentWith(qsizetype resourceCount)
    {
        TSDocument *shown = nullptr;
        spinUntil(
            [&] {
                for (TSDocument *document : documents().documents()) {
                    TSMainWindowController *controller = document->mainWindowController();
                    if (document->resources().size() == resourceCount && controller && controller->isWindowLoaded()
                        && controller->window()->window()->isVisible())
                        shown = document;
                }
                return shown != nullptr;
            },
            20000);
        return shown;
    }
    TSDocument *openPair()
    {
        delegate.openURLs({QUrl::fromLocalFile(path(QStringLiteral("left.txt"))), QUrl::fromLocalFile(path(QStringLiteral("right.txt")))});
        TSDocument *document = shownDocumentWith(2);
        if (document)
            bringToFront(document);
        return document;
    }
    static void bringToFront(TSDocument *document)
    {
        QWidget *window = document->mainWindowController()->window()->window();
        window->raise();
        window->activateWindow();
        QApplication::setActiveWindow(window);
        spinUntil([window] { return QApplication::activeWindow() == window; });
        spinFor(300);
    }
    static QString contentsOf(const std::shared_ptr<TSResource> &resource)
    {
        QFile file(resource->dataURL().toLocalFile());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QStringLiteral("<unreadable>");
    }
    static void saveScreenshot(QWidget *window, const QString &name)
    {
        window->grab().save(screenshotPath(name));
    }
    // Clicks the button of the next prompt on screen; the screen is
    // photographed first when a screenshot name is given. The answer tells
    // when the click was made: a poller still waiting when the next prompt
    // comes would answer that one instead.
    static std::shared_ptr<bool> answerNextPrompt(const QString &button, const QString &screenshot = QString())
    {
        auto answered = std::make_shared<bool>(false);
        auto *poll = new QTimer;
        QObject::connect(poll, &QTimer::timeout, poll, [poll, button, screenshot, answered] {
            for (QWidget *widget : QApplication::allWidgets()) {
                auto *prompt = qobject_cast<QMessageBox *>(widget);
                if (!prompt || !prompt->isVisible())
                    continue;
                for (QAbstractButton *candidate : prompt->buttons()) {
                    if (candidate->text() != button)
                        continue;
                    if (!screenshot.isEmpty())
                        QGuiApplication::primaryScreen()->grabWindow(0).save(screenshotPath(screenshot));
                    poll->stop();
                    poll->deleteLater();
                    *answered = true;
                    candidate->click();
                    return;
                }
            }
        });
        poll->start(200);
        return answered;
    }
    static QByteArray fileBytes(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    static QByteArray mimeOfFile(const QString &path)
    {
        QProcess file;
        file.start(QStringLiteral("file"), {QStringLiteral("-b"), QStringLiteral("-i"), path});
        file.waitForFinished();
        return file.readAllStandardOutput();
    }
    // Gives B the text, once the comparison has listed its change, as a
    // user's edit would: a load still settling would otherwise take the
    // edit's mark back. B is edited, not saved.
    static bool editB(TSDocument *comparison, const std::function<QString(const QString &textA)> &text)
    {
        TSTextMergeScopeControlling *scope = nullptr;
        spinUntil([&] {
            scope = dynamic_cast<TSTextMergeScopeControlling *>(comparison->activeScopeViewController());
            auto *textScope = dynamic_cast<TSTextScopeViewController *>(comparison->activeScopeViewController());
            return scope && scope->sidePlainTextRep(true) && scope->sidePlainTextRep(false) && textScope
                && textScope->detailViewController()
                && !textScope->dataController().changeSelectionController().arrangedObjects().isEmpty();
        }, 20000);
        TSFileArrayController *files = comparison->activeFileArrayController();
        if (!scope || !files || !scope->sidePlainTextRep(false)
            || !scope->sidePlainTextRep(false)->setMergedText(text(scope->sidePlainTextRep(true)->mergedText())))
            return false;
        files->selectionB()->updateChangeCount(TSFile::ChangeDone);
        comparison->updateChangeCount(TSDocument::ChangeDone);
        return true;
    }
    // Opens the pair and gives B the text of A, as a copy of the change from A to B does.
    TSDocument *openPairAndEditB(const QString &leftPath, const QString &rightPath)
    {
        delegate.openURLs({QUrl::fromLocalFile(leftPath), QUrl::fromLocalFile(rightPath)});
        TSDocument *comparison = shownDocumentWith(2);
        if (!comparison)
            return nullptr;
        bringToFront(comparison);
        return editB(comparison, [](const QString &textA) { return textA; }) ? comparison : nullptr;
    }
    // Types the names into the panel's file name field, as a user does, and
    // presses its default button: the panel decides what they name.
    // A panel without that field is cancelled, so that a modal one never waits.
    static bool chooseInPanel(QFileDialog *panel, const QString &folder, const QString &names)
    {
        panel->setDirectory(folder);
        auto *field = panel->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        if (!field) {
            panel->reject();
            return false;
        }
        field->setText(names);
        static_cast<QDialog *>(panel)->accept();
        return true;
    }
    // Runs the check on the next panel the delegate shows, once it is on screen.
    void onNextPanel(std::function<void(QFileDialog *)> check)
    {
        auto connection = std::make_shared<QMetaObject::Connection>();
        *connection = QObject::connect(&delegate, &TSApplicationController::panelShown, &delegate,
                                       [connection, check = std::move(check)](QFileDialog *panel) {
                                           QObject::disconnect(*connection);
                                           QTimer::singleShot(400, panel, [panel, check] { check(panel); });
                                       });
    }
};

TEST_F(TSApplicationCommandsScreenTest, ACopiedTestFailureOpensAsItsTwoSides)
{
    QGuiApplication::clipboard()->setText(QStringLiteral(
        "/src/Tests/ListTests.swift:21: error: ListTests.testOrder : XCTAssertEqual failed: (\"[1, 2, 3]\") is not equal to (\"[1, 3, 2]\")"));
    QAction *newFromClipboard = item(delegate.mainMenu()->fileMenu(), QStringLiteral("New from Clipboard"));
    ASSERT_TRUE(newFromClipboard && newFromClipboard->isEnabled());
    newFromClipboard->trigger();
    TSDocument *document = shownDocumentWith(2);
    ASSERT_NE(document, nullptr);
    const QList<std::shared_ptr<TSResource>> sides = document->resources();
    for (const auto &side : sides) {
        const QStringList lines = contentsOf(side).split(u'\n');
        ASSERT_GE(lines.size(), 4);
        EXPECT_TRUE(lines[2].endsWith(QStringLiteral(" failed"))) << lines[2].toStdString();
        EXPECT_EQ(side->origin(), TSOrigin::Clipboard);
    }
    EXPECT_TRUE(contentsOf(sides[0]).endsWith(QStringLiteral("[1, 2, 3]\n")));
    EXPECT_TRUE(contentsOf(sides[1]).endsWith(QStringLiteral("[1, 3, 2]\n")));
    spinFor(800);
    saveScreenshot(document->mainWindowController()->window()->window(), QStringLiteral("commands-new-from-clipboard.png"));
}

TEST_F(TSApplicationCommandsScreenTest, MergeFromComparisonOpensATabOfFourFiles)
{
    TSDocument *comparison = openPair();
    ASSERT_NE(comparison, nullptr);
    ASSERT_TRUE(spinUntil([comparison] {
        const TSScopeViewControlling *scope = comparison->activeScopeViewController();
        return scope && scope->scopeIdentifier() == TSScopeViewControlling::TSTextScopeIdentifier;
    }, 20000));
    ASSERT_EQ(documents().currentDocument(), comparison);
    QAction *merge = item(delegate.mainMenu()->fileMenu(), QStringLiteral("Merge from Comparison"));
    ASSERT_TRUE(merge && merge->isEnabled());
    merge->trigger();
    TSMergeDocument *mergeDocument = nullptr;
    ASSERT_TRUE(spinUntil([&] {
        for (TSDocument *document : documents().documents())
            mergeDocument = mergeDocument ? mergeDocument : qobject_cast<TSMergeDocument *>(document);
        return mergeDocument && mergeDocument->mainWindowController() && mergeDocument->mainWindowController()->isWindowLoaded();
    }, 20000));
    const QList<std::shared_ptr<TSResource>> files = mergeDocument->resources();
    ASSERT_EQ(files.size(), 4);
    EXPECT_EQ(files[2]->displayName(), QStringLiteral("Merged.txt"));
    EXPECT_EQ(contentsOf(files[2]), QString());
    EXPECT_EQ(contentsOf(files[3]), QStringLiteral("one\ntwo\n"));
    EXPECT_EQ(mergeDocument->mainWindowController()->window()->window(), comparison->mainWindowController()->window()->window())
        << "a tab of the comparison's window";
    spinFor(1500);
    saveScreenshot(mergeDocument->mainWindowController()->window()->window(), QStringLiteral("commands-merge-from-comparison.png"));
}

TEST_F(TSApplicationCommandsScreenTest, TheAddFilePanelHasItsCheckboxAndWithAltIsModalForTheWindow)
{
    TSDocument *comparison = openPair();
    ASSERT_NE(comparison, nullptr);
    bool checkboxShownCleared = false;
    Qt::WindowModality plainModality = Qt::NonModal;
    onNextPanel([&](QFileDialog *panel) {
        QCheckBox *checkbox = static_cast<TSLAddFilePanel *>(panel)->newDocumentCheckbox();
        checkboxShownCleared = checkbox && checkbox->isVisible() && !checkbox->isChecked();
        plainModality = panel->windowModality();
        saveScreenshot(panel, QStringLiteral("commands-add-file-panel.png"));
        panel->reject();
    });
    delegate.addNewFile(nullptr);
    EXPECT_TRUE(checkboxShownCleared);
    EXPECT_EQ(plainModality, Qt::ApplicationModal);

    bool checkboxWithAlt = true;
    Qt::WindowModality altModality = Qt::NonModal;
    bool done = false;
    onNextPanel([&](QFileDialog *panel) {
        checkboxWithAlt = static_cast<TSLAddFilePanel *>(panel)->newDocumentCheckbox() != nullptr;
        altModality = panel->windowModality();
        saveScreenshot(comparison->mainWindowController()->window()->window(), QStringLiteral("commands-add-file-alt.png"));
        panel->reject();
        done = true;
    });
    bringToFront(comparison);
    // The key equivalent with Alt takes the Alt road.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow(), Qt::Key_O,
                    Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    ASSERT_TRUE(spinUntil([&] { return done; }, 10000));
    EXPECT_FALSE(checkboxWithAlt);
    EXPECT_EQ(altModality, Qt::WindowModal);
}

TEST_F(TSApplicationCommandsScreenTest, OpenOnTwoFilesGivesOneComparisonOfBoth)
{
    bool chosen = false;
    onNextPanel([&](QFileDialog *panel) { chosen = chooseInPanel(panel, folder.path(), QStringLiteral("\"left.txt\" \"right.txt\"")); });
    delegate.openDocument(nullptr);
    ASSERT_TRUE(chosen);
    TSDocument *document = shownDocumentWith(2);
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(resourceNames(document), QStringList({QStringLiteral("left.txt"), QStringLiteral("right.txt")}));
    EXPECT_EQ(documents().documents().size(), 1);
}

TEST_F(TSApplicationCommandsScreenTest, TheHistoryPanelRefusesAFileOutsideGitAndStaysOpen)
{
    TSGitDifftoolRepository repository(folder.path(), QStringLiteral("true"));
    repository.git({QStringLiteral("init"), QStringLiteral("-q")});
    repository.write(QStringLiteral("tracked.txt"), "tracked\n");
    repository.git({QStringLiteral("add"), QStringLiteral(".")});
    repository.git({QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"), QStringLiteral("first")});

    QPointer<QFileDialog> shown;
    onNextPanel([&](QFileDialog *panel) { shown = panel; });
    delegate.addNewHistoryFile(nullptr);
    ASSERT_TRUE(spinUntil([&] { return !shown.isNull(); }, 10000));
    auto *historyPanel = qobject_cast<TSLHistoryFilePanel *>(shown.data());
    ASSERT_NE(historyPanel, nullptr);
    QStringList refusals;
    QObject::connect(historyPanel, &TSLHistoryFilePanel::choiceRefused, historyPanel,
                     [&](const PLError &error) { refusals << error.localizedDescription(); });
    int result = -1;
    QObject::connect(historyPanel, &QDialog::finished, historyPanel, [&](int code) { result = code; });

    ASSERT_TRUE(chooseInPanel(historyPanel, folder.path(), QStringLiteral("left.txt")));
    EXPECT_EQ(refusals, QStringList({QStringLiteral("\"left.txt\" not managed by Git.")}));
    QMessageBox *alert = nullptr;
    ASSERT_TRUE(spinUntil([&] {
        alert = historyPanel->findChild<QMessageBox *>();
        return alert && alert->isVisible();
    }, 5000));
    EXPECT_EQ(alert->informativeText(), TSApplicationController::NotManagedByGitSuggestion);
    QGuiApplication::primaryScreen()->grabWindow(0).save(screenshotPath(QStringLiteral("commands-history-refused.png")));
    alert->accept();
    spinFor(300);
    EXPECT_TRUE(historyPanel->isVisible()) << "the panel stays open for another choice";
    EXPECT_EQ(result, -1);

    ASSERT_TRUE(chooseInPanel(historyPanel, repository.path, QStringLiteral("tracked.txt")));
    ASSERT_TRUE(spinUntil([&] { return result != -1; }, 10000));
    EXPECT_EQ(result, int(QDialog::Accepted));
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
    QProcess *tool = start(kTool, {QStringLiteral("-w"), leftPath, rightPath}, QProcessEnvironment::systemEnvironment(), edited.path());
    TSDocument *comparison = shownDocumentWith(2);
    ASSERT_NE(comparison, nullptr) << tool->readAllStandardError().constData();
    bringToFront(comparison);
    ASSERT_TRUE(editB(comparison, [](const QString &textA) { return textA; }));
    const std::shared_ptr<bool> answered = answerNextPrompt(QStringLiteral("Don’t Save"));
    comparison->mainWindowController()->window()->window()->close();
    ASSERT_TRUE(spinUntil([&] { return *answered && finished(tool); }, 20000));
    EXPECT_EQ(tool->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(tool->exitCode(), 0) << tool->readAllStandardError().constData();
    EXPECT_EQ(fileBytes(rightPath), QByteArray("one\n2\n"));
}

TEST_F(TSApplicationCommandsScreenTest, CopyTakesTheSelectionOfTheFocusedPane)
{
    TSDocument *comparison = openPair();
    ASSERT_NE(comparison, nullptr);
    VLTextView *pane = nullptr;
    ASSERT_TRUE(spinUntil([&] {
        const QList<VLTextView *> panes = comparison->mainWindowController()->window()->findChildren<VLTextView *>();
        pane = panes.isEmpty() ? nullptr : panes.first();
        return pane && pane->isVisible();
    }, 20000));
    pane->setFocus();
    spinUntil([pane] { return QApplication::focusWidget() == pane; });
    pane->setSelectedRange({0, 3});
    QAction *copy = item(delegate.mainMenu()->editMenu(), QStringLiteral("Copy"));
    ASSERT_TRUE(copy && copy->isEnabled());
    copy->trigger();
    const VLRange range = pane->selectedRange();
    const QString selected = pane->textStorage()->string().mid(range.location, range.length);
    ASSERT_FALSE(selected.isEmpty());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), selected);
}

// An edited comparison asks before its window closes: Cancel keeps it with
// its edits, Save writes the edited side in its own form (Latin-1, CRLF,
// its mode), Don't Save lets the edits go.
TEST_F(TSApplicationCommandsScreenTest, AnEditedComparisonAsksBeforeItCloses)
{
    // Files in the temporary folder are temporary items, never written in place.
    QTemporaryDir folder(QDir::current().filePath(QStringLiteral("edited-comparison-XXXXXX")));
    ASSERT_TRUE(folder.isValid());
    const QByteArray left = "caf\xE9\r\ntwo\r\n";
    const QByteArray right = "caf\xE9\r\n2\r\n";
    const QString leftPath = folder.filePath(QStringLiteral("left.txt"));
    const QString rightPath = folder.filePath(QStringLiteral("right.txt"));
    writeFile(leftPath, left);
    writeFile(rightPath, right);
    const QFileDevice::Permissions mode = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
    QFile::setPermissions(rightPath, mode);
    const QByteArray mimeBefore = mimeOfFile(rightPath);

    TSDocument *comparison = openPairAndEditB(leftPath, rightPath);
    ASSERT_NE(comparison, nullptr);
    ASSERT_TRUE(comparison->isDocumentEdited());
    QWidget *window = comparison->mainWindowController()->window()->window();

    const std::shared_ptr<bool> cancelled = answerNextPrompt(QStringLiteral("Cancel"), QStringLiteral("commands-close-prompt.png"));
    window->close();
    ASSERT_TRUE(spinUntil([&] { return *cancelled; }, 20000));
    spinFor(500);
    ASSERT_TRUE(documents().documents().contains(comparison));
    EXPECT_TRUE(comparison->isDocumentEdited());
    EXPECT_EQ(fileBytes(rightPath), right);

    answerNextPrompt(QStringLiteral("Save"));
    comparison->mainWindowController()->window()->window()->close();
    ASSERT_TRUE(spinUntil([&] { return !documents().documents().contains(comparison); }, 20000));
    EXPECT_EQ(fileBytes(rightPath), left);
    EXPECT_EQ(mimeOfFile(rightPath), mimeBefore);
    EXPECT_EQ(QFile::permissions(rightPath) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser), mode);
    EXPECT_EQ(fileBytes(leftPath), left);

    writeFile(rightPath, right);
    comparison = openPairAndEditB(leftPath, rightPath);
    ASSERT_NE(comparison, nullptr);
    answerNextPrompt(QStringLiteral("Don’t Save"));
    comparison->mainWindowController()->window()->window()->close();
    ASSERT_TRUE(spinUntil([&] { return !documents().documents().contains(comparison); }, 20000));
    EXPECT_EQ(fileBytes(rightPath), right);
}

} // namespace
