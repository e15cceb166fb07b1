// Quitting with Ctrl+Q on a real X server while an edited comparison and an
// edited merge (of a waiting tsdiff) are open, in the application's own event
// loop as the program runs it. The quit ends the application's processing for
// good, so this program holds nothing else.
#include "TSRunningApplicationTestSupport.h"

#include "TSApplication.h"
#include "TSBuiltToolPath.h"
#include "TSComparisonDocument.h"
#include "TSLMergeModel.h"
#include "TSMainWindowController.h"
#include "TSMergeDocument.h"
#include "TSTextScopeViewController.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

class TSApplicationQuitScreenTest : public TSRunningApplicationFixture<RecordingApplicationController>
{
protected:
    void SetUp() override
    {
        TSMergeDocument::registerDocumentClass();
        TSRunningApplicationFixture::SetUp();
    }
    static QByteArray fileBytes(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    // The text scope of the first document of the kind once it lists its changes.
    template <class Document> TSTextScopeViewController *shownTextScope(Document **found)
    {
        TSTextScopeViewController *scope = nullptr;
        spinUntil(
            [&] {
                for (TSDocument *document : documents().documents()) {
                    auto *candidate = qobject_cast<Document *>(document);
                    if (!candidate || !candidate->windows().mainWindowController()
                        || !candidate->windows().mainWindowController()->isWindowLoaded())
                        continue;
                    scope = dynamic_cast<TSTextScopeViewController *>(candidate->windows().activeScopeViewController());
                    if (scope && scope->detailViewController()
                        && !scope->dataController().changeSelectionController().arrangedObjects().isEmpty()) {
                        *found = candidate;
                        return true;
                    }
                }
                return false;
            },
            30000);
        return *found ? scope : nullptr;
    }
    // Copies A's text of the first change to the other side, as Copy A to B does.
    static void copyFirstChangeOfA(TSTextScopeViewController *scope)
    {
        scope->dataController().changeSelectionController().setSelectionIndex(0);
        scope->mergeChoices().chooseAMenuItemAction();
    }
};

// Each document is asked about once, in the order they opened: Save writes
// the comparison's edit, Don't Save leaves the merge's output as it was, and
// the application quits without a further question.
TEST_F(TSApplicationQuitScreenTest, CtrlQAsksOnceAboutEachEditedDocumentAndQuits)
{
    writeFile(path(QStringLiteral("left.txt")), "one\ntwo\n");
    writeFile(path(QStringLiteral("right.txt")), "one\n2\n");
    delegate.openURLs({QUrl::fromLocalFile(path(QStringLiteral("left.txt"))),
                       QUrl::fromLocalFile(path(QStringLiteral("right.txt")))});
    TSComparisonDocument *comparison = nullptr;
    TSTextScopeViewController *comparisonScope = shownTextScope(&comparison);
    ASSERT_NE(comparisonScope, nullptr) << "the comparison did not show";
    copyFirstChangeOfA(comparisonScope);
    ASSERT_TRUE(spinUntil([&] { return comparison->isDocumentEdited(); }));

    writeFile(path(QStringLiteral("base.txt")), "one\ntwo\nthree\n");
    writeFile(path(QStringLiteral("mine.txt")), "one\nmine\nthree\n");
    writeFile(path(QStringLiteral("theirs.txt")), "one\ntheirs\nthree\n");
    writeFile(path(QStringLiteral("merged.txt")), "one\ntwo\nthree\n");
    start(kTool,
          {QStringLiteral("--merge"), QStringLiteral("--output"), path(QStringLiteral("merged.txt")),
           QStringLiteral("--base"), path(QStringLiteral("base.txt")), QStringLiteral("--"),
           path(QStringLiteral("mine.txt")), path(QStringLiteral("theirs.txt"))});
    TSMergeDocument *merge = nullptr;
    TSTextScopeViewController *mergeScope = shownTextScope(&merge);
    ASSERT_NE(mergeScope, nullptr) << "the merge did not show";
    copyFirstChangeOfA(mergeScope);
    ASSERT_TRUE(spinUntil([&] { return merge->isDocumentEdited(); }));
    ASSERT_TRUE(comparison->isDocumentEdited());

    // The quit runs in the application's event loop with its delegate, as the program's does.
    auto *application = static_cast<TSApplication *>(qApp);
    application->setDelegate(&delegate);
    QApplication::setQuitOnLastWindowClosed(false);
    const auto restore = qScopeGuard([application] {
        application->setDelegate(nullptr);
        QApplication::setQuitOnLastWindowClosed(true);
    });
    // Every question on screen is taken down and answered: Save for the
    // comparison's (it names B's file), Don't Save for any other.
    QStringList questions;
    QTimer answering;
    QObject::connect(&answering, &QTimer::timeout, [&questions] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            auto *question = qobject_cast<QMessageBox *>(widget);
            if (!question || !question->isVisible())
                continue;
            questions << question->text();
            const QString answer = question->text().contains(QStringLiteral("right.txt"))
                ? QStringLiteral("Save")
                : QStringLiteral("Don’t Save");
            for (QAbstractButton *button : question->buttons())
                if (button->text() == answer)
                    button->click();
            return;
        }
    });
    answering.start(200);
    bool timedOut = false;
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [&timedOut] {
        timedOut = true;
        QCoreApplication::exit(1);
    });
    watchdog.start(30000);

    QWidget *window = comparison->windows().mainWindowController()->window()->window();
    window->raise();
    window->activateWindow();
    ASSERT_TRUE(spinUntil([window] { return QApplication::activeWindow() == window; }));
    QTimer::singleShot(0, window, [window] { QTest::keyClick(window, Qt::Key_Q, Qt::ControlModifier); });
    const int status = QApplication::exec();

    EXPECT_FALSE(timedOut) << "the application did not quit; asked: " << questions.join(u'|').toStdString();
    EXPECT_EQ(status, 0);
    ASSERT_EQ(questions.size(), 2) << questions.join(u'|').toStdString();
    EXPECT_TRUE(questions.at(0).contains(QStringLiteral("right.txt"))) << questions.at(0).toStdString();
    EXPECT_TRUE(questions.at(1).contains(QStringLiteral("merged.txt"))) << questions.at(1).toStdString();
    EXPECT_EQ(fileBytes(path(QStringLiteral("right.txt"))), QByteArray("one\ntwo\n"));
    EXPECT_EQ(fileBytes(path(QStringLiteral("left.txt"))), QByteArray("one\ntwo\n"));
    EXPECT_EQ(fileBytes(path(QStringLiteral("merged.txt"))), QByteArray("one\ntwo\nthree\n"));
    EXPECT_TRUE(documents().documents().isEmpty()) << "documents left open after the quit";
}

} // namespace
