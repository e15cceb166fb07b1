#pragma once

#include "TSKeyModifier.h"

#include <QAction>
#include <QKeySequence>
#include <QString>

#include <initializer_list>

// The names by which windows and scopes address the menus of the main menu
// when they supply items for them (itemsForMenuWithIdentifier), the tag that
// orders a View item among the menu's own, and key equivalents built on the
// modifier table of TSKeyModifier.h. Header only; main thread.

inline const QString TSMainMenuFileMenuIdentifier = QStringLiteral("TSMainMenuFileMenuIdentifier");
inline const QString TSMainMenuEditMenuIdentifier = QStringLiteral("TSMainMenuEditMenuIdentifier");
inline const QString TSMainMenuViewMenuIdentifier = QStringLiteral("TSMainMenuViewMenuIdentifier");
inline const QString TSMainMenuNavigateMenuIdentifier = QStringLiteral("TSMainMenuNavigateMenuIdentifier");
inline const QString TSMainMenuMergeMenuIdentifier = QStringLiteral("TSMainMenuMergeMenuIdentifier");
inline const QString TSMainMenuHelpMenuIdentifier = QStringLiteral("TSMainMenuHelpMenuIdentifier");

// The dynamic property of a QAction that holds its tag; an item without one has tag 0.
inline constexpr const char *TSMenuItemTagPropertyName = "tag";

inline qint64 TSMenuItemTag(const QAction *item)
{
    return item->property(TSMenuItemTagPropertyName).toLongLong();
}

inline void TSSetMenuItemTag(QAction *item, qint64 tag)
{
    item->setProperty(TSMenuItemTagPropertyName, tag);
}

inline QKeySequence TSKeyEquivalent(Qt::Key key, std::initializer_list<TSKeyModifier> modifiers)
{
    Qt::KeyboardModifiers combined;
    for (TSKeyModifier modifier : modifiers)
        combined |= TSQtModifier(modifier);
    return QKeySequence(QKeyCombination(combined, key));
}
