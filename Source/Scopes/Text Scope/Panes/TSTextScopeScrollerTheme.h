#pragma once

#include "TSThemeClass.h"

// The scrollers' part of a text-scope theme. An invalid colour is absent.
// Read on the main thread once made.
class TSTextScopeScrollerTheme : public TSThemeClass<TSTextScopeScrollerTheme, TSTheme>
{
public:
    static inline const QString ClassName = QStringLiteral("TSTextScopeScrollerTheme");

    QColor backgroundColor;
    // While the window is active, and while it is not.
    QColor borderColor;
    QColor borderColorInactive;
    // The change marks.
    QColor dotColor;
    bool usesDarkThemeImages = false;

    static const QList<TSThemeProperty<TSTextScopeScrollerTheme>> &properties()
    {
        using T = TSTextScopeScrollerTheme;
        static const QList<TSThemeProperty<T>> table{
            TSThemePropertyOf<T>(QStringLiteral("backgroundColor"), &T::backgroundColor),
            TSThemePropertyOf<T>(QStringLiteral("borderColor"), &T::borderColor),
            TSThemePropertyOf<T>(QStringLiteral("borderColorInactive"), &T::borderColorInactive),
            TSThemePropertyOf<T>(QStringLiteral("dotColor"), &T::dotColor),
            TSThemePropertyOf<T>(QStringLiteral("usesDarkThemeImages"), &T::usesDarkThemeImages)};
        return table;
    }
};
