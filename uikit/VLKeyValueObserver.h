#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <functional>

// How a binding reaches its model: a value of an object by key path, read,
// written and observed. A PLUserDefaults object answers its keys, written
// either alone or after "values." as a user-defaults controller's key paths
// are; any other object answers the names of its Qt properties and is
// observed through their notify signals. Main thread only.
QVariant VLValueForKeyPath(const QObject *object, const QString &keyPath);
void VLSetValueForKeyPath(QObject *object, const QVariant &value, const QString &keyPath);

// Calls its handler whenever the value at the key path changes, until it is
// destroyed or the observed object goes away.
class VLKeyValueObserver : public QObject
{
    Q_OBJECT

public:
    // Throws std::invalid_argument when the object has no such key path to
    // observe (a property without a notify signal, for instance).
    VLKeyValueObserver(QObject *object, const QString &keyPath, std::function<void()> handler);

    QObject *observedObject() const { return m_object; }

private slots:
    void observedValueDidChange();
    void userDefaultsValueDidChange(const QString &key);

private:
    QPointer<QObject> m_object;
    QString m_key;
    std::function<void()> m_handler;
};
