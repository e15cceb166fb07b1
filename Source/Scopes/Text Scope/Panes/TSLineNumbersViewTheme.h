/*
 * Holds the gutter's colours and shadows as plain fields, together with a table that ties a string
 * key to each of them. The table stores pointers to members rather than values, so one table
 * serves every theme object. Colours and the edge number use the ordinary property helper, shadows
 * a separate one. A new field needs an entry in the table as well, or it cannot be reached by key.
 */
#pragma once

#include "TSThemeClass.h"

// The gutter's part of a text-scope theme. Shadows are kept as attribute
// values (a QVariant holding a PLShadow; invalid: none); an invalid colour
// is absent. Read on the main thread once made.
class TSLineNumbersViewTheme : public TSThemeClass<TSLineNumbersViewTheme, TSTheme>
{
public:
    // Being inline, the name can be defined in a header that several sources include.
    static inline const QString ClassName = QStringLiteral("TSLineNumbersViewTheme");

    QColor backgroundColor;
    QColor borderColor;
    QColor ABIdentifierTextColor;
    // Number colours come in four forms, for each combination of highlighted and selected; the
    // shadows below follow the same scheme.
    QColor lineNumberTextColor;
    QColor highlightedLineNumberTextColor;
    // A plain QVariant does not tell the compiler that it holds a shadow, so its table entry must
    // use the shadow helper.
    QVariant lineNumberShadow;
    QVariant highlightedLineNumberShadow;
    QColor selectedLineNumberTextColor;
    QColor selectedHighlightedLineNumberTextColor;
    QVariant selectedLineNumberShadow;
    QVariant selectedHighlightedLineNumberShadow;
    // Works together with the edge number below, which names the side of the rectangle to stroke.
    QColor selectedLayoutMarkerHighlightStrokeColor;
    // 0 minX, 1 minY, 2 maxX, 3 maxY.
    unsigned selectedLayoutMarkerHighlightStrokeEdge = 0;

    // The keys match the field names exactly, so renaming a field without its string, or the
    // reverse, breaks that agreement.
    static const QList<TSThemeProperty<TSLineNumbersViewTheme>> &properties()
    {
        using T = TSLineNumbersViewTheme;
        // Built on the first call and shared from then on; the language guarantees that this
        // initialisation runs once.
        static const QList<TSThemeProperty<T>> table{
            TSThemePropertyOf<T>(QStringLiteral("backgroundColor"), &T::backgroundColor),
            TSThemePropertyOf<T>(QStringLiteral("borderColor"), &T::borderColor),
            TSThemePropertyOf<T>(QStringLiteral("ABIdentifierTextColor"), &T::ABIdentifierTextColor),
            TSThemePropertyOf<T>(QStringLiteral("lineNumberTextColor"), &T::lineNumberTextColor),
            TSThemePropertyOf<T>(QStringLiteral("highlightedLineNumberTextColor"), &T::highlightedLineNumberTextColor),
            TSThemeShadowPropertyOf<T>(QStringLiteral("lineNumberShadow"), &T::lineNumberShadow),
            TSThemeShadowPropertyOf<T>(QStringLiteral("highlightedLineNumberShadow"), &T::highlightedLineNumberShadow),
            TSThemePropertyOf<T>(QStringLiteral("selectedLineNumberTextColor"), &T::selectedLineNumberTextColor),
            TSThemePropertyOf<T>(QStringLiteral("selectedHighlightedLineNumberTextColor"),
                                 &T::selectedHighlightedLineNumberTextColor),
            TSThemeShadowPropertyOf<T>(QStringLiteral("selectedLineNumberShadow"), &T::selectedLineNumberShadow),
            TSThemeShadowPropertyOf<T>(QStringLiteral("selectedHighlightedLineNumberShadow"),
                                       &T::selectedHighlightedLineNumberShadow),
            TSThemePropertyOf<T>(QStringLiteral("selectedLayoutMarkerHighlightStrokeColor"),
                                 &T::selectedLayoutMarkerHighlightStrokeColor),
            TSThemePropertyOf<T>(QStringLiteral("selectedLayoutMarkerHighlightStrokeEdge"),
                                 &T::selectedLayoutMarkerHighlightStrokeEdge)};
        // Returned by reference to a static, so it stays valid after the call and no copy is made.
        return table;
    }
};
