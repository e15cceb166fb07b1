/*
 * Exercises several small widgets and controllers that share no state with each other. Most widget
 * tests send a made-up key or mouse event straight to the widget, which handles it before the call
 * returns, and then read counters. Those counters sit in local subclasses that override a hook, or
 * in a delegate or target that the widget calls back. The last two tests cover a shared controller
 * that keeps actions alive and the choice of addresses a web preview accepts.
 */
#include "TSActionController.h"
#include "TSLClickActionView.h"
#include "TSLContextClickView.h"
#include "TSLDelegatingButton.h"
#include "TSLSidebarHeaderView.h"
#include "TSLVimKeyTableView.h"
#include "TSLVimKeyTableViewDelegate.h"
#include "TSLWebPreviewWindowController.h"
#include "TSNonAntialiasingTextFieldCell.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QStandardItemModel>

#include <gtest/gtest.h>

namespace {

// Replaces the audible beep with a counter, which adds up over a whole test, so later checks
// expect the running total.
class BeepCountingTableView : public TSLVimKeyTableView
{
public:
    int beeps = 0;

protected:
    void beep() override { ++beeps; }
};

// Stands in for the table's owner: it vetoes the rows listed in refused and records what the table
// reports.
class RefusingDelegate : public TSLVimKeyTableViewDelegate
{
public:
    QList<int> refused;
    int opened = 0;
    QList<int> reselected;
    QList<int> tableViewSelectionIndexesForProposedSelection(TSLVimKeyTableView &, const QList<int> &proposed) override
    {
        // Only the first proposed row decides, and the proposal is accepted or refused as a whole.
        // An empty proposal reads as row 0 through value(0), but the result is an empty list
        // either way.
        return refused.contains(proposed.value(0)) ? QList<int>() : proposed;
    }
    void openSelectedItem(TSLVimKeyTableView &) override { ++opened; }
    void tableViewDidReselectRow(TSLVimKeyTableView &, int row) override { reselected << row; }
};

// Whether the table kept the key (true) or passed it on.
bool sendKey(QWidget &widget, int key, Qt::KeyboardModifiers modifiers, const QString &text = QString())
{
    QKeyEvent event(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(&widget, &event);
    // A widget that does not want the key calls ignore() on the event, which clears this flag.
    return event.isAccepted();
}

class TSLVimKeyTableViewTest : public testing::Test
{
protected:
    void SetUp() override
    {
        for (int row = 0; row < 5; ++row)
            model.appendRow(new QStandardItem(QStringLiteral("row %1").arg(row)));
        // The table does not own its model; model is declared before table, so it is destroyed
        // after it.
        table.setModel(&model);
        table.setVimKeyDelegate(&delegate);
        table.resize(200, 200);
    }
    QStandardItemModel model;
    BeepCountingTableView table;
    RefusingDelegate delegate;
};

} // namespace

TEST_F(TSLVimKeyTableViewTest, StepsSkipRefusedRowsAndBeepWhenNoneIsLeft)
{
    table.selectRowAlone(4);
    // On the last row the step finds no candidate: the selection stays and the table beeps once.
    sendKey(table, Qt::Key_J, Qt::MetaModifier, "j");
    EXPECT_EQ(table.beeps, 1) << "row 4 of 5 has nothing below";
    EXPECT_EQ(table.selectedRow(), 4);

    table.selectRowAlone(1);
    // With row 2 refused, J goes from 1 past 2 to 3, and K goes from 3 past 2 back to 1. Neither
    // step beeps, which the total of 2 further down confirms.
    delegate.refused = {2};
    sendKey(table, Qt::Key_J, Qt::MetaModifier, "j");
    EXPECT_EQ(table.selectedRow(), 3) << "the refused row 2 is stepped over";
    sendKey(table, Qt::Key_K, Qt::MetaModifier, "k");
    EXPECT_EQ(table.selectedRow(), 1);
    // With Shift added, L lands on the last row, 4, and H on the first, 0.
    sendKey(table, Qt::Key_L, Qt::MetaModifier | Qt::ShiftModifier, "L");
    EXPECT_EQ(table.selectedRow(), 4);
    sendKey(table, Qt::Key_H, Qt::MetaModifier | Qt::ShiftModifier, "H");
    EXPECT_EQ(table.selectedRow(), 0);

    table.clearSelection();
    sendKey(table, Qt::Key_K, Qt::MetaModifier, "k");
    EXPECT_EQ(table.beeps, 2) << "nothing selected: nothing above";
    // With every row refused the search has to end with a beep rather than go on looking for a
    // row.
    delegate.refused = {0, 1, 2, 3, 4};
    sendKey(table, Qt::Key_J, Qt::MetaModifier, "j");
    EXPECT_EQ(table.beeps, 3) << "every row refused";
}

TEST_F(TSLVimKeyTableViewTest, ReturnOpensOnlyWithASelection)
{
    EXPECT_FALSE(sendKey(table, Qt::Key_Return, Qt::NoModifier, "\r")) << "no selection: the table passes Return on";
    EXPECT_EQ(delegate.opened, 0);
    table.selectRowAlone(2);
    EXPECT_TRUE(sendKey(table, Qt::Key_Return, Qt::NoModifier, "\r"));
    EXPECT_EQ(delegate.opened, 1);
    // Row 2 is still selected, so this shows that the selection, not the delegate, decides whether
    // Return is kept.
    table.setVimKeyDelegate(nullptr);
    EXPECT_TRUE(sendKey(table, Qt::Key_Return, Qt::NoModifier, "\r")) << "kept even without anyone to open it";
}

TEST_F(TSLVimKeyTableViewTest, ClickingTheSelectedRowTellsTheDelegate)
{
    table.selectRowAlone(1);
    // An item view gets its mouse events through its viewport, and visualRect() answers in
    // viewport coordinates, so the point fits the receiver without conversion.
    const QPoint inRow1 = table.visualRect(model.index(1, 0)).center();
    QMouseEvent press(QEvent::MouseButtonPress, inRow1, table.viewport()->mapToGlobal(inRow1), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(table.viewport(), &press);
    // Pressing a row that is already selected leaves the selection as it was, so a selection
    // change could not tell the delegate; it needs this separate call. The press is enough, no
    // release is sent.
    EXPECT_EQ(delegate.reselected, QList<int>({1}));
}

TEST(TSLClickActionView, OnlyAPlainClickSendsTheAction)
{
    TSLClickActionView view;
    view.resize(50, 50);
    QObject target;
    int sent = 0;
    view.setClickTarget(&target);
    view.setClickAction([&](QObject *receiver, TSLClickActionView *sender) {
        EXPECT_EQ(receiver, &target);
        EXPECT_EQ(sender, &view);
        ++sent;
    });
    // Five presses, four of them with a modifier: a total of 1 means that only the unmodified one
    // got through. The action is sent on the press, without waiting for a release.
    for (Qt::KeyboardModifiers modifiers :
         {Qt::KeyboardModifiers(Qt::ShiftModifier), Qt::KeyboardModifiers(Qt::ControlModifier),
          Qt::KeyboardModifiers(Qt::AltModifier), Qt::KeyboardModifiers(Qt::MetaModifier),
          Qt::KeyboardModifiers(Qt::NoModifier)}) {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 10), QPointF(10, 10), Qt::LeftButton, Qt::LeftButton,
                          modifiers);
        QApplication::sendEvent(&view, &press);
    }
    EXPECT_EQ(sent, 1);
    {
        // The target dies at the end of this block while the view still has it set, so the view
        // must notice the destruction and skip the action on the next press.
        QObject gone;
        view.setClickTarget(&gone);
    }
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 10), QPointF(10, 10), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&view, &press);
    EXPECT_EQ(sent, 1) << "a target that is gone gets nothing";
}

namespace {

class ContextCountingView : public TSLContextClickView
{
public:
    int contextClicks = 0;

protected:
    // Counts the event without passing it to the base class, so no menu handling follows.
    void contextMenuEvent(QContextMenuEvent *) override { ++contextClicks; }
};

// Stores the button's state at the moment of each notice, so the list shows both how many notices
// came and in which order.
class HighlightRecorder : public TSLDelegatingButtonTarget
{
public:
    QList<bool> states;
    void highlightStateDidChange(TSLDelegatingButton *button) override { states << button->isDown(); }
};

} // namespace

TEST(TSLContextClickView, AMetaClickIsAContextClick)
{
    ContextCountingView view;
    view.resize(50, 50);
    struct Row
    {
        Qt::KeyboardModifiers modifiers;
        int contextClicks;
    };
    // Meta decides, with or without Shift, while Shift alone does nothing. These are left-button
    // presses, so the view itself must turn them into a context menu event.
    for (const Row row : {Row{Qt::NoModifier, 0}, Row{Qt::ShiftModifier, 0}, Row{Qt::MetaModifier, 1},
                          Row{Qt::MetaModifier | Qt::ShiftModifier, 1}}) {
        view.contextClicks = 0;
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                          row.modifiers);
        QApplication::sendEvent(&view, &press);
        EXPECT_EQ(view.contextClicks, row.contextClicks) << int(row.modifiers);
    }
}

TEST(TSLDelegatingButton, APressTellsTheTargetTwice)
{
    TSLDelegatingButton button;
    button.resize(60, 24);
    HighlightRecorder recorder;
    button.setTarget(&recorder);
    button.grab();
    EXPECT_TRUE(recorder.states.isEmpty()) << "nothing changed yet";
    button.setDown(true);
    // grab() paints the button at once although it is never shown. The second paint while it is
    // down must add no entry: the list ends as true, false and not true, true, false.
    button.grab();
    button.grab();
    button.setDown(false);
    button.grab();
    EXPECT_EQ(recorder.states, QList<bool>({true, false}));
}

TEST(TSLSidebarHeaderView, AnEmptyTitleHidesTheIcon)
{
    TSLSidebarHeaderView header;
    header.setIconName(QStringLiteral("folder.fill"));
    header.setTitle(QStringLiteral("Files"));
    // isHidden() reads the icon's own hidden flag; isVisible() would be false throughout, because
    // the header is never shown.
    EXPECT_FALSE(header.headerIcon()->isHidden());
    EXPECT_EQ(header.headerLabel()->text(), QStringLiteral("Files"));
    EXPECT_FALSE(header.headerIcon()->pixmap().isNull());
    header.setTitle(QString());
    EXPECT_TRUE(header.headerIcon()->isHidden());
    header.setTitle(QStringLiteral("Again"));
    EXPECT_FALSE(header.headerIcon()->isHidden());

    // The cache key identifies a pixmap's contents, so an equal key means the picture was not
    // rebuilt and a different one means that it was.
    const qint64 active = header.headerIcon()->pixmap().cacheKey();
    header.setIconName(QStringLiteral("folder.fill"));
    EXPECT_EQ(header.headerIcon()->pixmap().cacheKey(), active) << "the same name builds nothing again";
    header.updateAppearanceForWindow(nullptr, false);
    EXPECT_NE(header.headerIcon()->pixmap().cacheKey(), active) << "an inactive window greys the symbol";
}

TEST(TSNonAntialiasingTextFieldCell, DrawsWithoutSmoothingWhateverTheFont)
{
    TSNonAntialiasingTextFieldCell label(QStringLiteral("12"));
    EXPECT_TRUE(label.font().styleStrategy() & QFont::NoAntialias);
    QFont other(QStringLiteral("DejaVu Sans"), 20);
    // The new font does not ask for NoAntialias itself, so the label has to put the flag back
    // whenever its font is replaced.
    label.setFont(other);
    EXPECT_TRUE(label.font().styleStrategy() & QFont::NoAntialias);
}

TEST(TSActionController, KeepsAnActionUntilItPostsCompletion)
{
    TSActionController &controller = TSActionController::sharedController();
    EXPECT_EQ(&controller, &TSActionController::sharedController());
    auto action = std::make_shared<QObject>();
    std::weak_ptr<QObject> watched = action;
    // The move below empties action, so the plain pointer is taken first. The test uses it only to
    // identify the action and never dereferences it, which matters once the action is gone.
    const QObject *raw = action.get();
    // After the move the test holds only a weak pointer, so the action lives just as long as the
    // controller keeps it.
    controller.addAction(std::move(action));
    EXPECT_FALSE(watched.expired()) << "kept while it runs";
    // Both the name and the object matter: another name posted for the same action must not
    // release it.
    controller.postNotification(QStringLiteral("SomethingElse"), raw);
    EXPECT_TRUE(controller.isKeepingAction(raw));
    controller.postNotification(TSActionController::TSActionActionCompleteNotificationName, raw);
    EXPECT_FALSE(controller.isKeepingAction(raw));
    EXPECT_TRUE(watched.expired());
}

TEST(TSLWebPreviewWindowController, OnlyWebPagesOpen)
{
    struct Row
    {
        const char *url;
        bool web;
    };
    // The scheme decides, and upper case makes no difference because QUrl turns the scheme into
    // lower case.
    for (const Row row :
         {Row{"https://example.org/notes", true}, Row{"HTTP://example.org", true}, Row{"file:///etc/passwd", false},
          Row{"javascript:alert(1)", false}, Row{"ftp://example.org", false}, Row{"", false}}) {
        EXPECT_EQ(TSLWebPreviewWindowController::isWebURL(QUrl(QString::fromLatin1(row.url))), row.web) << row.url;
        // Accepted addresses are only classified here; just the refused ones are passed on to be
        // shown, and that call must report failure.
        if (!row.web) {
            EXPECT_FALSE(TSLWebPreviewWindowController::showPreviewForURL(QUrl(QString::fromLatin1(row.url))))
                << row.url;
        }
    }
}
