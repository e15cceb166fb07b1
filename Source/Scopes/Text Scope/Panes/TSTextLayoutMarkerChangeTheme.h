#pragma once

#include "TSTextLayoutMarkerTheme.h"

// A changed (or conflicting) region's colours: the marker colours and those
// only a change has. Read on the main thread once made.
class TSTextLayoutMarkerChangeTheme : public TSThemeClass<TSTextLayoutMarkerChangeTheme, TSTextLayoutMarkerTheme>
{
public:
    static inline const QString ClassName = QStringLiteral("TSTextLayoutMarkerChangeTheme");

    // Side A's lines where the unified layout interleaves the sides.
    QColor alternateBackgroundColor;
    QColor insertionPointColor;
    // The characters that differ inside a changed line.
    QColor characterHighlightBackgroundColor;
    // The line between the two sides of a change in the unified layout.
    QColor unifiedMarkerDivisionColor;

    static const QList<TSThemeProperty<TSTextLayoutMarkerChangeTheme>> &properties()
    {
        using T = TSTextLayoutMarkerChangeTheme;
        static const QList<TSThemeProperty<T>> table = [] {
            QList<TSThemeProperty<T>> keys = markerThemeProperties<T>();
            keys.append(
                {TSThemePropertyOf<T>(QStringLiteral("alternateBackgroundColor"), &T::alternateBackgroundColor),
                 TSThemePropertyOf<T>(QStringLiteral("insertionPointColor"), &T::insertionPointColor),
                 TSThemePropertyOf<T>(QStringLiteral("characterHighlightBackgroundColor"),
                                      &T::characterHighlightBackgroundColor),
                 TSThemePropertyOf<T>(QStringLiteral("unifiedMarkerDivisionColor"), &T::unifiedMarkerDivisionColor)});
            return keys;
        }();
        return table;
    }
};
