#pragma once

#include <QIcon>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

// A table of supported outside programs as it ships with the application
// (TSLTerminalApps, TSLTextEditorApps): a JSON object whose "apps" object is
// keyed by desktop file identifier, each entry with "Name", "Group",
// "DownloadPage" and "Integrations" (of which only the first is read). The
// table never changes once read. Any thread, but for the icons.
class TSLHelperAppTable
{
public:
    TSLHelperAppTable() = default;
    explicit TSLHelperAppTable(const QVariantMap &apps);
    // The "apps" of a JSON document; empty when the file is missing, does not
    // parse or has no such object.
    static TSLHelperAppTable fromJSONFile(const QString &path);
    // The table of that name among the application's resources.
    static TSLHelperAppTable fromResource(const QString &name);
    // Registers the resources of the helpers (the tables, the missing-app picture); once.
    static void registerResources();

    bool isEmpty() const { return m_apps.isEmpty(); }
    qsizetype count() const { return m_apps.size(); }
    // The identifiers in the table's own key order.
    QStringList bundleIDs() const { return m_apps.keys(); }
    QVariantMap dictForBundleID(const QString &bundleID) const;
    // The first element of the entry's "Integrations"; empty without one.
    QVariantMap integrationForBundleID(const QString &bundleID) const;

    // Where a program of the table runs from: the program of its desktop
    // entry in the XDG application folders, found on the search path; for the
    // built-in program, which may have no desktop entry (Debian's
    // x-terminal-emulator), its integration's "Command" found on the search
    // path. Nothing when neither is found.
    std::optional<QString> locateApplication(const QString &bundleID) const;
    // The desktop entry's theme icon (or icon file), drawn at 16 × 16 by the
    // lists; null when the program has no desktop entry or its entry names
    // no icon that exists. Main thread (icon themes are read there).
    QIcon iconForBundleID(const QString &bundleID) const;
    // The desktop entry's name in the user's language; empty without an entry.
    QString installedNameForBundleID(const QString &bundleID) const;

private:
    QVariantMap m_apps;
};
