#pragma once

#include "TSThemeClass.h"

// The text view's part of a text-scope theme. An invalid colour is absent.
// Read on the main thread once made.
class TSTextViewTheme : public TSThemeClass<TSTextViewTheme, TSTheme>
{
public:
    static inline const QString ClassName = QStringLiteral("TSTextViewTheme");

    QColor backgroundColor;
    QColor selectionColor;
    QColor specialCharacterTextColor;
    QColor textColor;
    QColor insertionPointColor;

    static const QList<TSThemeProperty<TSTextViewTheme>> &properties()
    {
        using T = TSTextViewTheme;
        static const QList<TSThemeProperty<T>> table{
            TSThemePropertyOf<T>(QStringLiteral("backgroundColor"), &T::backgroundColor),
            TSThemePropertyOf<T>(QStringLiteral("selectionColor"), &T::selectionColor),
            TSThemePropertyOf<T>(QStringLiteral("specialCharacterTextColor"), &T::specialCharacterTextColor),
            TSThemePropertyOf<T>(QStringLiteral("textColor"), &T::textColor),
            TSThemePropertyOf<T>(QStringLiteral("insertionPointColor"), &T::insertionPointColor)};
        return table;
    }
};
