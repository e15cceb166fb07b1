#pragma once

#include <QHash>
#include <QString>

#include <optional>

struct QMetaObject;

// The parsed form of one declared property: its name, the kind of its value,
// its class, its accessors and how it is stored. A plain value; any thread.
class NVDeclaredPropertyAttributes
{
public:
    // Kinds of value.
    enum StorageType : qint32 { Untyped = 0, Object = 1, Char = 2, Double = 3, Float = 4, Int = 5, Other = 6 };
    enum StorageMethod : qint32 { Assign = 0, Retain = 1, Copy = 2, ReadOnly = 3 };

    // Reads the comma-separated attribute string of a property (pieces by
    // their first character: "T" type, "R" read-only, "&" retain, "C" copy,
    // "N" nonatomic, "D" dynamic, "G" getter, "S" setter; others ignored; a
    // later piece overrides an earlier one). An empty name gives nothing.
    static std::optional<NVDeclaredPropertyAttributes> fromAttributeString(const QString &name,
                                                                           const QString &attributes);

    QString name;
    qint32 storageType = Untyped;
    QString classString;
    qint32 storageMethod = Assign;
    QString getter;
    QString setter;
    bool readOnly = false;
    bool nonatomic = false;
    bool dynamic = false;

    // The multi-line form the debugger shows, with the object's address.
    QString description() const;
};

// The properties the class itself declares (not those of its bases), by
// name, read from the class's Q_PROPERTYs; worked out once per class. Any thread.
QHash<QString, NVDeclaredPropertyAttributes> propertyDictionary(const QMetaObject *metaObject);
