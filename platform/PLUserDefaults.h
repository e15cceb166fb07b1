#pragma once

#include <QColor>
#include <QHash>
#include <QMutex>
#include <QObject>
#include <QSettings>
#include <QString>
#include <QThreadPool>
#include <QVariant>
#include <QVariantMap>

#include <optional>

class QFileSystemWatcher;

// The user's settings: values stored in an INI file through QSettings, read
// over a table of registered defaults that is never written to disk. A read
// answers the stored value, else the registered one, else an invalid QVariant.
// Every write, every registration that changes what a key reads, and every
// change that another process writes to the same file emits valueChanged(key),
// on which bindings and observers rely. INI keeps no types: a value read back
// after a restart may come as text, so readers convert with the typed getters
// (or read through PLUserDefaultsKey). Reads may come from any thread; writes,
// registration and the signal belong to the thread that owns the object (the
// main thread for the shared instances).
class PLUserDefaults : public QObject
{
    Q_OBJECT

public:
    // The application's own settings, in the INI file that QSettings assigns
    // to the application's organisation and name under the user's XDG config
    // folder. The application names itself before the first call.
    static PLUserDefaults &standardUserDefaults();

    // The file of a suite shared by several programs (the application group
    // shared with tsdiff): "<suiteName>.ini" directly in the user's XDG config
    // folder ($XDG_CONFIG_HOME, else ~/.config), so a program that reads it
    // with plain QSettings finds the same file.
    static QString suiteFilePath(const QString &suiteName);

    explicit PLUserDefaults(const QString &filePath, QObject *parent = nullptr);
    ~PLUserDefaults() override;

    QString filePath() const;

    // Adds to the registration table (a later registration of a key replaces
    // the earlier one).
    void registerDefaults(const QVariantMap &defaults);
    // The whole registration table, as registered.
    QVariantMap registeredDefaults() const;

    QVariant objectForKey(const QString &key) const;
    void setObject(const QVariant &value, const QString &key);
    void removeObjectForKey(const QString &key);
    // Whether the file holds a value of the key (a registered default does not count).
    bool hasStoredValueForKey(const QString &key) const;

    // Converted reads; 0, false, 0.0 or the empty text when the key has no value.
    qint64 integerForKey(const QString &key) const;
    bool boolForKey(const QString &key) const;
    double doubleForKey(const QString &key) const;
    QString stringForKey(const QString &key) const;
    QStringList stringArrayForKey(const QString &key) const;

    // Colours travel in their stored text form (PLArchivedColor); none when the
    // key has no value or its value is not such a text.
    std::optional<QColor> colorForKey(const QString &key) const;
    void setColor(const QColor &color, const QString &key);

    // Writes pending changes to the file and takes in what other processes wrote.
    void synchronize();
    // From holdWrites to releaseWrites, changes stay in this object (its reads
    // see them) and reach the file together after the release, written by a
    // thread of their own: the start and each hand-over hold them so that
    // their window does not wait on the disk. The object's end writes what is
    // still held and waits until the file has it.
    void holdWrites();
    void releaseWrites();

signals:
    void valueChanged(const QString &key);

private:
    void watchFile();
    void fileDidChange();
    void rememberStoredValue(const QString &key);
    // The value the file holds, or will once held changes are written; invalid when none. Under m_mutex.
    QVariant storedValue(const QString &key) const;

    mutable QMutex m_mutex;
    QSettings *m_settings; // a child, so that it moves with this object to the main thread
    QVariantMap m_registeredDefaults;
    // The stored values as text, to tell which keys another process changed.
    QHash<QString, QString> m_storedTexts;
    QFileSystemWatcher *m_watcher = nullptr;
    // While writes are held: the changes not yet given to QSettings, an
    // invalid value for a removal. Any QSettings of the same file would write
    // what was given to it, so nothing is until the release.
    std::optional<QHash<QString, QVariant>> m_heldChanges;
    // Released changes until the writer has given them to its QSettings (whose
    // values every QSettings of the file reads from then on), by the number of
    // the release that made them.
    QHash<QString, std::pair<quint64, QVariant>> m_changesBeingWritten;
    quint64 m_releases = 0;
    // One thread, so that the releases reach the file in their order.
    QThreadPool m_writer;
};
