// The text size commands of the View menu: this scope's font, one point a
// step within 8 to 36 points; and the scope's items of the View menu.

#include "TSTextScopeViewController.h"

#include "TSImageAdditions.h"

#include "TSLResponderChain.h"

#include "TSMainMenuIdentifiers.h"
#include "TSMenuItemRow.h"
#include "TSTextScopeFontController.h"

#include <QFont>
#include <QMenu>

#include <algorithm>

// The upper bound is applied first and the lower one last. With bounds of 8 and 36, 37 comes back
// as 36, 7 as 8, and 12.5 is left alone because fractions are not rounded.
double TSTextScopeViewController::clampedTextSize(double points)
{
    return std::max(std::min(points, MaximumTextSize), MinimumTextSize);
}

// A font held by the scope's own font controller wins. Without a usable one the shared default
// font is returned, so callers get a font even before the scope has been given one.
QFont TSTextScopeViewController::currentFont() const
{
    const QVariant own = m_dataController->fontObjectController().content();
    return own.canConvert<QFont>() && !own.isNull() ? own.value<QFont>()
                                                    : TSTextScopeFontController::defaultController().font();
}

double TSTextScopeViewController::currentTextSize() const
{
    return TSTextScopeFontController::sizeOfFont(currentFont());
}

// The new font is derived from currentFont(), so it starts from the font in use and takes the
// given size. The data controller is told first, then the panes, and the relayout comes last
// because line heights and widths depend on the font. The size is not clamped here; a caller that
// needs the limits applies them before calling.
void TSTextScopeViewController::setFontSizeOfTextViews(double points)
{
    m_dataController->fontDidChange(QVariant::fromValue(TSTextScopeFontController::fontOfSize(currentFont(), points)));
    applyFontSettingsToPanes();
    triggerRelayout();
}

// The clamp works on the sum, not on the step: from 35.5 a step of 1 gives 36.5, which is cut to
// 36. At a limit the same size is set again, and the panes are still laid out.
void TSTextScopeViewController::changeTextSizeByPointAmount(double points)
{
    setFontSizeOfTextViews(clampedTextSize(currentTextSize() + points));
}

// The size of the shared font is used as it stands, without the clamp, so a shared size outside
// the stepping range can be restored too.
void TSTextScopeViewController::resetTextSizeAction(QObject *)
{
    setFontSizeOfTextViews(TSTextScopeFontController::defaultController().pointSize());
}

// Supplies the live sizes to validateTextSizeAction(), which holds the rules and needs nothing
// from the instance.
std::optional<bool> TSTextScopeViewController::validateTextSizeItem(const QByteArray &action) const
{
    return validateTextSizeAction(action, currentTextSize(), TSTextScopeFontController::defaultController().pointSize());
}

// Works on its arguments alone. An empty result means that the action is not a text size command,
// which is different from false, a text size command that is disabled now.
std::optional<bool> TSTextScopeViewController::validateTextSizeAction(const QByteArray &action, double size, double sharedSize)
{
    // A whole step has to fit. At 35 points the increase is enabled, since 36 is still allowed; at
    // 35.5 it is disabled, although changeTextSizeByPointAmount() would clamp the sum to 36.
    if (action == "increaseTextSizeAction")
        return size + 1 <= MaximumTextSize;
    if (action == "decreaseTextSizeAction")
        return size - 1 >= MinimumTextSize;
    // An exact comparison, so even a fraction of a point away from the shared size enables the
    // reset.
    if (action == "resetTextSizeAction")
        return size != sharedSize;
    return std::nullopt;
}

// The action names in these rows are the strings that validateTextSizeAction() compares; renaming
// one here without the other makes the validation answer "not a text size command".
QList<QAction *> TSTextScopeViewController::textSizeMenuItems()
{
    using enum TSKeyModifier;
    const TSMenuItemRow rows[] = {
        {"Increase Text Size", "textformat.size.larger", 610, "increaseTextSizeAction", TSKeyEquivalent(Qt::Key_Plus, {Command})},
        {"Decrease Text Size", "textformat.size.smaller", 620, "decreaseTextSizeAction", TSKeyEquivalent(Qt::Key_Minus, {Command})},
        {"Reset Text Size", "textformat.size", 630, "resetTextSizeAction", TSKeyEquivalent(Qt::Key_0, {Command})},
    };
    QList<QAction *> items;
    for (const TSMenuItemRow &row : rows)
        items.append(TSNewMenuItem(row));
    return items;
}

// Puts the text size items first and the toggles after them. itemsForMenuWithIdentifier() later
// looks for the toggleLineWrapAction row to place another item, so that name and the order of the
// items before it matter.
QList<QAction *> TSTextScopeViewController::sharedViewTextMenuItems()
{
    using enum TSKeyModifier;
    const TSMenuItemRow rows[] = {
        {"Wrap Long Lines", "Menu/View/Text/wrap.lines", 720, "toggleLineWrapAction", TSKeyEquivalent(Qt::Key_K, {Command, Shift})},
        {"Show Line Numbers", "Menu/View/Text/line.numbers", 730, "toggleShowLineNumbersAction",
         TSKeyEquivalent(Qt::Key_L, {Command, Option})},
        {"Show Invisible Characters", "square.dashed", 740, "toggleHideAllInvisiblesAction",
         TSKeyEquivalent(Qt::Key_I, {Command, Shift})},
        {"Collapse Unchanged Lines", "Menu/View/Text/collapse.equal.ranges", 750, "toggleFoldedAction",
         TSKeyEquivalent(Qt::Key_U, {Command, Shift})},
    };
    QList<QAction *> items = textSizeMenuItems();
    for (const TSMenuItemRow &row : rows) {
        QAction *item = TSNewMenuItem(row);
        // These rows are on/off settings and can show a check mark; the text size items are
        // one-time commands and stay plain.
        item->setCheckable(true);
        items.append(item);
    }
    return items;
}

// Gives null while there is no detail view controller, so the caller has to test the result before
// adding it. The submenu starts out empty and is filled by the layout each time it is about to
// open, so it follows the state at that moment.
QAction *TSTextScopeViewController::processingMenuItem()
{
    if (!m_detailViewController)
        return nullptr;
    QAction *item = TSNewMenuItem({"Processing", "Menu/View/Text/file.processing", 770, "", {}});
    // A menu cannot be a child of an action; it goes with the item.
    auto *submenu = new QMenu();
    submenu->setObjectName(QStringLiteral("processing"));
    // The menu can outlive the layout. The guarded pointer turns null then, and opening the
    // submenu does nothing instead of reaching a destroyed object.
    QPointer<TSTextABViewController> layout(m_detailViewController);
    connect(submenu, &QMenu::aboutToShow, submenu, [layout, submenu] {
        if (layout)
            layout->fillRepresentationsMenu(submenu);
    });
    // The submenu is created without a parent and setMenu() does not take ownership, so this
    // connection is what frees it.
    connect(item, &QObject::destroyed, submenu, &QObject::deleteLater);
    item->setMenu(submenu);
    return item;
}

// Each row carries two flags beside the menu data: sideA picks the side's icon, and opens picks
// the alternative form of it. For example, "Open Base to B Comparison" has false and true, and so
// gets the alternative B icon.
QList<QAction *> TSTextScopeViewController::baseComparisonMenuItems()
{
    using enum TSKeyModifier;
    const struct
    {
        TSMenuItemRow row;
        bool sideA;
        bool opens;
    } rows[] = {
        {{"Show Base to A Comparison", "", 510, "toggleBaseA", TSKeyEquivalent(Qt::Key_Left, {Command, Control, Shift})}, true, false},
        {{"Open Base to A Comparison", "", 520, "openBaseA", TSKeyEquivalent(Qt::Key_Left, {Command, Option, Control, Shift})}, true, true},
        {{"Show Base to B Comparison", "", 530, "toggleBaseB", TSKeyEquivalent(Qt::Key_Right, {Command, Control, Shift})}, false, false},
        {{"Open Base to B Comparison", "", 540, "openBaseB", TSKeyEquivalent(Qt::Key_Right, {Command, Option, Control, Shift})}, false, true},
    };
    QList<QAction *> items;
    for (const auto &[row, sideA, opens] : rows) {
        QAction *item = TSNewMenuItem(row);
        item->setIcon(sideA ? baseToAMenuIconWithAlternative(opens) : baseToBMenuIconWithAlternative(opens));
        items << item;
    }
    return items;
}

// Extends the base class's items for two menus, Merge and View, and hands back those of other
// menus unchanged. Both additions depend on whether the scope is a three-way one.
QList<QAction *> TSTextScopeViewController::itemsForMenuWithIdentifier(const QString &identifier)
{
    QList<QAction *> items = TSScopeViewController::itemsForMenuWithIdentifier(identifier);
    using enum TSKeyModifier;
    const bool merge = is3UpScope();
    if (identifier == TSMainMenuMergeMenuIdentifier) {
        for (QAction *item : std::as_const(items)) {
            const QByteArray action = item->property(TSLActionPropertyName).toByteArray();
            // In a two-way comparison the inherited items keep their own titles and shortcuts; in
            // a three-way scope just the two choose commands are changed.
            if (!merge || (action != "chooseAMenuItemAction" && action != "chooseBMenuItemAction"))
                continue;
            const bool sideA = action == "chooseAMenuItemAction";
            item->setText(sideA ? tr("Choose A") : tr("Choose B"));
            // Right stands for A and Left for B, the same arrows as the "A First" and "B First"
            // items below, which add Option.
            item->setShortcut(TSKeyEquivalent(sideA ? Qt::Key_Right : Qt::Key_Left, {Command, Control}));
        }
        // Makes a new action on each call, because a QAction can stand only once in the same menu;
        // adding one twice would move it.
        const auto separator = [] {
            auto *line = new QAction;
            line->setSeparator(true);
            return line;
        };
        items << separator();
        // The title changes with the kind of scope, but the action name is the same, so one
        // handler and one validation rule serve both.
        items << TSNewMenuItem({merge ? "Choose Both (A First)" : "Keep Both (A then B)", "Menu/Merge/a.then.b", 0,
                                "chooseBothAFirstMenuItemAction", TSKeyEquivalent(Qt::Key_Right, {Command, Option, Control})});
        items << TSNewMenuItem({merge ? "Choose Both (B First)" : "Keep Both (B then A)", "Menu/Merge/b.then.a", 0,
                                "chooseBothBFirstMenuItemAction", TSKeyEquivalent(Qt::Key_Left, {Command, Option, Control})});
        items << separator();
        // Resolving, clearing and resetting act on conflicts and merge choices of a three-way
        // scope. A two-way one is offered the start of a merge instead.
        if (merge) {
            items << TSNewMenuItem({"Resolve using All from A", "Menu/Merge/all.from.a", 0, "resolveAllUsingAMenuItemAction", {}});
            items << TSNewMenuItem({"Resolve using All from B", "Menu/Merge/all.from.b", 0, "resolveAllUsingBMenuItemAction", {}});
            items << separator();
            items << TSNewMenuItem({"Clear Conflicts", "checkmark.circle.fill", 0, "clearAllConflictsMenuItemAction", {}});
            items << TSNewMenuItem({"Reset All Merge Choices", "xmark.circle.fill", 0, "resetAllMenuItemAction", {}});
        } else {
            items << TSNewMenuItem({"New Merge from Comparison", "Document/text.merge", 0, "newMergeDocumentFromCurrentDocument",
                                    TSKeyEquivalent(Qt::Key_M, {Command, Shift})});
        }
        return items;
    }
    if (identifier != TSMainMenuViewMenuIdentifier)
        return items;
    if (merge)
        items.append(baseComparisonMenuItems());
    items.append(sharedViewTextMenuItems());
    if (!merge) {
        QAction *whitespace = TSNewMenuItem({"Ignore Whitespace", "Menu/View/Text/ignore.whitespace", 760,
                                             "toggleIgnoreWhitespaceAction", TSKeyEquivalent(Qt::Key_Apostrophe, {Command, Shift})});
        whitespace->setCheckable(true);
        whitespace->setToolTip(tr("When enabled, changes in leading or trailing whitespace in lines of text will not be "
                                  "considered a difference."));
        items << whitespace;
        // Null when there is no layout yet, and then the item is left out.
        if (QAction *processing = processingMenuItem())
            items << processing;
    }
    // Syntax colouring stands just before the item before "Wrap Long Lines".
    qsizetype wrap = -1;
    for (qsizetype index = 0; index < items.size(); ++index) {
        if (items.at(index)->property(TSLActionPropertyName).toByteArray() == "toggleLineWrapAction")
            wrap = index;
    }
    // With no inherited items, a two-way menu begins with the three text size items, so wrap is 3
    // and the insertion index is 2, just before "Reset Text Size". In a three-way scope the four
    // base comparison items shift this to 7 and 6. The lower bound of 0 keeps the index valid if
    // no wrap item was found, when wrap - 1 would be -2.
    items.insert(std::max<qsizetype>(0, wrap - 1), syntaxHighlightingMenuItem());
    return items;
}
