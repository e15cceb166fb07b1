#pragma once

#include <QObject>
#include <QSettings>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <memory>

// The user's settings: values stored in an INI file through QSettings, read
// over a table of registered defaults that is never written to disk. A read
// answers the stored value, else the registered one, else an invalid QVariant.
// Every write, and every registration that changes what a key reads, emits
// valueChanged(key), on which bindings and observers rely. INI keeps no types:
// a value read back after a restart may come as text, so readers convert with
// the typed getters. Main thread only.
class PLUserDefaults : public QObject
{
    Q_OBJECT

public:
    // The application's own settings, in the INI file that QSettings assigns
    // to the application's organisation and name under the user's XDG config
    // folder. The application names itself before the first call.
    static PLUserDefaults &standardUserDefaults();

    explicit PLUserDefaults(const QString &filePath, QObject *parent = nullptr);
    ~PLUserDefaults() override;

    QString filePath() const;

    // Adds to the registration table (a later registration of a key replaces
    // the earlier one).
    void registerDefaults(const QVariantMap &defaults);

    QVariant objectForKey(const QString &key) const;
    void setObject(const QVariant &value, const QString &key);
    void removeObjectForKey(const QString &key);

    // Converted reads; 0, false, 0.0 or the empty text when the key has no value.
    qint64 integerForKey(const QString &key) const;
    bool boolForKey(const QString &key) const;
    double doubleForKey(const QString &key) const;
    QString stringForKey(const QString &key) const;

    // Writes pending changes to the file.
    void synchronize();

signals:
    void valueChanged(const QString &key);

private:
    std::unique_ptr<QSettings> m_settings;
    QVariantMap m_registeredDefaults;
};
