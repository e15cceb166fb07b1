#pragma once

#include "PLError.h"
#include "TSPropertyListRepresentation.h"

#include <QHash>
#include <QMetaType>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

class TSTheme;

// The theme classes that a file may name, by class name: the only classes a
// reader makes, so the file's text never chooses code outside this table.
using TSThemeClassTable = QHash<QString, std::function<std::shared_ptr<TSTheme>()>>;

// The base of every theme object: a set of archived values that turns into a
// property list and back through _TSPropertyListSerializer. A new object has
// every colour, shadow and component absent, every flag false. Built on one
// thread and handed on; no locks.
class TSTheme : public TSPropertyListRepresentation
{
public:
    // Sets each archived key that the dictionary holds (others stay as they
    // are); nested themes are made from the class table. A malformed value
    // gives an error and leaves the object partly set.
    PLError initWithPropertyListRepresentation(const QVariantMap &properties, const TSThemeClassTable &classes);
    // The archived values; nothing, and the error, when a value cannot be
    // written (an absent component, a value of no property-list form).
    std::optional<QVariantMap> propertyListRepresentation(PLError *error = nullptr) const;

    // A copy of this object alone (nested themes shared).
    virtual std::shared_ptr<TSTheme> shallowCopy() const = 0;
    // A copy whose nested themes are copies too.
    std::shared_ptr<TSTheme> deepCopy() const;
};

Q_DECLARE_METATYPE(std::shared_ptr<TSTheme>)
