#pragma once

#include <QMetaObject>
#include <QString>
#include <QVariant>

class PLUserDefaults;

// Passes changes of the user's hidden-file and ignored-name settings on to
// the class-wide scan settings of TSFileSystemItemRep, from its start until
// it is removed. Values present when it starts are not applied: the item
// representation reads them itself on first use. Items already listed keep
// their contents until they are listed again. Main thread, like the settings
// it watches.
class TSFileSystemItemRepPrefsWatcher
{
public:
    // The one watcher of the application's settings, made (and started) on first use.
    static TSFileSystemItemRepPrefsWatcher &sharedWatcher();

    // Watches the given settings, which must outlive it.
    explicit TSFileSystemItemRepPrefsWatcher(PLUserDefaults &defaults);
    ~TSFileSystemItemRepPrefsWatcher();
    TSFileSystemItemRepPrefsWatcher(const TSFileSystemItemRepPrefsWatcher &) = delete;
    TSFileSystemItemRepPrefsWatcher &operator=(const TSFileSystemItemRepPrefsWatcher &) = delete;

    void installKVO();
    void removeKVO();

private:
    void defaultsDidChange(const QString &key);

    PLUserDefaults &m_defaults;
    QMetaObject::Connection m_connection;
    // The values last seen, standing for the old values of a change.
    bool m_scanHiddenFiles = false;
    QVariant m_ignoredNames;
};
