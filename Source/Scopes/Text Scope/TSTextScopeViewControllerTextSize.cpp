// The text size commands of the View menu: this scope's font, one point a
// step within 8 to 36 points; and the scope's items of the View menu.

#include "TSTextScopeViewController.h"

#include "TSMainMenuIdentifiers.h"
#include "TSMenuItemRow.h"
#include "TSTextScopeFontController.h"

#include <QFont>

#include <algorithm>

// The upper bound is applied first, then the lower: 40 gives 36 and 5 gives 8.
double TSTextScopeViewController::clampedTextSize(double points)
{
    return std::max(std::min(points, MaximumTextSize), MinimumTextSize);
}

// A font stored for this scope wins over the shared default. The null check is needed besides
// canConvert, which judges by type alone and can accept a variant that holds no value.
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

// The new font is stored first because applying it and laying out again come after and depend on
// it. The size is not clamped here, so callers pass one already in range.
void TSTextScopeViewController::setFontSizeOfTextViews(double points)
{
    m_dataController->fontDidChange(QVariant::fromValue(TSTextScopeFontController::fontOfSize(currentFont(), points)));
    applyFontSettingsToPanes();
    triggerRelayout();
}

// A step past a bound lands on the bound: 35.5 plus 1 gives 36.
void TSTextScopeViewController::changeTextSizeByPointAmount(double points)
{
    setFontSizeOfTextViews(clampedTextSize(currentTextSize() + points));
}

// Only the size comes from the default controller; the font being resized is still the scope's
// current one.
void TSTextScopeViewController::resetTextSizeAction(QObject *)
{
    setFontSizeOfTextViews(TSTextScopeFontController::defaultController().pointSize());
}

std::optional<bool> TSTextScopeViewController::validateTextSizeItem(const QByteArray &action) const
{
    if (action == "increaseTextSizeAction")
        return currentTextSize() + 1 <= MaximumTextSize;
    if (action == "decreaseTextSizeAction")
        return currentTextSize() - 1 >= MinimumTextSize;
    if (action == "resetTextSizeAction")
        return currentTextSize() != TSTextScopeFontController::defaultController().pointSize();
    return std::nullopt;
}

// The action names must match the strings in validateTextSizeItem, or that method stops
// recognising the items.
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

// The base class's items stay in front, and menus other than View get just those.
QList<QAction *> TSTextScopeViewController::itemsForMenuWithIdentifier(const QString &identifier)
{
    QList<QAction *> items = TSScopeViewController::itemsForMenuWithIdentifier(identifier);
    if (identifier != TSMainMenuViewMenuIdentifier)
        return items;
    using enum TSKeyModifier;
    items.append(textSizeMenuItems());
    items.append(TSNewMenuItem({"Collapse Unchanged Lines", "Menu/View/Text/collapse.equal.ranges", 750,
                                "toggleFoldedAction", TSKeyEquivalent(Qt::Key_U, {Command, Shift})}));
    return items;
}
