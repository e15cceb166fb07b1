/*
 * Pushes font settings, syntax colours, the scrollers' look and the line-number switch onto the
 * views of one text pane. Nothing is cached: each call fetches the pane's current views, so it has
 * to be repeated when a view is replaced or a setting changes. Syntax colouring takes its font
 * from the text view, so font settings belong before it.
 */
#include "TSTextPaneAppearance.h"

#include "TSLSyntaxHighlighterTheme.h"
#include "TSTextScopeFontController.h"
#include "TSTextScopeScrollerTheme.h"
#include "TSTextScopeTheme.h"
#include "TSTextScopeThemeController.h"
#include "TSTextStorageHighlightingTarget.h"
#include "TSTextViewController.h"
#include "VLLineNumbersView.h"
#include "VLScrollView.h"
#include "VLScrollViewCornerView.h"
#include "VLScroller.h"
#include "VLTextStorage.h"
#include "VLTextView.h"

TSTextPaneAppearance::TSTextPaneAppearance(TSTextViewController &pane)
    : m_pane(pane)
{
}

void TSTextPaneAppearance::updateScrollersWithTheme(const TSTextScopeTheme &theme)
{
    const TSTextScopeScrollerTheme *scrollerTheme = theme.scrollerTheme.get();
    VLScrollView *scroll = m_pane.scrollView();
    if (!scrollerTheme || !scroll)
        return;
    const QString tint = scrollerTheme->usesDarkThemeImages ? QStringLiteral("dark") : QStringLiteral("light");
    // Scrollers get a solid black background when the theme names none.
    const QColor background
        = scrollerTheme->backgroundColor.isValid() ? scrollerTheme->backgroundColor : QColor(Qt::black);
    for (const auto &[scroller, orientation] : {std::pair{scroll->verticalScroller(), QStringLiteral("vert")},
                                                std::pair{scroll->horizontalScroller(), QStringLiteral("hor")}}) {
        if (!scroller)
            continue;
        scroller->setStyle(VLScrollerStyle::styleWithImages(tint, orientation, QString(), background));
        scroller->setAlternateStyle(
            VLScrollerStyle::styleWithImages(tint, orientation, QStringLiteral("_alternate"), background));
        scroller->setBorderColor(scrollerTheme->borderColor);
        scroller->setBorderColorAlternate(scrollerTheme->borderColorInactive);
        scroller->update();
    }
    if (VLScrollViewCornerView *corner = scroll->scrollerCornerView())
        corner->update();
}

void TSTextPaneAppearance::applyFontSettings(const QFont &font)
{
    VLTextView *view = m_pane.textView();
    if (!view)
        return;
    const TSTextScopeFontController &fonts = TSTextScopeFontController::defaultController();
    view->setFont(font);
    // A width of zero or less keeps the view's current one; cast to unsigned, a negative width
    // would become huge.
    if (fonts.tabWidth() > 0)
        view->setTabWidth(qulonglong(fonts.tabWidth()));
    // The setting is a percentage: 120 gives a multiple of 1.2.
    view->setLineHeightMultiple(double(fonts.lineHeightMultipleInPercent()) / 100.0);
    // The gutter sets its numbers on the text's baseline, which moves with the font.
    if (VLLineNumbersView *gutter = m_pane.lineNumbersView()) {
        gutter->setFont(font);
        gutter->update();
    }
}

bool TSTextPaneAppearance::applySyntaxColours()
{
    VLTextStorage *storage = m_pane.textStorage().get();
    bool styled = false;
    // Stops at the first stretch with a valid style value, since one is enough to go on.
    storage->enumerateAttribute(TSHighlighterStylesAttributeName, {0, storage->length()},
                                [&](const QVariant &value, VLRange, bool &stop) { stop = styled = value.isValid(); });
    if (!styled)
        return false;
    // The theme is fetched before anything is cleaned, so when there is none the text keeps the
    // colours it has.
    std::optional<TSLSyntaxHighlighterTheme> highlighter
        = TSTextScopeThemeController::sharedController().highlighterThemeUsingFont(m_pane.textView()->font());
    if (!highlighter)
        return false;
    // Stretches that lost their classes since the last colouring (a choice
    // rewrote them) go back to the plain font and colour first.
    m_pane.ensureTextStorageIsCleanFromHighlightingAttributes();
    TSTextStorageHighlightingTarget target(*storage);
    highlighter->applyToTextStorage(target);
    return true;
}

void TSTextPaneAppearance::setShowLineNumbers(bool show)
{
    if (VLLineNumbersView *gutter = m_pane.lineNumbersView()) {
        gutter->setShowLineNumbers(show);
        // The width is updated once the switch is set and before the repaint, so the gutter is
        // drawn at its new width.
        m_pane.updateLineNumberWidth();
        gutter->update();
    }
}
