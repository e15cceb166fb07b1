#pragma once

#include "TSRegularExpressionTextFilter.h"
#include "TSTextFilter.h"

#include <QObject>
#include <QStringList>

// The user-defaults key of the custom filters.
inline const QString TSTextFiltersDefaultSectionKey = QStringLiteral("TSTextFilterSettings");
// The file name of a preset filter list.
inline const QString TSTextFilterPlistFileName = QStringLiteral("TextFilters.plist");
// The name of the change that textFilterCustomFilterDidChange() announces.
inline const QString TSTextFilterCustomFilterDidChangeNotification
    = QStringLiteral("TSTextFilterCustomFilterDidChangeNotification");

// The one place that knows every text filter: the presets, read from the
// "TextFilters.plist" lists of the preset folders, and the user's custom
// filters, kept in the user defaults under "TSTextFilterSettings". The text
// scope turns stored filter UUIDs back into a filter through it; the
// text-filters window edits the custom filters through it.
//
// A list file is a dictionary whose "filters" array holds dictionaries in
// the form of TSRegularExpressionTextFilter::plistRepresentation(). Entries
// that do not compile (and preset entries without a UUID) are logged and
// left out; a list that cannot be read or parsed is logged and skipped.
//
// No lock guards the two lists: use one manager from one thread (the shared
// one from the main thread).
class TSTextFilterManager : public QObject
{
    Q_OBJECT

public:
    // The manager of the process, made on first use (exactly once, from any
    // thread) with defaultPresetFolders(); making it loads the filters.
    static TSTextFilterManager *sharedTextFilterManager();

    // The folders whose preset lists are read, in this order: TSCore's own
    // resources, the application's resources (the Qt resource root), and
    // the user's data folder of the application.
    static QStringList defaultPresetFolders();

    // Reads the presets of the folders, in order, and the custom filters.
    explicit TSTextFilterManager(QStringList presetFolders, QObject *parent = nullptr);

    const QList<TSTextFilterPtr> &presetFilters() const { return m_presetFilters; }
    void setPresetFilters(const QList<TSTextFilterPtr> &presetFilters) { m_presetFilters = presetFilters; }
    const QList<TSTextFilterPtr> &customFilters() const { return m_customFilters; }
    void setCustomFilters(const QList<TSTextFilterPtr> &customFilters) { m_customFilters = customFilters; }
    // The presets followed by the custom filters.
    QList<TSTextFilterPtr> availableTextFilters() const;

    void reloadTextFilters();
    // A preset whose name matches an earlier one, ignoring case, replaces it in its place.
    void reloadPresets();
    void takeFilterSettingsFromDefaults();
    void writeFilterSettingsToDefaults() const;

    // One filter from its dictionary form, or nothing (logged) when the
    // pattern does not compile, "regex" or "replace" is not a string, or
    // enforceUUID is set and "uuid" is empty. Without a "uuid" the filter
    // keeps a fresh one.
    static std::shared_ptr<TSRegularExpressionTextFilter> textFilterFromPlistRepresentation(const QVariantMap &plist,
                                                                                            bool enforceUUID);

    // Nothing when none of the UUIDs is known, the filter itself for one,
    // else a group in the order of the UUIDs. A custom filter wins over a
    // preset of the same UUID.
    TSTextFilterPtr filterWithUUIDs(const QStringList &uuids) const;

    // Each of these stores the whole custom list in the user defaults.
    void addCustomFilter(const TSTextFilterPtr &filter);
    // Removes every custom filter that contains the filter; a null filter removes nothing.
    void removeCustomFilter(const TSTextFilterPtr &filter);
    // Replaces the custom filter of the same UUID by a copy of the filter
    // and announces it; false, changing nothing, when there is none.
    bool updateCustomFilter(const TSTextFilterPtr &filter);

signals:
    // TSTextFilterCustomFilterDidChangeNotification: filter is the stored
    // copy, oldFilter the one it replaced. Emitted on the thread that called
    // updateCustomFilter().
    void textFilterCustomFilterDidChange(TSTextFilterPtr filter, TSTextFilterPtr oldFilter);

private:
    QList<TSTextFilterPtr> readPresetList(const QString &folder) const;

    QStringList m_presetFolders;
    QList<TSTextFilterPtr> m_presetFilters;
    QList<TSTextFilterPtr> m_customFilters;
};
