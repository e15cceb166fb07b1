#pragma once

#include "TSTextScopeTheme.h"
#include "_TSScopeThemeUnarchiveOperation.h"

// Turns the text-scope theme files into themes, and builds in code the light
// theme "Vizi (Subtle)" that stands in when none loads. It has no conflict
// members in either group and no separator, scroller or placeholder
// component. Runs on the theme controller's loading queue.
class _TSTextScopeThemeUnarchiveOperation : public _TSScopeThemeUnarchiveOperation
{
    Q_OBJECT

public:
    using _TSScopeThemeUnarchiveOperation::_TSScopeThemeUnarchiveOperation;

    // A new built-in theme on every call.
    std::shared_ptr<TSScopeTheme> fallbackTheme() const override;

    static std::shared_ptr<TSTextLayoutMarkerThemeGroup> _elanTextViewLayoutMarkerThemes();
    static std::shared_ptr<TSTextLayoutMarkerThemeGroup> _elanLineNumbersThemeComponents();

protected:
    TSThemeClassTable themeClasses() const override { return TSTextScopeTheme::themeClasses(); }
};
