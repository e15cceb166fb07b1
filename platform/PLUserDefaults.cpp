#include "PLUserDefaults.h"

#include "PLArchivedColor.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QPointer>

PLUserDefaults &PLUserDefaults::standardUserDefaults()
{
    // The instance dies with the application object it belongs to; a later
    // application (tests make several) gets a new one.
    static QMutex mutex;
    static QPointer<PLUserDefaults> defaults;
    const QMutexLocker locker(&mutex);
    if (defaults)
        return *defaults;
    const QSettings located(QSettings::IniFormat, QSettings::UserScope, QCoreApplication::organizationName(),
                            QCoreApplication::applicationName());
    defaults = new PLUserDefaults(located.fileName());
    // A worker may be the first to read a setting; the object still has to
    // live on the main thread, where writes, the file watch and the signal belong.
    if (QCoreApplication *application = QCoreApplication::instance()) {
        defaults->moveToThread(application->thread());
        defaults->setParent(application);
    }
    return *defaults;
}

QString PLUserDefaults::suiteFilePath(const QString &suiteName)
{
    const QSettings located(QSettings::IniFormat, QSettings::UserScope, suiteName);
    return located.fileName();
}

// The stored value as text, so that a value this process wrote (typed) and
// the same value read back from the file (text) compare equal.
static QString storedText(const QVariant &value)
{
    const int type = value.metaType().id();
    if (type == QMetaType::QStringList || type == QMetaType::QVariantList)
        return QStringLiteral("@List:") + value.toStringList().join(QChar(0x1f));
    return value.toString();
}

PLUserDefaults::PLUserDefaults(const QString &filePath, QObject *parent)
    : QObject(parent)
    , m_settings(new QSettings(filePath, QSettings::IniFormat, this))
{
    m_writer.setMaxThreadCount(1);
    for (const QString &key : m_settings->allKeys())
        m_storedTexts.insert(key, storedText(m_settings->value(key)));
    watchFile();
}

PLUserDefaults::~PLUserDefaults()
{
    releaseWrites();
    m_writer.waitForDone();
}

// QSettings replaces the file on every write, so the folder is watched too and
// the file is watched again each time it reappears.
void PLUserDefaults::watchFile()
{
    // Without an application there is no event loop to hear the file on.
    if (!QCoreApplication::instance())
        return;
    const QFileInfo file(m_settings->fileName());
    QDir().mkpath(file.absolutePath());
    m_watcher = new QFileSystemWatcher(this);
    m_watcher->addPath(file.absolutePath());
    if (file.exists())
        m_watcher->addPath(file.absoluteFilePath());
    connect(m_watcher, &QFileSystemWatcher::fileChanged, this, &PLUserDefaults::fileDidChange);
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, &PLUserDefaults::fileDidChange);
}

void PLUserDefaults::fileDidChange()
{
    const QString path = QFileInfo(m_settings->fileName()).absoluteFilePath();
    if (QFileInfo::exists(path) && !m_watcher->files().contains(path))
        m_watcher->addPath(path);
    synchronize();
}

QString PLUserDefaults::filePath() const
{
    return m_settings->fileName();
}

void PLUserDefaults::registerDefaults(const QVariantMap &defaults)
{
    QStringList changed;
    for (auto it = defaults.cbegin(); it != defaults.cend(); ++it) {
        const QVariant before = objectForKey(it.key());
        {
            const QMutexLocker locker(&m_mutex);
            m_registeredDefaults.insert(it.key(), it.value());
        }
        if (objectForKey(it.key()) != before)
            changed.append(it.key());
    }
    for (const QString &key : changed)
        emit valueChanged(key);
}

QVariantMap PLUserDefaults::registeredDefaults() const
{
    const QMutexLocker locker(&m_mutex);
    return m_registeredDefaults;
}

QVariant PLUserDefaults::objectForKey(const QString &key) const
{
    const QMutexLocker locker(&m_mutex);
    const QVariant stored = storedValue(key);
    return stored.isValid() ? stored : m_registeredDefaults.value(key);
}

QVariant PLUserDefaults::storedValue(const QString &key) const
{
    if (m_heldChanges) {
        const auto held = m_heldChanges->constFind(key);
        if (held != m_heldChanges->constEnd())
            return *held;
    }
    const auto released = m_changesBeingWritten.constFind(key);
    if (released != m_changesBeingWritten.constEnd())
        return released->second;
    return m_settings->value(key);
}

void PLUserDefaults::rememberStoredValue(const QString &key)
{
    if (m_settings->contains(key))
        m_storedTexts.insert(key, storedText(m_settings->value(key)));
    else
        m_storedTexts.remove(key);
}

// A write while released changes are still on their way to the writer goes
// after them, as a release of its own: given to QSettings at once, it would be
// overwritten by the older value. True when it holds writes for that.
static bool holdBehindReleasedChanges(std::optional<QHash<QString, QVariant>> &held,
                                      const QHash<QString, std::pair<quint64, QVariant>> &beingWritten)
{
    if (held || beingWritten.isEmpty())
        return false;
    held.emplace();
    return true;
}

void PLUserDefaults::setObject(const QVariant &value, const QString &key)
{
    if (!value.isValid()) {
        removeObjectForKey(key);
        return;
    }
    bool behindReleasedChanges = false;
    {
        const QMutexLocker locker(&m_mutex);
        behindReleasedChanges = holdBehindReleasedChanges(m_heldChanges, m_changesBeingWritten);
        if (m_heldChanges) {
            m_heldChanges->insert(key, value);
        } else {
            m_settings->setValue(key, value);
            rememberStoredValue(key);
        }
    }
    if (behindReleasedChanges)
        releaseWrites();
    emit valueChanged(key);
}

void PLUserDefaults::removeObjectForKey(const QString &key)
{
    bool behindReleasedChanges = false;
    {
        const QMutexLocker locker(&m_mutex);
        if (!storedValue(key).isValid())
            return;
        behindReleasedChanges = holdBehindReleasedChanges(m_heldChanges, m_changesBeingWritten);
        if (m_heldChanges) {
            m_heldChanges->insert(key, QVariant());
        } else {
            m_settings->remove(key);
            rememberStoredValue(key);
        }
    }
    if (behindReleasedChanges)
        releaseWrites();
    emit valueChanged(key);
}

bool PLUserDefaults::hasStoredValueForKey(const QString &key) const
{
    const QMutexLocker locker(&m_mutex);
    return storedValue(key).isValid();
}

qint64 PLUserDefaults::integerForKey(const QString &key) const
{
    return objectForKey(key).toLongLong();
}

bool PLUserDefaults::boolForKey(const QString &key) const
{
    return objectForKey(key).toBool();
}

double PLUserDefaults::doubleForKey(const QString &key) const
{
    return objectForKey(key).toDouble();
}

QString PLUserDefaults::stringForKey(const QString &key) const
{
    return objectForKey(key).toString();
}

QStringList PLUserDefaults::stringArrayForKey(const QString &key) const
{
    return objectForKey(key).toStringList();
}

std::optional<QColor> PLUserDefaults::colorForKey(const QString &key) const
{
    return PLColorFromArchivedText(objectForKey(key));
}

void PLUserDefaults::setColor(const QColor &color, const QString &key)
{
    setObject(PLArchivedColorText(color), key);
}

void PLUserDefaults::synchronize()
{
    QStringList changed;
    {
        const QMutexLocker locker(&m_mutex);
        m_settings->sync();
        QHash<QString, QString> texts;
        for (const QString &key : m_settings->allKeys())
            texts.insert(key, storedText(m_settings->value(key)));
        for (auto it = texts.cbegin(); it != texts.cend(); ++it) {
            if (m_storedTexts.value(it.key(), QString()) != it.value() || !m_storedTexts.contains(it.key()))
                changed.append(it.key());
        }
        for (auto it = m_storedTexts.cbegin(); it != m_storedTexts.cend(); ++it) {
            if (!texts.contains(it.key()))
                changed.append(it.key());
        }
        m_storedTexts = std::move(texts);
    }
    for (const QString &key : changed)
        emit valueChanged(key);
}

void PLUserDefaults::holdWrites()
{
    const QMutexLocker locker(&m_mutex);
    if (!m_heldChanges)
        m_heldChanges.emplace();
}

void PLUserDefaults::releaseWrites()
{
    const QMutexLocker locker(&m_mutex);
    if (!m_heldChanges)
        return;
    const QHash<QString, QVariant> changes = std::move(*m_heldChanges);
    m_heldChanges.reset();
    const quint64 release = ++m_releases;
    for (auto change = changes.cbegin(); change != changes.cend(); ++change) {
        m_changesBeingWritten.insert(change.key(), {release, change.value()});
        // As the file will hold it, so that its change on disk is not taken for another process's.
        if (change.value().isValid())
            m_storedTexts.insert(change.key(), storedText(change.value()));
        else
            m_storedTexts.remove(change.key());
    }
    // Writing the file waits for the disk (twice), which the main thread
    // does not; the QSettings of one file in one process share their values.
    m_writer.start([this, changes, release, path = m_settings->fileName()] {
        QSettings file(path, QSettings::IniFormat);
        for (auto change = changes.cbegin(); change != changes.cend(); ++change) {
            if (change.value().isValid())
                file.setValue(change.key(), change.value());
            else
                file.remove(change.key());
        }
        {
            const QMutexLocker written(&m_mutex);
            m_changesBeingWritten.removeIf([release](const auto &entry) { return entry.value().first == release; });
        }
        file.sync();
    });
}
