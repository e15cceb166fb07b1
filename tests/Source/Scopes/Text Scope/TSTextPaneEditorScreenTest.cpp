/*
 * Checks that the "Edit in" items of a pane's context menu open the right file, by following the
 * launch through to a real process. The fixture sets up a private desktop in a temporary folder,
 * whose text editor is a shell script that writes its arguments to a file. A test opens a
 * comparison, computes a point in the text from the layout, right-clicks there and picks an item
 * by its title. It then waits for the script's output and compares the path with the expected
 * side.
 */
#include "TextScopeScreenSupport.h"

#include "TSLTextEditorHelper.h"
#include "TSMainMenuIdentifiers.h"
#include "TSMainWindowController.h"
#include "TSText2UpTextViewController.h"
#include "TSUnifiedContainerViewController.h"
#include "VLLayoutManager.h"

#include <QContextMenuEvent>
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A desktop whose default application for plain text is a recorder: the file
// it is started on lands in a file of the test's own folder. The XDG variables
// are put back when the test ends.
class TSTextPaneEditorScreenTest : public TextScopeScreenTest
{
protected:
    void SetUp() override
    {
        TextScopeScreenTest::SetUp();
        ASSERT_TRUE(desktop.isValid());
        // Read before anything is overwritten, and in the order of kVariables, because TearDown
        // matches the two by index.
        for (const char *name : kVariables)
            saved.append(qgetenv(name));
        QDir().mkpath(desktop.filePath(QStringLiteral("data/applications")));
        QDir().mkpath(desktop.filePath(QStringLiteral("config")));
        const QString recorder = desktop.filePath(QStringLiteral("record-editor.sh"));
        // The script writes to a ".part" file and renames it only once that is complete, so
        // whoever waits for the ".args" file never finds it half written. $0 is the script's own
        // path, which puts the result beside it.
        writeFile(recorder, "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.part\" && mv \"$0.part\" \"$0.args\"\n");
        // Without the execute permission the desktop entry's command could not be started.
        QFile::setPermissions(recorder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // %f in a desktop entry stands for a single file path, so the script gets the opened file
        // as its argument.
        writeFile(desktop.filePath(QStringLiteral("data/applications/recorder.desktop")),
                  "[Desktop Entry]\nType=Application\nName=Recorder\nMimeType=text/plain;\nExec=" + recorder.toUtf8()
                      + " %f\n");
        writeFile(desktop.filePath(QStringLiteral("config/mimeapps.list")),
                  "[Default Applications]\ntext/plain=recorder.desktop;\n");
        qputenv("XDG_DATA_HOME", desktop.filePath(QStringLiteral("data")).toUtf8());
        qputenv("XDG_CONFIG_HOME", desktop.filePath(QStringLiteral("config")).toUtf8());
        // A named desktop may have its own list of defaults that goes before mimeapps.list; with
        // no name only the plain list above applies.
        qputenv("XDG_CURRENT_DESKTOP", "");
        // Asked for only after the variables point to the private desktop. The tests build the
        // menu titles from this name.
        editorName = TSLTextEditorHelper::shared().nameOfPreferredApp();
        ASSERT_FALSE(editorName.isEmpty()) << "no editor, not even the desktop's default application";
    }
    void TearDown() override
    {
        // Runs over the saved values, not the names: if SetUp stopped before saving, there is
        // nothing to put back and the environment is left alone.
        for (qsizetype index = 0; index < saved.size(); ++index)
            qputenv(kVariables[index], saved.at(index));
        TextScopeScreenTest::TearDown();
    }

    // The file the recorder was started on, once it was; empty after 10 seconds.
    QString launchedFile() const
    {
        QFile args(desktop.filePath(QStringLiteral("record-editor.sh.args")));
        // The editor is a separate process, so its output arrives some time after the menu item
        // was picked. If it never does, the open below fails and the result is empty.
        spinUntil([&] { return args.exists(); }, 10000);
        if (!args.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(args.readAll()).trimmed();
    }

    // Right-clicks the point of the text view as the server delivers it and picks the item of the menu.
    bool chooseFromMenuAt(VLTextView *view, QPoint point, const QString &item)
    {
        // The choice is arranged before the events are sent, so that it is ready when the menu
        // opens; chosen reports that the item was really found and picked.
        bool chosen = false;
        chooseFromContextMenu(item, &chosen);
        QTest::mousePress(view, Qt::RightButton, Qt::NoModifier, point);
        // QTest delivers the mouse press straight to the widget, which brings no context menu
        // request with it, so the request is sent by hand between press and release. Its two
        // positions must name the same point, one in the view and one on the screen.
        QContextMenuEvent request(QContextMenuEvent::Mouse, point, view->mapToGlobal(point));
        QCoreApplication::sendEvent(view, &request);
        QTest::mouseRelease(view, Qt::RightButton, Qt::NoModifier, point);
        return spinUntil([&] { return chosen; });
    }

    // The order ties each name to its entry in saved.
    static constexpr const char *kVariables[] = {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CURRENT_DESKTOP"};
    QTemporaryDir desktop;
    QByteArrayList saved;
    QString editorName;
};

TEST_F(TSTextPaneEditorScreenTest, AChangesContextMenuOpensItsSideInTheEditor)
{
    TSDocument *document = openComparison("one\ntwo\nthree\n", "one\nTWO\nthree\n");
    ASSERT_TRUE(document);
    const ShownComparison shown = shownComparison(document);
    QWidget *window = documentWindow(document);
    ASSERT_TRUE(window);
    window->activateWindow();
    TSText2UpTextViewController *paneB = shown.layout->textViewControllerB();
    const auto change = shown.scope->dataController()
                            .changeSelectionController()
                            .arrangedObjects()
                            .first()
                            .value<TSTextLayoutMarkerPair::Pointer>();
    // The layout works in document coordinates; subtracting the corner of the visible part gives
    // the position in the widget, even if the pane is scrolled.
    const QPoint inChange = (paneB->lineFragmentRectUnionForLayoutMarker(change->markerB()).center()
                             - shown.paneB()->visibleRect().topLeft())
                                .toPoint();
    ASSERT_TRUE(chooseFromMenuAt(shown.paneB(), inChange, QStringLiteral("Edit in %1").arg(editorName)))
        << "no \"Edit in " << editorName.toStdString() << "\" in pane B's menu";
    EXPECT_EQ(launchedFile(), url(QStringLiteral("b.txt")).toLocalFile());
}

// Outside the changes of the unified pane the side is not known: the menu names both.
TEST_F(TSTextPaneEditorScreenTest, TheUnifiedPaneOffersBothSidesOutsideTheChanges)
{
    TSDocument *document = openComparison("one\ntwo\nthree\nfour\nfive\n", "one\nTWO\nthree\nfour\nfive\n");
    ASSERT_TRUE(document);
    TSTextScopeViewController *scope = shownComparison(document).scope;
    QWidget *window = documentWindow(document);
    ASSERT_TRUE(window);
    window->activateWindow();
    // The View menu's Unified item (tag 202).
    QAction unifiedItem;
    // The action is identified by this property and its tag, so one made on the spot can stand in
    // for the menu's own.
    unifiedItem.setProperty(TSMainWindowController::ActionPropertyName, QByteArray("detailViewMenuAction"));
    TSSetMenuItemTag(&unifiedItem, 202);
    document->windows().mainWindowController()->performActionSelector("detailViewMenuAction", &unifiedItem);
    auto *unified = qobject_cast<TSUnifiedContainerViewController *>(scope->detailViewController());
    ASSERT_TRUE(unified);
    VLTextView *view = unified->textViewWithComparisonIndex(QStringLiteral("Unified"));
    // Until the text has arrived, indexOf could give -1 and the point below would lie on no line.
    ASSERT_TRUE(spinUntil([&] { return view->isVisible() && view->string().contains(QStringLiteral("five")); }));
    const qsizetype lastLine = view->string().indexOf(QStringLiteral("five"));
    const QPoint onLastLine = (view->layoutManager()->lineFragmentRectForCharacterIndex(VLInteger(lastLine)).center()
                               - view->visibleRect().topLeft())
                                  .toPoint();
    ASSERT_TRUE(chooseFromMenuAt(view, onLastLine, QStringLiteral("Edit A in %1").arg(editorName)));
    EXPECT_EQ(launchedFile(), url(QStringLiteral("a.txt")).toLocalFile());
}

} // namespace
