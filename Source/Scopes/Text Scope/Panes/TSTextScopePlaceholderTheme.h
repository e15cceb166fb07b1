#pragma once

#include "TSThemeClass.h"

// The placeholder shown in a pane without text. An invalid colour is absent.
// Read on the main thread once made.
class TSTextScopePlaceholderTheme : public TSThemeClass<TSTextScopePlaceholderTheme, TSTheme>
{
public:
    static inline const QString ClassName = QStringLiteral("TSTextScopePlaceholderTheme");

    QColor backgroundColor;
    QColor borderColor;
    bool usesDarkThemeImage = false;

    static const QList<TSThemeProperty<TSTextScopePlaceholderTheme>> &properties()
    {
        using T = TSTextScopePlaceholderTheme;
        static const QList<TSThemeProperty<T>> table{
            TSThemePropertyOf<T>(QStringLiteral("backgroundColor"), &T::backgroundColor),
            TSThemePropertyOf<T>(QStringLiteral("borderColor"), &T::borderColor),
            TSThemePropertyOf<T>(QStringLiteral("usesDarkThemeImage"), &T::usesDarkThemeImage)};
        return table;
    }
};
