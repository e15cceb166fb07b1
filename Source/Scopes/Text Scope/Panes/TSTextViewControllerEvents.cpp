// What a text pane does with clicks, keys, Escape and its context menu: a
// click selects the change under it, Meta chords choose and step, and the
// context menu puts the merge choices for the change under the pointer first.
// Commands go up the responder chain to the text scope, which carries them out.

#include "TSTextViewController.h"

#include "TSLResponderChain.h"
#include "TSTextPaneChangeSelection.h"
#include "TSTextPaneChoiceMenu.h"
#include "TSTextPaneSearchResults.h"
#include "TSTextView.h"
#include "VLClipView.h"
#include "VLComparisonIndex.h"
#include "VLTextStorage.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>

namespace {

// The platform's Control chords, on Meta here (see TSMainMenuIdentifiers.h).
struct KeyCommand
{
    Qt::Key key;
    bool shift;
    const char *action;
};

// textViewKeyDown scans this table in order and compares the key and the Shift state exactly, so
// each key may stand twice, once for each Shift state. Other modifiers held with Meta are not
// compared.
constexpr KeyCommand kKeyCommands[] = {
    {Qt::Key_H, false, "chooseAMenuItemAction"},
    {Qt::Key_L, false, "chooseBMenuItemAction"},
    {Qt::Key_H, true, "chooseBothAFirstMenuItemAction"},
    {Qt::Key_L, true, "chooseBothBFirstMenuItemAction"},
    {Qt::Key_J, false, "navigateSelectNextAction"},
    {Qt::Key_K, false, "navigateSelectPreviousAction"},
    {Qt::Key_J, true, "navigateAlternateSelectNextAction"},
    {Qt::Key_K, true, "navigateAlternateSelectPreviousAction"},
};

// Raises x to at least 1 before subtracting, so 0 gives 0 and 5 gives 4, and a length reduced by
// it can't go negative.
qint64 dec(qint64 x)
{
    return std::max<qint64>(x, 1) - 1;
}

// The next (or previous) widget of the window that takes the focus by Tab.
void moveFocusFrom(QWidget *widget, bool forward)
{
    // The walk ends when the chain comes back to the starting widget, so the focus stays where it
    // is if nothing else in the window takes Tab.
    for (QWidget *next = forward ? widget->nextInFocusChain() : widget->previousInFocusChain(); next && next != widget;
         next = forward ? next->nextInFocusChain() : next->previousInFocusChain()) {
        if (next->window() == widget->window() && next->isVisible() && next->isEnabled()
            && (next->focusPolicy() & Qt::TabFocus)) {
            next->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
    }
}

} // namespace

bool TSTextViewController::textViewMouseDown(TSTextView *textView, QMouseEvent *event)
{
    textView->setFocus(Qt::MouseFocusReason);
    m_searchResults->textWasClicked();
    // The event counts from the visible corner, while markers are looked up in the whole text: a
    // click at y 40 with the text scrolled to 1000 looks up y 1040.
    m_changeSelection->selectLayoutMarkerAtPoint(event->position() + textView->visibleRect().topLeft());
    return false;
}

bool TSTextViewController::textViewKeyDown(TSTextView *textView, QKeyEvent *event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    if (modifiers & Qt::MetaModifier) {
        const bool shift = modifiers & Qt::ShiftModifier;
        for (const KeyCommand &command : kKeyCommands) {
            if (command.key == event->key() && command.shift == shift) {
                sendAction(command.action, nullptr, this, textView);
                return true;
            }
        }
        // An unlisted Meta chord ends here, so Meta with Space does not page and Meta with Tab
        // does not move the focus.
        return false;
    }
    switch (event->key()) {
    case Qt::Key_Space: {
        // A page is the visible height, as the scrollers page.
        const QRectF visible = textView->visibleRect();
        const double page = modifiers & Qt::ShiftModifier ? -visible.height() : visible.height();
        // Paging up is stopped at the top: from y 100 with 400 visible, Shift+Space asks for -300
        // and scrolls to 0.
        scrollTextViewToPoint(QPointF(visible.x(), std::max(0.0, visible.y() + page)));
        return true;
    }
    case Qt::Key_Up:
    case Qt::Key_Down:
        // Reported as handled with nothing done, so the plain arrows neither scroll nor move
        // anything from here.
        return true;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        if (textViewIsEditable(textView))
            return false;
        // Shift+Tab may arrive as Backtab or as Tab with Shift, and both go backward.
        moveFocusFrom(textView, event->key() == Qt::Key_Tab && !(modifiers & Qt::ShiftModifier));
        return true;
    default:
        return false;
    }
}

void TSTextViewController::textViewDidCancel(TSTextView *textView)
{
    QWidget *window = textView->window();
    if (window->isFullScreen())
        window->showNormal();
}

bool TSTextViewController::textViewShouldShowInsertionPoint(TSTextView *)
{
    return is3UpScope() && VLComparisonIndexIsMerged(comparisonIndex());
}

// Keeps a selection off the first and last characters of the text. With 10 characters, {0, 10}
// becomes {1, 8}, {0, 3} becomes {1, 2}, and a caret at {10, 0} moves to {9, 0}. An empty text
// returns the proposal as it is.
VLRange TSTextViewController::selectionRangeForProposedRange(VLRange proposed, VLInteger textLength)
{
    if (textLength == 0)
        return proposed;
    const qint64 total = qint64(textLength);
    qint64 location = qint64(proposed.location);
    qint64 length = qint64(proposed.length);
    const bool reachesEnd = location + length == total;
    if (location == 0) {
        location = 1;
        length = std::min(dec(length), total - 1);
    }
    // Also catches a location that the step above has just moved to the end: in a text of one
    // character, 0 goes to 1 and back to 0.
    if (location == total)
        location = std::min(dec(total), total);
    if (reachesEnd)
        length = std::min(dec(length), total - location);
    return {VLInteger(location), VLInteger(std::max<qint64>(length, 0))};
}

VLRange TSTextViewController::textViewSelectionRangeForProposedRange(TSTextView *textView, VLRange range)
{
    return selectionRangeForProposedRange(range, textView->textStorage()->length());
}

QMenu *TSTextViewController::textViewMenuForProposedMenu(TSTextView *textView, QMenu *menu, QContextMenuEvent *event)
{
    QPointF point = QPointF(event->pos()) + textView->visibleRect().topLeft();
    // A point left of the text is moved just inside it, so the lookup still works on that line.
    if (point.x() < 0)
        point.setX(1.0);
    // This selects the change as well as finding it, so the menu items and the selection refer to
    // the same change.
    const TSTextLayoutMarker::Pointer marker = m_changeSelection->selectLayoutMarkerAtPoint(point);
    const QList<QAction *> items
        = TSTextPaneChoiceMenu(comparisonIndex(), is3UpScope(), this->textView()).itemsForLayoutMarker(marker, menu);
    // The items go before the first existing action. For an empty menu value(0) is null, and
    // insertActions then appends them.
    menu->insertActions(menu->actions().value(0), items);
    return menu;
}
