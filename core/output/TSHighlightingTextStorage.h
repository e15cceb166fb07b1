#pragma once

#include "VLRange.h"

#include <QString>
#include <QVariant>

#include <functional>

// The attribute under which highlighted texts and the application's text
// storages carry, on each styled run, the run's style class names (a
// QStringList, most general class first).
inline const QString TSHighlighterStylesAttributeName = QStringLiteral("HighlighterStyles");

// What syntax highlighting needs of a text storage that it copies style
// classes into: attribute runs over UTF-16 ranges, changed inside one
// editing bracket. The text view kit's storage implements it; TSCore, which
// must not link the kit, writes through it. Ranges lie within length(); the
// thread is the storage's own.
class TSHighlightingTextStorage
{
public:
    virtual ~TSHighlightingTextStorage() = default;

    virtual VLInteger length() const = 0;
    // Edits between the two calls are processed once, at endEditing().
    virtual void beginEditing() = 0;
    virtual void endEditing() = 0;
    virtual void addAttribute(const QString &name, const QVariant &value, VLRange range) = 0;
    virtual void removeAttribute(const QString &name, VLRange range) = 0;
    // Calls function with each stretch of range that holds a value of the
    // attribute, in text order.
    virtual void
    enumerateAttribute(const QString &name, VLRange range,
                       const std::function<void(const QVariant &value, VLRange stretch)> &function) const = 0;
};
