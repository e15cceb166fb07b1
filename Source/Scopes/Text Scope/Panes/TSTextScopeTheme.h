#pragma once

#include "TSBlocksSeparatorTheme.h"
#include "TSLineNumbersViewTheme.h"
#include "TSScopeTheme.h"
#include "TSTextConnectionsViewTheme.h"
#include "TSTextLayoutMarkerThemeGroup.h"
#include "TSTextScopePlaceholderTheme.h"
#include "TSTextScopeScrollerTheme.h"
#include "TSTextViewTheme.h"

#include <memory>

class TSLSyntaxHighlighterTheme;

// Every colour, flag, shadow and edge with which the text layouts draw a
// comparison: the root of a text-scope theme, a tree of component themes
// read from a theme file (or built in). Any component may be absent, and
// every reader tolerates that. Made on the theme-loading queue, then read on
// the main thread; the theme controller recolours a copy, never a theme that
// panes already hold.
class TSTextScopeTheme : public TSThemeClass<TSTextScopeTheme, TSScopeTheme>
{
public:
    static inline const QString ClassName = QStringLiteral("TSTextScopeTheme");

    QColor equalityTextColor;
    QColor lineNumbersBorderColor;
    std::shared_ptr<TSTextViewTheme> textViewTheme;
    std::shared_ptr<TSLineNumbersViewTheme> lineNumbersViewTheme;
    std::shared_ptr<TSTextConnectionsViewTheme> connectionsViewTheme;
    std::shared_ptr<TSTextLayoutMarkerThemeGroup> textViewLineGroupsTheme;
    std::shared_ptr<TSTextLayoutMarkerThemeGroup> lineNumbersLineGroupsTheme;
    std::shared_ptr<TSBlocksSeparatorTheme> blocksSeparatorTheme;
    std::shared_ptr<TSTextScopeScrollerTheme> scrollerTheme;
    std::shared_ptr<TSTextScopePlaceholderTheme> placeholderTheme;

    static const QList<TSThemeProperty<TSTextScopeTheme>> &properties();

    // The classes a text-scope theme file may name.
    static const TSThemeClassTable &themeClasses();

    // Same class (or a subclass) and equal identifiers; a theme without an
    // identifier equals no other.
    bool isEqual(const TSTheme &other) const;

    // The backgrounds of the gutter, scroller, connection view and text view,
    // and the text view's text colour, from the syntax-colouring theme; absent
    // components are skipped. The separator keeps its colour: the Blocks panes
    // fill their padding lines with it, and on the text background padding
    // would no longer read as no text.
    void updateThemeColorsForSyntaxHighlighterTheme(const TSLSyntaxHighlighterTheme &highlighterTheme);

    // The shipped light theme, read once (the built-in theme if it cannot be):
    // what panes draw with until the theme controller hands them the selected
    // one.
    static std::shared_ptr<const TSTextScopeTheme> defaultTheme();
};
