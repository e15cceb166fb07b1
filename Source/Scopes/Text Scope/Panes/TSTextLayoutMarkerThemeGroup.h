#pragma once

#include "TSTextLayoutMarkerTheme.h"

#include <memory>

// The marker themes of one kind of view (the text view's lines or the
// gutter's), plain and selected, for every kind of change. A member may be
// absent (the built-in theme has no conflict members) or of a subclass that
// its file named. Read on the main thread once made.
class TSTextLayoutMarkerThemeGroup : public TSThemeClass<TSTextLayoutMarkerThemeGroup, TSTheme>
{
public:
    static inline const QString ClassName = QStringLiteral("TSTextLayoutMarkerThemeGroup");

    std::shared_ptr<TSTextLayoutMarkerTheme> changeTheme;
    std::shared_ptr<TSTextLayoutMarkerTheme> deleteTheme;
    std::shared_ptr<TSTextLayoutMarkerTheme> insertTheme;
    std::shared_ptr<TSTextLayoutMarkerTheme> conflictTheme;
    std::shared_ptr<TSTextLayoutMarkerTheme> changeSelectionTheme;
    std::shared_ptr<TSTextLayoutMarkerTheme> deleteSelectionTheme;
    std::shared_ptr<TSTextLayoutMarkerTheme> insertSelectionTheme;
    std::shared_ptr<TSTextLayoutMarkerTheme> conflictSelectionTheme;

    static const QList<TSThemeProperty<TSTextLayoutMarkerThemeGroup>> &properties()
    {
        using T = TSTextLayoutMarkerThemeGroup;
        static const QList<TSThemeProperty<T>> table{
            TSThemePropertyOf<T>(QStringLiteral("changeTheme"), &T::changeTheme),
            TSThemePropertyOf<T>(QStringLiteral("deleteTheme"), &T::deleteTheme),
            TSThemePropertyOf<T>(QStringLiteral("insertTheme"), &T::insertTheme),
            TSThemePropertyOf<T>(QStringLiteral("conflictTheme"), &T::conflictTheme),
            TSThemePropertyOf<T>(QStringLiteral("changeSelectionTheme"), &T::changeSelectionTheme),
            TSThemePropertyOf<T>(QStringLiteral("deleteSelectionTheme"), &T::deleteSelectionTheme),
            TSThemePropertyOf<T>(QStringLiteral("insertSelectionTheme"), &T::insertSelectionTheme),
            TSThemePropertyOf<T>(QStringLiteral("conflictSelectionTheme"), &T::conflictSelectionTheme)};
        return table;
    }
};
