/*
 * Builds the choice part of a text pane's context menu as a list of QActions with no logic of
 * their own. The side is settled first, from the pane or from the marker's place in its pair, then
 * one branch picks which items to create, and triggering one sends a named action up the responder
 * chain from the pane's widget. The marker travels in the item's data, so the receiver of a choice
 * can tell from the sender which change is meant.
 */
#include "TSTextPaneChoiceMenu.h"

#include "TSImageAdditions.h"

#include "TSLResponderChain.h"
#include "TSLSymbolImage.h"
#include "TSLTextEditorHelper.h"
#include "TSTextLayoutMarkerPair.h"
#include "VLComparisonIndex.h"

#include <QAction>

namespace {

// An item that sends the action up the responder chain from the pane's text, while that text is there.
QAction *commandItem(const QString &title, const QIcon &icon, const char *action, QObject *parent, QWidget *chainStart)
{
    auto *item = new QAction(title, parent);
    item->setIcon(icon);
    QPointer<QWidget> chain(chainStart);
    // The item is also the connection's context, so the connection ends with it. The lambda
    // captures the guarded pointer rather than the bare widget: if the text is destroyed while the
    // menu is open, triggering does nothing.
    QObject::connect(item, &QAction::triggered, item, [action, item, chain] {
        if (chain)
            sendAction(action, nullptr, item, chain);
    });
    return item;
}

QAction *choiceItem(const QString &title, const char *action, const QString &symbol,
                    const TSTextLayoutMarker::Pointer &marker, QObject *parent, QWidget *chainStart)
{
    QAction *item = commandItem(title, TSLSymbolImage::iconForSymbol(symbol), action, parent, chainStart);
    // A choice acts on a change; without one under the pointer there is none to act on.
    item->setEnabled(marker != nullptr);
    // Without a marker the data stays an invalid QVariant instead of one holding a null pointer.
    if (marker)
        item->setData(QVariant::fromValue(marker));
    return item;
}

} // namespace

TSTextPaneChoiceMenu::TSTextPaneChoiceMenu(QString side, bool isMerge, QWidget *chain)
    : m_side(std::move(side))
    , m_isMerge(isMerge)
    , m_chain(chain)
{
}

QList<QAction *> TSTextPaneChoiceMenu::itemsForLayoutMarker(const TSTextLayoutMarker::Pointer &marker,
                                                            QObject *parent) const
{
    // A pane with a fixed side keeps it, and equality stays false there, so its choices are listed
    // even with no marker, though disabled. In the unified pane the marker decides: a change
    // marker that is its pair's A marker gives the A items, while the B marker, or a marker
    // without a pair, gives the B items.
    QString side = m_side;
    bool equality = false;
    if (side.isEmpty() || VLComparisonIndexIsUnified(side)) {
        equality = !marker || marker->type() == TSTextLayoutMarkerTypeEquality;
        const auto pair = marker ? std::static_pointer_cast<TSTextLayoutMarkerPair>(marker->pair()) : nullptr;
        side = pair && pair->markerA() == marker ? VLComparisonIndexAKey : VLComparisonIndexBKey;
    }
    const bool merge = m_isMerge;
    const QString chooseA = merge ? tr("Choose A") : tr("Copy A to B");
    const QString chooseB = merge ? tr("Choose B") : tr("Copy B to A");
    const QString bothAFirst = merge ? tr("Choose Both (A First)") : tr("Keep Both (A then B)");
    const QString bothBFirst = merge ? tr("Choose Both (B First)") : tr("Keep Both (B then A)");
    QWidget *chain = m_chain;
    // The items are made by lambdas so that a branch creates just the ones it shows; an action
    // built and left out would still hang on the parent until that is destroyed.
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
        return commandItem(sideA ? tr("Show Base to A Comparison") : tr("Show Base to B Comparison"),
                           sideA ? baseToAMenuIconWithAlternative(false) : baseToBMenuIconWithAlternative(false),
                           sideA ? "toggleBaseA" : "toggleBaseB", parent, chain);
    };
    // Without an editor the user could open, no edit item is offered.
    const QString editorName = TSLTextEditorHelper::shared().nameOfPreferredApp();
    const auto editItem = [parent, chain, &editorName](const QString &format, bool sideA) {
        return commandItem(format.arg(editorName),
                           TSLSymbolImage::iconForSymbol(QStringLiteral("BottomToolbar/Text/OpenInEditor")),
                           sideA ? "openEditorA" : "openEditorB", parent, chain);
    };
    QList<QAction *> items;
    if (equality) {
        // Unchanged text has nothing to choose, so without an editor the list is empty and lacks
        // even the closing separator.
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
        // Reached for a side that is neither A nor B, such as merged: both directions and both
        // base comparisons are offered, and no edit item.
        items << a() << b() << aFirst() << bFirst() << separator() << baseItem(true) << baseItem(false);
    }
    items << separator();
    return items;
}
