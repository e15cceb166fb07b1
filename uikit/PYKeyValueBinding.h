#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <memory>

class PLValueTransformer;

// Key of binding options (exported for clients; the kit reads none under it).
inline const QString PYOptionsKey = QStringLiteral("bindingOptions");
// The value of a setting that is not bound.
inline const QString PYUnboundValueKey = QStringLiteral("PYUnboundValue");
// The property whose change notice a binding's writes send.
inline const QString PYAffectedPropertyKeyKey = QStringLiteral("affectedProperty");
inline const QString PYContentObjectBinding = QStringLiteral("contentObject");
inline const QString PYContentSetBinding = QStringLiteral("contentSet");
inline const QString PYContentArrayBinding = QStringLiteral("contentArray");
inline const QString PYCurrentMonthBinding = QStringLiteral("currentMonth");
inline const QString PYSelectionIndexPathBinding = QStringLiteral("selectionIndexPath");
inline const QString PYValueBinding = QStringLiteral("value");

// Entries of a bound setting's information: the observed object (a
// QPointer<QObject>), its key path and the binding's options.
inline const QString PYObservedObjectKey = QStringLiteral("NSObservedObject");
inline const QString PYObservedKeyPathKey = QStringLiteral("NSObservedKeyPath");
inline const QString PYBindingOptionsKey = QStringLiteral("NSOptions");
// Binding options: a transformer (std::shared_ptr<PLValueTransformer>), or
// the name it is registered under.
inline const QString PYValueTransformerBindingOption = QStringLiteral("NSValueTransformer");
inline const QString PYValueTransformerNameBindingOption = QStringLiteral("NSValueTransformerName");

// Runs when a bound setting's value changes.
using PYBindingHandler = std::function<void()>;

// A view whose settings may be bound to a model or held by the view itself.
// Each setting is read and written through its binding: bound, the model's
// value (through the binding's value transformer); unbound, the value kept in
// the binding information under PYUnboundValueKey, whose writes run the
// setting's change handler. Implemented by QObject subclasses, whose
// properties' notify signals announce the changes. Main thread only.
class PYKeyValueBinding
{
public:
    virtual ~PYKeyValueBinding();

    // The information of a binding; empty when there is none.
    virtual QVariantMap infoForBinding(const QString &binding) const = 0;
    // Stores the information; empty information removes it.
    virtual void setInfo(const QVariantMap &info, const QString &binding) = 0;
    // The change handler of a binding; none by default.
    virtual PYBindingHandler selectorForBinding(const QString &binding);
    // The information's PYAffectedPropertyKeyKey entry.
    virtual QString affectedPropertyKeyForBinding(const QString &binding) const;

    QObject *controllerForBinding(const QString &binding) const;
    QString keyPathForBinding(const QString &binding) const;
    // The transformer given in the options, else the one registered under
    // the name given there, else none.
    std::shared_ptr<PLValueTransformer> valueTransformerForBinding(const QString &binding) const;

    QVariant valueForBinding(const QString &binding) const;
    // Bound: writes the model (reverse-transformed when the transformer
    // allows it), whose change then reaches the handler. Unbound: stores the
    // value and runs the handler. Then the affected property's notify signal
    // is sent.
    void setValueForBinding(const QVariant &value, const QString &binding);
};
