// What a text pane does with clicks, keys, Escape and its context menu: a
// click selects the change under it, Meta chords choose and step, and the
// context menu offers the merge choices for the change under the pointer.
// Commands go up the responder chain to the text scope, which carries them out.

#include "TSTextViewController.h"

#include "TSImageAdditions.h"

#include "TSLResponderChain.h"
#include "TSLSymbolImage.h"
#include "TSLTextEditorHelper.h"
#include "TSTextLayoutMarkerController.h"
#include "TSTextView.h"
#include "VLClipView.h"
#include "VLComparisonIndex.h"
#include "VLKVOContext.h"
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

qint64 dec(qint64 x)
{
    return std::max<qint64>(x, 1) - 1;
}

QAction *choiceItem(const QString &title, const char *action, const QString &symbol,
                    const TSTextLayoutMarker::Pointer &marker, QObject *parent, QWidget *chainStart)
{
    auto *item = new QAction(title, parent);
    item->setIcon(TSLSymbolImage::iconForSymbol(symbol));
    // A choice acts on a change; without one under the pointer there is none to act on.
    item->setEnabled(marker != nullptr);
    if (marker)
        item->setData(QVariant::fromValue(marker));
    QPointer<QWidget> chain(chainStart);
    QObject::connect(item, &QAction::triggered, item, [action, item, chain] {
        if (chain)
            sendAction(action, nullptr, item, chain);
    });
    return item;
}

// The next (or previous) widget of the window that takes the focus by Tab.
void moveFocusFrom(QWidget *widget, bool forward)
{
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
    emit hideSearchResultsRequested();
    selectLayoutMarkerAtPoint(event->position() + textView->visibleRect().topLeft());
    return false;
}

bool TSTextViewController::textViewRightMouseDown(TSTextView *textView, QMouseEvent *event)
{
    return textViewMouseDown(textView, event);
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
        return false;
    }
    switch (event->key()) {
    case Qt::Key_Space: {
        // A page is the visible height, as the scrollers page.
        const QRectF visible = textView->visibleRect();
        const double page = modifiers & Qt::ShiftModifier ? -visible.height() : visible.height();
        scrollTextViewToPoint(QPointF(visible.x(), std::max(0.0, visible.y() + page)));
        return true;
    }
    case Qt::Key_Up:
    case Qt::Key_Down:
        return true;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        if (textViewIsEditable(textView))
            return false;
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
    if (point.x() < 0)
        point.setX(1.0);
    const TSTextLayoutMarker::Pointer marker = selectLayoutMarkerAtPoint(point);
    const QList<QAction *> items = contextMenuItemsForLayoutMarker(marker, menu);
    menu->insertActions(menu->actions().value(0), items);
    return menu;
}

QList<QAction *> TSTextViewController::contextMenuItemsForLayoutMarker(const TSTextLayoutMarker::Pointer &marker,
                                                                       QObject *parent)
{
    QString side = comparisonIndex();
    bool equality = false;
    if (side.isEmpty() || VLComparisonIndexIsUnified(side)) {
        equality = !marker || marker->type() == TSTextLayoutMarkerTypeEquality;
        const auto pair = marker ? std::static_pointer_cast<TSTextLayoutMarkerPair>(marker->pair()) : nullptr;
        side = pair && pair->markerA() == marker ? VLComparisonIndexAKey : VLComparisonIndexBKey;
    }
    const bool merge = is3UpScope();
    const QString chooseA = merge ? tr("Choose A") : tr("Copy A to B");
    const QString chooseB = merge ? tr("Choose B") : tr("Copy B to A");
    const QString bothAFirst = merge ? tr("Choose Both (A First)") : tr("Keep Both (A then B)");
    const QString bothBFirst = merge ? tr("Choose Both (B First)") : tr("Keep Both (B then A)");
    QWidget *chain = textView();
    const auto a = [&] {
        return choiceItem(chooseA, "chooseAMenuItemAction", QStringLiteral("arrowtriangle.right.fill"), marker, parent,
                          chain);
    };
    const auto b = [&] {
        return choiceItem(chooseB, "chooseBMenuItemAction", QStringLiteral("arrowtriangle.left.fill"), marker, parent,
                          chain);
    };
    const auto aFirst = [&] {
        return choiceItem(bothAFirst, "chooseBothAFirstMenuItemAction", QStringLiteral("Menu/Merge/a.then.b"), marker,
                          parent, chain);
    };
    const auto bFirst = [&] {
        return choiceItem(bothBFirst, "chooseBothBFirstMenuItemAction", QStringLiteral("Menu/Merge/b.then.a"), marker,
                          parent, chain);
    };
    const auto separator = [parent] {
        auto *item = new QAction(parent);
        item->setSeparator(true);
        return item;
    };
    const auto baseItem = [parent, chain](bool sideA) {
        auto *item = new QAction(sideA ? tr("Show Base to A Comparison") : tr("Show Base to B Comparison"), parent);
        item->setIcon(sideA ? baseToAMenuIconWithAlternative(false) : baseToBMenuIconWithAlternative(false));
        QPointer<QWidget> target(chain);
        const char *action = sideA ? "toggleBaseA" : "toggleBaseB";
        QObject::connect(item, &QAction::triggered, item, [action, item, target] {
            if (target)
                sendAction(action, nullptr, item, target);
        });
        return item;
    };
    // Without an editor the user could open, no edit item is offered.
    const QString editorName = TSLTextEditorHelper::shared().nameOfPreferredApp();
    const auto editItem = [parent, chain, &editorName](const QString &format, bool sideA) {
        auto *item = new QAction(format.arg(editorName), parent);
        item->setIcon(TSLSymbolImage::iconForSymbol(QStringLiteral("BottomToolbar/Text/OpenInEditor")));
        QPointer<QWidget> target(chain);
        const char *action = sideA ? "openEditorA" : "openEditorB";
        QObject::connect(item, &QAction::triggered, item, [action, item, target] {
            if (target)
                sendAction(action, nullptr, item, target);
        });
        return item;
    };
    QList<QAction *> items;
    if (equality) {
        if (editorName.isEmpty())
            return items;
        items << editItem(tr("Edit A in %1"), true) << editItem(tr("Edit B in %1"), false);
    } else if (VLComparisonIndexIsA(side)) {
        items << a() << aFirst();
        if (merge)
            items << separator() << baseItem(true);
        if (!editorName.isEmpty())
            items << editItem(tr("Edit in %1"), true);
    } else if (VLComparisonIndexIsB(side)) {
        items << b() << bFirst();
        if (merge)
            items << separator() << baseItem(false);
        if (!editorName.isEmpty())
            items << editItem(tr("Edit in %1"), false);
    } else {
        items << a() << b() << aFirst() << bFirst() << separator() << baseItem(true) << baseItem(false);
    }
    items << separator();
    return items;
}

TSTextLayoutMarker::Pointer TSTextViewController::layoutMarkerAtPoint(QPointF point)
{
    VLTextView *text = textView();
    if (!text)
        return nullptr;
    for (const TSTextLayoutMarker::Pointer &marker :
         textLayoutMarkersOfType(TSTextLayoutMarkerTypeChange, text->visibleCharactersRange())) {
        if (marker->type() == TSTextLayoutMarkerTypeChange
            && lineFragmentRectUnionForLayoutMarker(marker).contains(point))
            return marker;
    }
    return nullptr;
}

TSTextLayoutMarker::Pointer TSTextViewController::selectLayoutMarkerAtPoint(QPointF point)
{
    const TSTextLayoutMarker::Pointer marker = layoutMarkerAtPoint(point);
    if (!marker || !m_changeSelectionController)
        return marker;
    const auto pair = std::static_pointer_cast<TSTextLayoutMarkerPair>(marker->pair());
    VLKVOContext::beginTransaction();
    VLKVOContext::setValueInCurrentContext(QStringLiteral("mouseEventInLineNumbersView"),
                                           QStringLiteral("selectionChangeType"));
    if (const TSTextLayoutMarkerPair::Pointer selected = selectedLayoutMarkerPair())
        m_changeSelectionController->setPreviousSelection(QVariant::fromValue(selected));
    m_changeSelectionController->setSelectedObjects({QVariant::fromValue(pair)});
    VLKVOContext::endTransaction();
    return marker;
}
