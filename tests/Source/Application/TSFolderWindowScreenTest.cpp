// The shipped folder comparison window as a user meets it: the columns of
// both sides and what a row's cells say, staging a folder while a name search
// filters the view, the rows of the copy confirmation sheet, and the error
// of a copy onto a folder the user may not write.

#include "FolderComparisonScreenFixture.h"

#include "FolderCopyTestSupport.h"
#include "PLByteCountFormatter.h"
#include "TSFolderABViewController.h"
#include "TSFolderCellDelegate.h"
#include "TSFolderMergeChoice.h"
#include "TSFolderOutlineModel.h"
#include "TSFolderToolbarCopyControl.h"
#include "TSFolderToolbarViewController.h"
#include "TSLFolderConfirmationSheetViewController.h"
#include "TSScreenshotPath.h"
#include "TSToolbarSegmentedControlSegment.h"
#include "TSUnprivilegedTestCase.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSet>
#include <QTreeWidget>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class TSFolderWindowScreenTest : public FolderComparisonScreenFixture
{
protected:
    void makeFolder(const char *relative) { ASSERT_TRUE(QDir(fixtures.path()).mkpath(QLatin1String(relative))); }

    // Types the text into the window's name search field, key by key.
    void search(TSFolderScopeViewController *scope, const QString &text)
    {
        QLineEdit *field = scope->fileNameFilterField();
        ASSERT_NE(field, nullptr);
        ASSERT_TRUE(field->isVisible());
        QTest::mouseClick(field, Qt::LeftButton);
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
    }

    // Clicks the gutter's control of the top-level row, as the user does.
    void clickGutter(TSFolderScopeViewController *scope, const QString &name)
    {
        TSLFolderGutterDirectionControl *gutterControl = nullptr;
        ASSERT_TRUE(spinUntil([&] { return (gutterControl = control(scope, name)) && gutterControl->isVisible(); }))
            << name.toStdString();
        QTest::mouseClick(gutterControl, Qt::LeftButton, {}, gutterControl->rect().center());
    }

    TSToolbarSegmentedControlSegment *applySegment(TSFolderScopeViewController *scope)
    {
        return scope->bottomToolbarController()->commitStagedChoicesControl()->segmentAtIndex(0);
    }
};

} // namespace

// Every column shows on both sides within the pane, and a row's cells say
// what its items are: the gutter's own single column never narrows them.
TEST_F(TSFolderWindowScreenTest, BothSidesShowEveryColumnAndTheRowsCells)
{
    TSFolderScopeViewController *scope = open();
    ASSERT_NE(scope, nullptr) << delegate.events.join(QLatin1Char('\n')).toStdString();
    ASSERT_TRUE(spinUntil(
        [scope] {
            return scope->document()->names().subtitle() == QStringLiteral("1 Different, 1 Equal, 2 Unmatched");
        },
        15000))
        << scope->document()->names().subtitle().toStdString();
    saveScreenshot(window, QStringLiteral("folder-window-columns.png"));

    TSFolderABViewController *detail = scope->detailViewController();
    const QStringList titles = {"Name", "Date Modified", "Size", "State"};
    for (TSFolderViewController *side : {detail->viewControllerA(), detail->viewControllerB()}) {
        SCOPED_TRACE(side == detail->viewControllerA() ? "side A" : "side B");
        TSFolderOutlineView *outline = side->outlineView();
        QHeaderView *header = outline->header();
        ASSERT_TRUE(header->isVisible());
        QStringList shownTitles;
        for (int section = 0; section < header->count(); ++section) {
            if (header->isSectionHidden(section) || header->sectionSize(section) < 16)
                continue;
            shownTitles << header->model()->headerData(section, Qt::Horizontal).toString();
            EXPECT_LE(header->sectionViewportPosition(section) + header->sectionSize(section),
                      outline->viewport()->width())
                << "column " << section << " lies beyond the pane";
        }
        EXPECT_EQ(shownTitles, titles);
        EXPECT_GE(header->sectionSize(TSFolderOutlineModel::DateColumn), 60);
        EXPECT_GE(header->sectionSize(TSFolderOutlineModel::SizeColumn), 40);
    }

    const auto rows = scope->dataController().contents().value();
    const auto changed = std::find_if(rows.cbegin(), rows.cend(),
                                      [](const auto &row) { return row->fileName() == QStringLiteral("changed.txt"); });
    ASSERT_NE(changed, rows.cend());
    TSFolderViewController *sideA = detail->viewControllerA();
    TSFolderViewController *sideB = detail->viewControllerB();
    EXPECT_EQ(sideA->cellForColumn(QStringLiteral("Name"), changed->get()).text, QStringLiteral("changed.txt"));
    const auto sizeText = [](qint64 size) { return TSFolderCellStyle::fileSizeFormatter().stringFromByteCount(size); };
    EXPECT_EQ(sideA->cellForColumn(QStringLiteral("Size"), changed->get()).text, sizeText(17));
    EXPECT_EQ(sideB->cellForColumn(QStringLiteral("Size"), changed->get()).text, sizeText(9));
    EXPECT_FALSE(sideA->cellForColumn(QStringLiteral("Date"), changed->get()).text.value_or(QString()).isEmpty());
    EXPECT_TRUE(sideA->cellForColumn(QStringLiteral("State"), changed->get()).icon.has_value());
}

// In a window of a laptop's screen, the Date and Size columns show their
// values whole at their default widths, in the bold digits of rows that
// differ, and every column stays within the pane once the rows scroll.
TEST_F(TSFolderWindowScreenTest, ColumnsShowTheirValuesWholeAtTheDefaultWidths)
{
    // Sizes and dates that read wide: hundreds of bytes, a date of another year, both differing.
    write("A/wide.bin", QByteArray(560, 'a'));
    write("B/wide.bin", QByteArray(999, 'b'));
    for (const char *side : {"A/wide.bin", "B/wide.bin"}) {
        const QDateTime when(QDate(2020, side[0] == 'A' ? 1 : 12, 28), QTime(23, 58));
        const timespec times[2] = {{when.toSecsSinceEpoch(), 0}, {when.toSecsSinceEpoch(), 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, native(side).constData(), times, 0), 0);
    }
    for (int file = 0; file < 60; ++file) {
        const QByteArray name = "file-" + QByteArray::number(file) + ".txt";
        write(("A/" + name).constData(), "same\n");
        write(("B/" + name).constData(), "same\n");
    }
    TSFolderScopeViewController *scope = open();
    ASSERT_NE(scope, nullptr);
    window->showNormal();
    window->resize(1366, 768);
    TSFolderABViewController *detail = scope->detailViewController();
    ASSERT_TRUE(spinUntil(
        [&] {
            return window->width() == 1366
                && detail->viewControllerA()->outlineView()->verticalScrollBar()->isVisible();
        },
        5000))
        << "the rows do not scroll at 1366x768";
    spinFor(200);
    saveScreenshot(window, QStringLiteral("folder-window-columns-1366.png"));

    const auto rows = scope->dataController().contents().value();
    for (TSFolderViewController *side : {detail->viewControllerA(), detail->viewControllerB()}) {
        SCOPED_TRACE(side == detail->viewControllerA() ? "side A" : "side B");
        TSFolderOutlineView *outline = side->outlineView();
        QHeaderView *header = outline->header();
        for (int column : {TSFolderOutlineModel::NameColumn, TSFolderOutlineModel::DateColumn,
                           TSFolderOutlineModel::SizeColumn, TSFolderOutlineModel::StateColumn})
            EXPECT_LE(header->sectionViewportPosition(column) + header->sectionSize(column),
                      outline->viewport()->width())
                << "column " << column << " lies under the scroll bar or beyond the pane";
        for (const auto &row : rows) {
            for (const auto &[identifier, column] :
                 {std::pair{QStringLiteral("Date"), TSFolderOutlineModel::DateColumn},
                  std::pair{QStringLiteral("Size"), TSFolderOutlineModel::SizeColumn}}) {
                const TSFolderCell cell = side->cellForColumn(identifier, row.get());
                const QString text = cell.text.value_or(QString());
                const int needed
                    = QFontMetrics(cell.font.value_or(side->cellStyle().regularFont())).horizontalAdvance(text);
                EXPECT_LE(needed, header->sectionSize(column) - 2 * TSFolderCellDelegate::CellPadding)
                    << row->fileName().toStdString() << ": \"" << text.toStdString() << "\" is cut";
            }
        }
    }
}

// A folder expanded on one side opens on the other, and clicks on a side's
// Size header sort both sides by size, the second click the other way round.
TEST_F(TSFolderWindowScreenTest, BothSidesExpandTogetherAndSortBySizeBothWays)
{
    for (const char *side : {"A", "B"})
        makeFolder((QByteArray(side) + "/changed folder").constData());
    write("A/changed folder/edited.txt", "one");
    write("B/changed folder/edited.txt", "two, longer");
    write("A/large.txt", QByteArray(400, 'l'));
    write("B/large.txt", QByteArray(400, 'l'));
    TSFolderScopeViewController *scope = open();
    ASSERT_NE(scope, nullptr) << delegate.events.join(QLatin1Char('\n')).toStdString();
    TSFolderOutlineView *outlineA = scope->detailViewController()->viewControllerA()->outlineView();
    TSFolderOutlineView *outlineB = scope->detailViewController()->viewControllerB()->outlineView();
    const auto namesOf = [scope](TSFolderOutlineView *outline) {
        QStringList names;
        for (const QModelIndex &index : outline->visibleRows())
            names << scope->detailViewController()->outlineModel().rowItem(index)->fileName();
        return names;
    };

    const qsizetype folderRow = namesOf(outlineA).indexOf(QStringLiteral("changed folder"));
    ASSERT_GE(folderRow, 0);
    const QRect folderRect = outlineA->visualRect(outlineA->visibleRows().at(folderRow));
    QTest::mouseClick(outlineA->viewport(), Qt::LeftButton, {}, folderRect.center());
    QTest::keyClick(outlineA, Qt::Key_Right);
    EXPECT_TRUE(spinUntil([&] { return namesOf(outlineB).contains(QStringLiteral("edited.txt")); }, 5000))
        << namesOf(outlineB).join(' ').toStdString();
    EXPECT_EQ(namesOf(outlineA), namesOf(outlineB));

    QHeaderView *header = outlineA->header();
    const QPoint sizeTitle(header->sectionViewportPosition(TSFolderOutlineModel::SizeColumn)
                               + header->sectionSize(TSFolderOutlineModel::SizeColumn) / 2,
                           header->height() / 2);
    QStringList orders[2];
    for (QStringList &order : orders) {
        const QStringList before = namesOf(outlineA);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, sizeTitle);
        spinUntil([&] { return namesOf(outlineA) != before; }, 5000);
        spinFor(100);
        order = namesOf(outlineA);
        EXPECT_EQ(namesOf(outlineB), order) << "both sides in one order";
        EXPECT_EQ(header->sortIndicatorSection(), TSFolderOutlineModel::SizeColumn);
    }
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);
    EXPECT_LT(orders[0].indexOf(QStringLiteral("same.txt")), orders[0].indexOf(QStringLiteral("large.txt")))
        << orders[0].join(' ').toStdString();
    EXPECT_LT(orders[1].indexOf(QStringLiteral("large.txt")), orders[1].indexOf(QStringLiteral("same.txt")))
        << orders[1].join(' ').toStdString();
    saveScreenshot(window, QStringLiteral("folder-window-by-size.png"));
}

// Two folders named by TS_FOLDER_SIDES_A and TS_FOLDER_SIDES_B (two unpacked
// versions of a package, say), shown with their changes expanded as a user
// first sees them.
TEST_F(TSFolderWindowScreenTest, ShowsTheNamedFoldersWithTheirChangesExpanded)
{
    const QString pathA = qEnvironmentVariable("TS_FOLDER_SIDES_A");
    const QString pathB = qEnvironmentVariable("TS_FOLDER_SIDES_B");
    if (pathA.isEmpty() || pathB.isEmpty())
        GTEST_SKIP() << "set TS_FOLDER_SIDES_A and TS_FOLDER_SIDES_B to two folders";
    PLUserDefaults::standardUserDefaults().setObject(true, TSFolderABViewController::AutomaticallyExpandChangesKey);
    TSFolderScopeViewController *scope = open(QUrl::fromLocalFile(pathA), QUrl::fromLocalFile(pathB));
    ASSERT_NE(scope, nullptr) << delegate.events.join(QLatin1Char('\n')).toStdString();
    TSFolderABViewController *detail = scope->detailViewController();
    const auto namesOf = [detail](TSFolderViewController *side) {
        QStringList names;
        for (const QModelIndex &index : side->outlineView()->visibleRows())
            names << detail->outlineModel().rowItem(index)->fileName();
        return names;
    };
    EXPECT_EQ(namesOf(detail->viewControllerA()), namesOf(detail->viewControllerB()));
    saveScreenshot(window, QStringLiteral("folder-sides-real.png"));
}

// What cannot be read, and links that name other targets, are counted and
// shown as different, never equal. Permissions bind only an unprivileged user.
TEST_F(TSFolderWindowScreenTest, UnreadableFilesAndLinksToOtherTargetsShowAsDifferent)
{
    if (TSRerunsAsUnprivilegedUser())
        return;
    write("A/secret.key", "nine byte");
    write("B/secret.key", "nineteen bytes long");
    write("A/locked.key", "the same");
    write("B/locked.key", "the same");
    for (const char *path : {"A/secret.key", "B/secret.key", "A/locked.key", "B/locked.key"})
        ASSERT_EQ(::chmod(native(path).constData(), 0), 0);
    ASSERT_EQ(::symlink("same.txt", native("A/latest.txt").constData()), 0);
    ASSERT_EQ(::symlink("changed.txt", native("B/latest.txt").constData()), 0);
    ASSERT_EQ(::symlink("same.txt", native("A/stable.txt").constData()), 0);
    ASSERT_EQ(::symlink("same.txt", native("B/stable.txt").constData()), 0);
    TSFolderScopeViewController *scope = open();
    ASSERT_NE(scope, nullptr) << delegate.events.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(spinUntil(
        [scope] {
            return scope->document()->names().subtitle() == QStringLiteral("4 Different, 2 Equal, 2 Unmatched");
        },
        15000))
        << scope->document()->names().subtitle().toStdString();

    TSFolderViewController *sideA = scope->detailViewController()->viewControllerA();
    for (const auto &row : scope->dataController().contents().value()) {
        SCOPED_TRACE(row->fileName().toStdString());
        const bool unreadable = row->fileName().endsWith(QStringLiteral(".key"));
        EXPECT_EQ(row->isDifferent(),
                  unreadable || row->fileName() == QStringLiteral("latest.txt")
                      || row->fileName() == QStringLiteral("changed.txt"));
        EXPECT_EQ(sideA->cellForColumn(QStringLiteral("State"), row.get())
                      .toolTip.value_or(QString())
                      .startsWith(QStringLiteral("Cannot be read")),
                  unreadable);
    }
    for (const char *path : {"A/secret.key", "B/secret.key", "A/locked.key", "B/locked.key"})
        ::chmod(native(path).constData(), 0600);
}

// With a search that shows a folder only on A (and none of its files, which
// do not match), a click in the gutter stages the folder with everything in
// it, as one item since B has nothing to merge it into; the sheet lists it
// under its operation's band.
TEST_F(TSFolderWindowScreenTest, AFolderStagedWhileASearchFiltersTheViewTakesItsFiles)
{
    makeFolder("A/legacy/old");
    for (const char *name : {"A/legacy/one.txt", "A/legacy/two.txt", "A/legacy/three.txt", "A/legacy/four.txt",
                             "A/legacy/five.txt", "A/legacy/old/six.txt"})
        write(name, QByteArray(name) + '\n');
    TSFolderScopeViewController *scope = open();
    ASSERT_NE(scope, nullptr) << delegate.events.join(QLatin1Char('\n')).toStdString();

    search(scope, QStringLiteral("legacy"));
    ASSERT_TRUE(spinUntil([&] { return shownNames(scope) == QStringList{"legacy"}; }, 5000))
        << shownNames(scope).join(' ').toStdString();
    clickGutter(scope, QStringLiteral("legacy"));
    EXPECT_EQ(scope->dataController().mergeChoiceCount(), 1u) << "the folder, copied whole";
    // The gutter's cells are made again after the staging's reload.
    EXPECT_TRUE(spinUntil([&] {
        TSLFolderGutterDirectionControl *shown = control(scope, QStringLiteral("legacy"));
        return shown && TSMergeDirection(shown->mergeChoice()) == 1u;
    })) << "A to B shown in the gutter";
    saveScreenshot(window, QStringLiteral("folder-window-staged-under-search.png"));

    // The search changes nothing that is staged; cleared, the same folder shows its files staged.
    search(scope, QString());
    ASSERT_TRUE(spinUntil([&] { return shownNames(scope).contains("same.txt"); }, 5000));
    EXPECT_EQ(scope->dataController().mergeChoiceCount(), 1u);

    TSToolbarSegmentedControlSegment *apply = applySegment(scope);
    ASSERT_TRUE(spinUntil([apply] { return apply->isVisible() && apply->isEnabled(); }));
    QTest::mouseClick(apply, Qt::LeftButton, {}, apply->rect().center());
    TSLFolderConfirmationSheetViewController *sheet = nullptr;
    ASSERT_TRUE(
        spinUntil([&sheet] { return (sheet = shownWindow<TSLFolderConfirmationSheetViewController>()) != nullptr; }));
    QTreeWidget *outline = sheet->outlineView();
    ASSERT_EQ(outline->topLevelItemCount(), 1);
    ASSERT_EQ(outline->topLevelItem(0)->childCount(), 1);
    EXPECT_TRUE(outline->topLevelItem(0)->child(0)->text(0).contains(QStringLiteral("legacy")))
        << outline->topLevelItem(0)->child(0)->text(0).toStdString();
    spinFor(200);
    // The group row is drawn as a band of the accent colour, its items on the plain base.
    const QImage rows = outline->viewport()->grab().toImage();
    const QRect groupRow = outline->visualItemRect(outline->topLevelItem(0));
    const QRect itemRow = outline->visualItemRect(outline->topLevelItem(0)->child(0));
    const QList<QColor> plain
        = {outline->palette().color(QPalette::Base), outline->palette().color(QPalette::AlternateBase)};
    const QPoint emptyEnd(outline->viewport()->width() - 3, 0);
    EXPECT_FALSE(plain.contains(rows.pixelColor(emptyEnd + QPoint(0, groupRow.center().y())))) << "the group's band";
    EXPECT_TRUE(plain.contains(rows.pixelColor(emptyEnd + QPoint(0, itemRow.center().y()))));
    saveScreenshot(sheet, QStringLiteral("folder-window-confirmation-sheet.png"));
    sheet->reject();
}

// A copy onto a folder the user may not write: the alert names the item once,
// as the user knows it, with the system's reason once, and the comparison
// stays on screen behind it. Permissions bind only an unprivileged user.
TEST_F(TSFolderWindowScreenTest, ACopyOntoAFolderWithoutWriteAccessNamesTheItemOnceWithItsReason)
{
    if (TSRerunsAsUnprivilegedUser())
        return;
    PLUserDefaults::standardUserDefaults().setObject(false, TSFolderScopeViewController::ShowCopyConfirmationKey);
    makeFolder("A/readonly");
    makeFolder("B/readonly");
    write("A/readonly/ro1.txt", "the new text\n");
    write("B/readonly/ro1.txt", "old\n");
    ASSERT_EQ(::chmod(native("B/readonly").constData(), 0555), 0);
    const auto unlock = qScopeGuard([this] { ::chmod(native("B/readonly").constData(), 0755); });
    TSFolderScopeViewController *scope = open();
    ASSERT_NE(scope, nullptr) << delegate.events.join(QLatin1Char('\n')).toStdString();

    clickGutter(scope, QStringLiteral("readonly"));
    ASSERT_EQ(scope->dataController().mergeChoiceCount(), 1u);
    TSToolbarSegmentedControlSegment *apply = applySegment(scope);
    ASSERT_TRUE(spinUntil([apply] { return apply->isVisible() && apply->isEnabled(); }));
    QTest::mouseClick(apply, Qt::LeftButton, {}, apply->rect().center());
    QMessageBox *error = nullptr;
    ASSERT_TRUE(spinUntil([&error] { return (error = shownWindow<QMessageBox>()) != nullptr; }, 15000));
    spinFor(300);
    EXPECT_EQ(error->text(), QStringLiteral("Tessellarium could not copy readonly/ro1.txt from A to B."));
    EXPECT_EQ(error->informativeText(), QStringLiteral("Permission denied.\n\nNot carried out:\nreadonly/ro1.txt"));
    // The comparison stays in sight behind the alert and the progress panel:
    // the first row's name is drawn in the window, not covered by a blank fill.
    TSFolderOutlineView *outlineA = scope->detailViewController()->viewControllerA()->outlineView();
    ASSERT_FALSE(outlineA->visibleRows().isEmpty());
    const QRect firstRow = outlineA->visualRect(outlineA->visibleRows().first());
    const QImage shown
        = window->grab(QRect(outlineA->viewport()->mapTo(window, firstRow.topLeft()), firstRow.size())).toImage();
    QSet<QRgb> colours;
    for (int x = 0; x < shown.width(); ++x)
        colours.insert(shown.pixel(x, shown.height() / 2));
    EXPECT_GT(colours.size(), 2) << "the first row is blank";

    error->button(QMessageBox::Ok)->click();
    ASSERT_TRUE(spinUntil([scope] { return !scope->isCopying(); }, 15000));
    EXPECT_EQ(fileContents(native("B/readonly/ro1.txt")), "old\n") << "untouched";
    EXPECT_TRUE(temporaryCopiesBelow(native("B")).isEmpty());
}
