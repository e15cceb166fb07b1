#pragma once

#include "TSThemeClass.h"

// The colours of one kind of change (inserted, deleted, changed or
// conflicting; plain or selected) in a text-scope theme. An invalid colour
// is absent. Read on the main thread once made.
class TSTextLayoutMarkerTheme : public TSThemeClass<TSTextLayoutMarkerTheme, TSTheme>
{
public:
    static inline const QString ClassName = QStringLiteral("TSTextLayoutMarkerTheme");

    QColor borderColor;
    QColor backgroundColor;
    QColor textColor;

    static const QList<TSThemeProperty<TSTextLayoutMarkerTheme>> &properties()
    {
        static const QList<TSThemeProperty<TSTextLayoutMarkerTheme>> table
            = markerThemeProperties<TSTextLayoutMarkerTheme>();
        return table;
    }

protected:
    // The three keys of every marker theme, for a subclass's table.
    template <class T> static QList<TSThemeProperty<T>> markerThemeProperties()
    {
        return {TSThemePropertyOf<T>(QStringLiteral("borderColor"), &TSTextLayoutMarkerTheme::borderColor),
                TSThemePropertyOf<T>(QStringLiteral("backgroundColor"), &TSTextLayoutMarkerTheme::backgroundColor),
                TSThemePropertyOf<T>(QStringLiteral("textColor"), &TSTextLayoutMarkerTheme::textColor)};
    }
};
