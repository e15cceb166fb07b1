/*
 * Compares a changed setting with the value last seen and forwards real differences to the static
 * setters of TSFileSystemItemRep. Construction takes the first values and connects, and later
 * notifications refresh them. Destruction disconnects.
 */
#include "TSFileSystemItemRepPrefsWatcher.h"

#include "PLUserDefaults.h"
#include "TSFileSystemItemRep.h"

TSFileSystemItemRepPrefsWatcher &TSFileSystemItemRepPrefsWatcher::sharedWatcher()
{
    static TSFileSystemItemRepPrefsWatcher watcher(PLUserDefaults::standardUserDefaults());
    return watcher;
}

TSFileSystemItemRepPrefsWatcher::TSFileSystemItemRepPrefsWatcher(PLUserDefaults &defaults)
    : m_defaults(defaults)
{
    installKVO();
}

TSFileSystemItemRepPrefsWatcher::~TSFileSystemItemRepPrefsWatcher()
{
    removeKVO();
}

void TSFileSystemItemRepPrefsWatcher::installKVO()
{
    if (m_connection)
        return;
    // Read before connecting, so the first notification has values to compare with.
    m_scanHiddenFiles = m_defaults.boolForKey(TSFileSystemItemRepScanHiddenFilesKey);
    m_ignoredNames = m_defaults.objectForKey(TSFileSystemItemRepScanIgnoredFileNamesKey);
    // The lambda captures this without a context object, so Qt won't drop the connection when the
    // watcher dies; the destructor has to.
    m_connection = QObject::connect(&m_defaults, &PLUserDefaults::valueChanged,
                                    [this](const QString &key) { defaultsDidChange(key); });
}

void TSFileSystemItemRepPrefsWatcher::removeKVO()
{
    QObject::disconnect(m_connection);
    m_connection = {};
}

void TSFileSystemItemRepPrefsWatcher::defaultsDidChange(const QString &key)
{
    if (key == TSFileSystemItemRepScanIgnoredFileNamesKey) {
        const QVariant ignoredNames = m_defaults.objectForKey(key);
        // An invalid value is stored but not forwarded, so going from a list to no value and back
        // to the same list forwards it on the return.
        const bool changed = ignoredNames.isValid() && ignoredNames != m_ignoredNames;
        m_ignoredNames = ignoredNames;
        if (changed)
            TSFileSystemItemRep::setIgnoredNames(ignoredNames.toStringList());
    } else if (key == TSFileSystemItemRepScanHiddenFilesKey) {
        const bool scanHiddenFiles = m_defaults.boolForKey(key);
        if (scanHiddenFiles == m_scanHiddenFiles)
            return;
        m_scanHiddenFiles = scanHiddenFiles;
        TSFileSystemItemRep::setScanHiddenFiles(scanHiddenFiles);
    }
}
