#pragma once

#include "TSThemeClass.h"

#include <QString>

// The base of a scope's theme objects: the name shown to the user and a
// stable identifier; the text scope's theme adds its colours. Made by the
// theme unarchive operation on its queue, then handed to the main thread.
class TSScopeTheme : public TSThemeClass<TSScopeTheme, TSTheme>
{
public:
    static inline const QString ClassName = QStringLiteral("TSScopeTheme");

    const QString &displayName() const { return m_displayName; }
    void setDisplayName(const QString &displayName) { m_displayName = displayName; }
    const QString &identifier() const { return m_identifier; }
    void setIdentifier(const QString &identifier) { m_identifier = identifier; }

    static const QList<TSThemeProperty<TSScopeTheme>> &properties()
    {
        static const QList<TSThemeProperty<TSScopeTheme>> table = scopeThemeProperties<TSScopeTheme>();
        return table;
    }

protected:
    // The two keys of every scope theme, for a subclass's table.
    template <class T> static QList<TSThemeProperty<T>> scopeThemeProperties()
    {
        return {TSThemePropertyOf<T>(QStringLiteral("identifier"), &TSScopeTheme::m_identifier),
                TSThemePropertyOf<T>(QStringLiteral("displayName"), &TSScopeTheme::m_displayName)};
    }

private:
    QString m_displayName;
    QString m_identifier;
};
