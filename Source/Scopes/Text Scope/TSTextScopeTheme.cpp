/*
 * Builds the light theme for the text panes. Small helpers make one marker theme from a few
 * colours and a whole group for the marker kinds, and defaultTheme() adds the remaining parts and
 * hands out one shared, immutable instance.
 */
#include "TSTextScopeTheme.h"

// The light theme's colours: changes blue, insertions green, deletions red,
// each a paler background with a stronger border, the selected one deeper.
static TSTextLayoutMarkerTheme markerTheme(QColor background, QColor border, QColor highlight = {},
                                           QColor insertionPoint = {})
{
    TSTextLayoutMarkerTheme theme;
    theme.backgroundColor = background;
    theme.borderColor = border;
    // Raises the HSV value by 4 percent. For the change background that takes 252 to about 262,
    // and what passes 255 comes off the saturation, so the colour turns paler.
    theme.alternateBackgroundColor = background.lighter(104);
    // A highlight or insertion point that the caller leaves out stays invalid, which means none;
    // the unified division colour is left that way for each marker.
    theme.characterHighlightBackgroundColor = highlight;
    theme.insertionPointColor = insertionPoint;
    return theme;
}

static TSTextLayoutMarkerThemeGroup lineGroups()
{
    TSTextLayoutMarkerThemeGroup group;
    group.changeTheme = markerTheme(QColor(232, 240, 252), QColor(150, 180, 230), QColor(180, 205, 245),
                                    QColor(40, 90, 200));
    group.changeSelectionTheme = markerTheme(QColor(208, 224, 250), QColor(70, 120, 220), QColor(150, 185, 240),
                                             QColor(40, 90, 200));
    group.insertTheme = markerTheme(QColor(230, 247, 230), QColor(140, 200, 140));
    group.insertSelectionTheme = markerTheme(QColor(205, 238, 205), QColor(60, 160, 60));
    group.deleteTheme = markerTheme(QColor(252, 232, 232), QColor(225, 150, 150));
    group.deleteSelectionTheme = markerTheme(QColor(248, 208, 208), QColor(205, 70, 70));
    group.conflictTheme = markerTheme(QColor(252, 240, 220), QColor(230, 180, 100));
    group.conflictSelectionTheme = markerTheme(QColor(250, 225, 185), QColor(215, 140, 40));
    return group;
}

std::shared_ptr<const TSTextScopeTheme> TSTextScopeTheme::defaultTheme()
{
    // A local static is initialised once, even when several threads ask at the same time.
    static const std::shared_ptr<const TSTextScopeTheme> theme = [] {
        auto made = std::make_shared<TSTextScopeTheme>();
        made->textViewTheme = {Qt::white, Qt::black, Qt::black, QColor(180, 210, 255), QColor(150, 150, 150)};
        made->textViewLineGroupsTheme = lineGroups();
        made->lineNumbersLineGroupsTheme = lineGroups();
        TSLineNumbersViewTheme &gutter = made->lineNumbersViewTheme;
        gutter.lineNumberTextColor = QColor(140, 140, 140);
        gutter.highlightedLineNumberTextColor = Qt::black;
        gutter.selectedLineNumberTextColor = QColor(40, 70, 140);
        gutter.selectedHighlightedLineNumberTextColor = Qt::black;
        gutter.backgroundColor = QColor(246, 246, 246);
        gutter.borderColor = QColor(220, 220, 220);
        gutter.selectedLayoutMarkerHighlightStrokeColor = QColor(70, 120, 220);
        // Filled by position: light images, then background, border, inactive border and dot
        // colour. Swapping two of the colours would still compile.
        made->scrollerTheme = {false, QColor(250, 250, 250), QColor(220, 220, 220), QColor(230, 230, 230),
                               QColor(130, 130, 130)};
        // A grey between the gutter's and the text's backgrounds, so that padding reads as no text.
        made->blocksSeparatorTheme.backgroundColor = QColor(234, 234, 234);
        return std::shared_ptr<const TSTextScopeTheme>(std::move(made));
    }();
    return theme;
}
