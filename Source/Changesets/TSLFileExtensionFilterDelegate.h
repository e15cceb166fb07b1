#pragma once

#include <QSet>
#include <QString>

// Told of the extension popover's choices: one extension's checkbox changed,
// or the whole set of hidden extensions is replaced. Main thread.
class TSLFileExtensionFilterDelegate
{
public:
    virtual ~TSLFileExtensionFilterDelegate() = default;
    virtual void filteredExtensionDidChange(const QString &) { }
    virtual void filteredExtensionsDidChange(const QSet<QString> &) { }
};
