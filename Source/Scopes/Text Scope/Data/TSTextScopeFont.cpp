/*
 * Works out which font one text scope uses and resizes it, falling back on the shared font while
 * the scope has none of its own. Steps and resets both end in setFontSizeOfTextViews, which hands
 * the new font to the data controller, refreshes the panes and then asks for a relayout.
 */
#include "TSTextScopeFont.h"

#include "TSTextPaneAppearance.h"
#include "TSTextScopeFontController.h"
#include "TSTextScopeViewController.h"
#include "TSTextSizeCommands.h"
#include "TSTextViewController.h"

QFont TSTextScopeFont::currentFont() const
{
    const QVariant own = m_scope.dataController().fontObjectController().content();
    return own.canConvert<QFont>() && !own.isNull() ? own.value<QFont>()
                                                    : TSTextScopeFontController::defaultController().font();
}

double TSTextScopeFont::currentTextSize() const
{
    return TSTextScopeFontController::sizeOfFont(currentFont());
}

void TSTextScopeFont::setFontSizeOfTextViews(double points)
{
    // The data controller gets the new font first, because applyFontSettingsToPanes takes no font
    // and reads currentFont() again.
    m_scope.dataController().fontDidChange(
        QVariant::fromValue(TSTextScopeFontController::fontOfSize(currentFont(), points)));
    applyFontSettingsToPanes();
    m_scope.editing().triggerRelayout();
}

void TSTextScopeFont::changeTextSizeByPointAmount(double points)
{
    // The clamp runs on the sum, so from 12 points an increase passes 13 to it.
    setFontSizeOfTextViews(TSTextSizeCommands::clampedTextSize(currentTextSize() + points));
}

void TSTextScopeFont::resetTextSize()
{
    // The shared size is applied like any other size change; the scope's own font is not removed.
    setFontSizeOfTextViews(TSTextScopeFontController::defaultController().pointSize());
}

std::optional<bool> TSTextScopeFont::validateTextSizeItem(const QByteArray &action) const
{
    return TSTextSizeCommands::validateTextSizeAction(action, currentTextSize(),
                                                      TSTextScopeFontController::defaultController().pointSize());
}

void TSTextScopeFont::applyFontSettingsToPanes()
{
    applyFontSettingsToLayoutPanes(m_scope.detailViewController(), currentFont());
}

void TSTextScopeFont::applyFontSettingsToLayoutPanes(TSTextABViewController *layout, const QFont &font)
{
    if (!layout)
        return;
    for (TSTextViewController *pane : layout->textViewControllers())
        pane->appearance().applyFontSettings(font);
}
