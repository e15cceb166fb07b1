#pragma once

#include "TSBlocksSeparatorTheme.h"
#include "TSLineNumbersViewTheme.h"
#include "TSTextLayoutMarkerThemeGroup.h"
#include "TSTextScopeScrollerTheme.h"
#include "TSTextViewTheme.h"

#include <memory>

// The parts of a text-scope theme that the text panes draw with. The theme
// controller that loads themes from files hands panes a shared, immutable
// theme; defaultTheme() is the light theme used until one arrives. Plain
// value; any thread.
struct TSTextScopeTheme
{
    TSTextViewTheme textViewTheme;
    TSTextLayoutMarkerThemeGroup textViewLineGroupsTheme;
    TSTextLayoutMarkerThemeGroup lineNumbersLineGroupsTheme;
    TSLineNumbersViewTheme lineNumbersViewTheme;
    TSTextScopeScrollerTheme scrollerTheme;
    TSBlocksSeparatorTheme blocksSeparatorTheme;

    static std::shared_ptr<const TSTextScopeTheme> defaultTheme();
};
