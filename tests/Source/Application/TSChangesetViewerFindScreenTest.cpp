// Find and Jump to Line reach the single-file viewer of a changeset window:
// a real `git difftool --dir-diff` through the built tool opens the window on
// a changed file's comparison; the keyboard in the file list moves on to an
// added file, which shows alone; Ctrl+F and Ctrl+L pressed on the X server
// then open the viewer's own search bar and jump panel (not those of the
// comparison kept behind it), what is typed next searches and jumps there,
// and Escape in the search field closes the bar.
#include "TSRunningApplicationTestSupport.h"
#include "TextScopeScreenSupport.h"

#include "TSArrayController.h"
#include "TSBuiltToolPath.h"
#include "TSChangesetDocument.h"
#include "TSChangesetModel.h"
#include "TSLJumpToLineTextField.h"
#include "TSLJumpToLineViewController.h"
#include "TSMainMenu.h"
#include "TSMainWindow.h"
#include "TSTextScopeViewerContainerViewController.h"
#include "TSTextScopeViewerDataController.h"
#include "TSTextScopeViewerTextViewController.h"
#include "TSTextScopeViewerViewController.h"
#include "TSTextSearchController.h"
#include "TSTextSearchField.h"
#include "TSTextSearchViewController.h"
#include "VLLineRangeTable.h"
#include "VLTextStorage.h"

#include <QAbstractItemView>

#include <gtest/gtest.h>

namespace {

// 120 lines; "needle3" ends 17 of them.
QByteArray addedFileText()
{
    QByteArray text;
    for (int line = 1; line <= 120; ++line)
        text += "added line " + QByteArray::number(line) + " with needle" + QByteArray::number(line % 7) + '\n';
    return text;
}

class TSChangesetViewerFindScreenTest : public TSRunningApplicationFixture<RecordingApplicationController>
{
protected:
    void SetUp() override
    {
        TSRunningApplicationFixture::SetUp();
        TSChangesetDocument::registerDocumentClass();
    }
    void TearDown() override
    {
        TSRunningApplicationFixture::TearDown();
        documents().registerDocumentClass(TSDocumentController::ChangesetDocumentType, {});
    }
    // The changeset of the run once its window shows the first file's comparison.
    TSChangesetDocument *openChangeset()
    {
        const TSGitDifftoolRepository repository(folder.path(),
                                                 QStringLiteral("\"%1\" \"$LOCAL\" \"$REMOTE\"").arg(kTool));
        repository.git({"init", "-q"});
        repository.write("a-changed.txt", "one\ntwo\nthree\n");
        repository.git({"add", "-A"});
        repository.git({"commit", "-q", "-m", "one"});
        repository.write("a-changed.txt", "one\nTWO\nthree\n");
        repository.write("z-added.txt", addedFileText());
        repository.git({"add", "-A"});
        repository.git({"commit", "-q", "-m", "two"});
        QProcess *difftool
            = start(QStringLiteral("git"), {"difftool", "--dir-diff", "-y", "-t", "tessellarium", "HEAD~1", "HEAD"},
                    repository.environment, repository.path);
        TSChangesetDocument *document = nullptr;
        spinUntil(
            [&] {
                const QList<TSDocument *> open = documents().documents();
                document = open.size() == 1 ? qobject_cast<TSChangesetDocument *>(open.first()) : nullptr;
                return document && documentWindow(document) && documentWindow(document)->isVisible()
                    && dynamic_cast<TSTextScopeViewController *>(document->windows().activeScopeViewController());
            },
            60000);
        EXPECT_TRUE(document) << "no changeset window with the first file's comparison; git: "
                              << difftool->readAllStandardError().constData();
        return document;
    }
    static TSTextScopeViewerViewController *viewer(TSDocument *document)
    {
        return dynamic_cast<TSTextScopeViewerViewController *>(document->windows().activeScopeViewController());
    }
};

TEST_F(TSChangesetViewerFindScreenTest, FindAndJumpToLineReachTheViewerOfAnAddedFileShownAfterAComparison)
{
    TSChangesetDocument *document = openChangeset();
    ASSERT_TRUE(document);
    auto *comparison = dynamic_cast<TSTextScopeViewController *>(document->windows().activeScopeViewController());
    QWidget *window = documentWindow(document);
    window->raise();
    window->activateWindow();
    ASSERT_TRUE(spinUntil([&] { return QApplication::activeWindow() == window; }));
    ASSERT_TRUE(spinUntil([&] { return qobject_cast<QAbstractItemView *>(QApplication::focusWidget()) != nullptr; }))
        << "the file list does not have the keyboard";

    // The list keeps the keyboard: Down moves on to the added file, shown alone.
    ASSERT_TRUE(pressKeys(QStringLiteral("Down")));
    TSTextScopeViewerViewController *shown = nullptr;
    ASSERT_TRUE(spinUntil(
        [&] {
            shown = viewer(document);
            return shown && shown->detailViewController()
                && shown->detailViewController()->textViewController()->textView()->string().contains(
                    QStringLiteral("line 120"));
        },
        20000))
        << "the added file is not shown; the document shows "
        << (document->windows().activeScopeViewController()
                ? dynamic_cast<QObject *>(document->windows().activeScopeViewController())->metaObject()->className()
                : "nothing");
    ASSERT_TRUE(qobject_cast<QAbstractItemView *>(QApplication::focusWidget())) << "the list lost the keyboard";

    ASSERT_TRUE(pressKeys(QStringLiteral("ctrl+f")));
    ASSERT_TRUE(spinUntil([&] { return shown->isSearchViewVisible(); })) << "Ctrl+F showed no search bar in the viewer";
    TSTextSearchField *field = shown->searchViewController()->searchField();
    ASSERT_TRUE(spinUntil([&] { return QApplication::focusWidget() == field; }))
        << "the viewer's search field has no keyboard";
    ASSERT_TRUE(typeOnScreen(QStringLiteral("needle3")));
    EXPECT_TRUE(spinUntil([&] { return field->text() == QStringLiteral("needle3"); })) << field->text().toStdString();
    const TSArrayController *results = shown->dataController().textSearchController()->resultsControllerUnified();
    EXPECT_TRUE(spinUntil([&] { return results->arrangedObjects().size() == 17; }))
        << "results: " << results->arrangedObjects().size();
    EXPECT_FALSE(comparison->find().isSearchViewVisible()) << "the comparison behind the viewer showed its search bar";

    // Escape in the field closes the bar, as in a comparison window.
    ASSERT_EQ(QApplication::focusWidget(), field);
    ASSERT_TRUE(pressKeys(QStringLiteral("Escape")));
    EXPECT_TRUE(spinUntil([&] { return !shown->isSearchViewVisible() && !field->isVisible(); }))
        << "Escape left the viewer's search bar open";

    // Back to the text, then Ctrl+L and a line number: the viewer scrolls to it.
    VLTextView *text = shown->detailViewController()->textViewController()->textView();
    text->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(spinUntil([&] { return QApplication::focusWidget() == text; }));
    ASSERT_TRUE(pressKeys(QStringLiteral("ctrl+l")));
    ASSERT_TRUE(spinUntil([&] {
        TSLJumpToLineTextField *lineField = shown->jumpToLineViewController()->lineTextField();
        return lineField && QApplication::focusWidget() == lineField;
    })) << "Ctrl+L showed no jump panel in the viewer";
    ASSERT_TRUE(typeOnScreen(QStringLiteral("100")));
    ASSERT_TRUE(pressKeys(QStringLiteral("Return")));
    const VLRange line = text->textStorage()->lineRanges()[100];
    EXPECT_TRUE(spinUntil([&] {
        return text->visibleRect().contains(text->layoutManager()->lineFragmentRectForCharacterIndex(line.location));
    })) << "line 100 is not in view";
    EXPECT_GT(text->visibleRect().top(), 0) << "the viewer did not scroll";
}

} // namespace
