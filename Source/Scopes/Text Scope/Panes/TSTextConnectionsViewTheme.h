#pragma once

#include "TSThemeClass.h"

// The connection view between the panes of the Fluid layout. An invalid
// colour is absent. Read on the main thread once made.
class TSTextConnectionsViewTheme : public TSThemeClass<TSTextConnectionsViewTheme, TSTheme>
{
public:
    static inline const QString ClassName = QStringLiteral("TSTextConnectionsViewTheme");

    QColor backgroundColor;
    QColor borderColor;

    static const QList<TSThemeProperty<TSTextConnectionsViewTheme>> &properties()
    {
        using T = TSTextConnectionsViewTheme;
        static const QList<TSThemeProperty<T>> table{
            TSThemePropertyOf<T>(QStringLiteral("backgroundColor"), &T::backgroundColor),
            TSThemePropertyOf<T>(QStringLiteral("borderColor"), &T::borderColor)};
        return table;
    }
};
