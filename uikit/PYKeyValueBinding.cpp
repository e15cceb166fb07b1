/*
 * Reads and writes a view's settings by binding name, on top of the information the view stores.
 * Both directions first look for an observed object: if there is one, the value goes through its
 * key path, otherwise through the entry under PYUnboundValueKey. A transformer from the binding
 * options converts values on the way out and, where it can be reversed, on the way in.
 */
#include "PYKeyValueBinding.h"

#include "PLValueTransformer.h"
#include "VLKeyValueObserver.h"

#include <QMetaMethod>
#include <QMetaProperty>
#include <QPointer>

PYKeyValueBinding::~PYKeyValueBinding() = default;

PYBindingHandler PYKeyValueBinding::selectorForBinding(const QString &)
{
    return {};
}

QString PYKeyValueBinding::affectedPropertyKeyForBinding(const QString &binding) const
{
    return infoForBinding(binding).value(PYAffectedPropertyKeyKey).toString();
}

QObject *PYKeyValueBinding::controllerForBinding(const QString &binding) const
{
    // The entry holds a QPointer, which turns null when the model is deleted. From then on reads
    // and writes take the unbound path instead of reaching a dead object.
    return infoForBinding(binding).value(PYObservedObjectKey).value<QPointer<QObject>>();
}

QString PYKeyValueBinding::keyPathForBinding(const QString &binding) const
{
    return infoForBinding(binding).value(PYObservedKeyPathKey).toString();
}

std::shared_ptr<PLValueTransformer> PYKeyValueBinding::valueTransformerForBinding(const QString &binding) const
{
    const QVariantMap options = infoForBinding(binding).value(PYBindingOptionsKey).toMap();
    // A transformer object in the options wins over a name, which is looked up only when no object
    // is given.
    if (auto transformer = options.value(PYValueTransformerBindingOption).value<std::shared_ptr<PLValueTransformer>>())
        return transformer;
    const QString name = options.value(PYValueTransformerNameBindingOption).toString();
    return name.isEmpty() ? nullptr : PLValueTransformer::valueTransformerForName(name);
}

QVariant PYKeyValueBinding::valueForBinding(const QString &binding) const
{
    if (QObject *controller = controllerForBinding(binding)) {
        const QVariant value = VLValueForKeyPath(controller, keyPathForBinding(binding));
        const auto transformer = valueTransformerForBinding(binding);
        return transformer ? transformer->transformedValue(value) : value;
    }
    return infoForBinding(binding).value(PYUnboundValueKey);
}

void PYKeyValueBinding::setValueForBinding(const QVariant &value, const QString &binding)
{
    QVariant stored = value;
    const auto transformer = valueTransformerForBinding(binding);
    if (transformer && transformer->allowsReverseTransformation())
        stored = transformer->reverseTransformedValue(value);
    if (QObject *controller = controllerForBinding(binding)) {
        VLSetValueForKeyPath(controller, stored, keyPathForBinding(binding));
    } else {
        setInfo({{PYUnboundValueKey, stored}}, binding);
        // No model announces this change, so the handler is run here; in the bound case the
        // observer does it.
        if (const PYBindingHandler handler = selectorForBinding(binding))
            handler();
    }
    const QString affected = affectedPropertyKeyForBinding(binding);
    // This interface does not derive from QObject, so the signal has to be sent through the
    // implementing object. The property is found by name at run time, and one that is unknown or
    // has no notify signal is skipped.
    auto *object = dynamic_cast<QObject *>(this);
    if (affected.isEmpty() || !object)
        return;
    const QMetaObject *meta = object->metaObject();
    const int index = meta->indexOfProperty(affected.toUtf8().constData());
    if (index >= 0 && meta->property(index).hasNotifySignal())
        meta->property(index).notifySignal().invoke(object, Qt::DirectConnection);
}
