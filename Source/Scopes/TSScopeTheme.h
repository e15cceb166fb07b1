#pragma once

#include <QString>

// The base of a scope's theme objects: the name shown to the user and a
// stable identifier; the text scope's theme adds its colours and fonts.
// Made by the theme unarchive operation on its queue, then handed to the
// main thread; not changed after that.
class TSScopeTheme
{
public:
    virtual ~TSScopeTheme() = default;

    const QString &displayName() const { return m_displayName; }
    void setDisplayName(const QString &displayName) { m_displayName = displayName; }
    const QString &identifier() const { return m_identifier; }
    void setIdentifier(const QString &identifier) { m_identifier = identifier; }

private:
    QString m_displayName;
    QString m_identifier;
};
