/*
 * Loads filters from preset files and from the user's settings into two lists in memory, and turns
 * stored UUIDs back into filters. Both sources share one dictionary shape and pass through
 * filtersFromList() and textFilterFromPlistRepresentation(), which drops bad entries one by one.
 * Adding, removing or updating a custom filter changes the list in memory first and then rewrites
 * the whole stored list. The plain setters change memory only, until
 * writeFilterSettingsToDefaults() is called.
 */
#include "TSTextFilterManager.h"

#include "TSPropertyListReader.h"
#include "TSRegularExpressionImprovedError.h"
#include "TSTextFilterGroup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QSettings>
#include <QStandardPaths>

#include <algorithm>
#include <memory>
#include <utility>

namespace {

const QString kLibraryPresetFolder = QStringLiteral(":/TSCore");
const QString kApplicationPresetFolder = QStringLiteral(":/");

const QString kLoadingFilterFailedMessage = QStringLiteral("Error loading filter [%1] '%2' = /%3/%4/\n%5");
const QString kReadingFailedMessage = QStringLiteral("Error reading '%1': %2");
const QString kParsingFailedMessage = QStringLiteral("Error parsing plist '%1': %2");
const QString kNotADictionaryMessage = QStringLiteral("The top level of the property list is not a dictionary");
const QString kNullDescription = QStringLiteral("(null)");

// The only access to the user defaults for the custom filters, so that the
// application's settings layer can take it over in one place.
std::unique_ptr<QSettings> userDefaults()
{
    // The INI format is used on every platform in place of the native store. The organization and
    // application names choose the file, so they must be set before the first access.
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QCoreApplication::organizationName(),
                                       QCoreApplication::applicationName());
}

QVariant storedFilterSettings()
{
    return userDefaults()->value(TSTextFiltersDefaultSectionKey);
}

void storeFilterSettings(const QVariantMap &settings)
{
    // The QSettings object lives only for this statement; its unsaved changes still reach storage
    // after it is destroyed, so sync() is not called.
    userDefaults()->setValue(TSTextFiltersDefaultSectionKey, settings);
}

void logError(const QString &message)
{
    // noquote() prints the message as it is; otherwise the backslashes and quotes of a regular
    // expression would be escaped in the log.
    qCritical().noquote() << message;
}

// A missing entry shows as "(null)", as an absent value does in the log.
QString describedOrNull(const QVariant &value)
{
    return value.isValid() ? value.toString() : kNullDescription;
}

QString describedOrNull(const PLError &error)
{
    if (error.isNull())
        return kNullDescription;
    return QStringLiteral("Error Domain=%1 Code=%2 \"%3\"")
        .arg(error.domain(), QString::number(error.code()), error.localizedDescription());
}

bool isString(const QVariant &value)
{
    // Checks the stored type instead of converting, because QVariant would also turn a number into
    // a string and let it pass as a pattern.
    return value.typeId() == QMetaType::QString;
}

QList<TSTextFilterPtr> filtersFromList(const QVariant &list, bool enforceUUID)
{
    QList<TSTextFilterPtr> filters;
    // A missing or differently typed value converts to an empty map or list, so settings that were
    // never written simply give no filters. An entry that is no dictionary becomes an empty map
    // and is then logged and left out.
    for (const QVariant &entry : list.toMap().value(TSTextFilterPlistFiltersKey).toList()) {
        if (TSTextFilterPtr filter = TSTextFilterManager::textFilterFromPlistRepresentation(entry.toMap(), enforceUUID))
            filters.append(std::move(filter));
    }
    return filters;
}

} // namespace

TSTextFilterManager *TSTextFilterManager::sharedTextFilterManager()
{
    // Never destroyed: it lives as long as the process, past the application object.
    static TSTextFilterManager *const manager = new TSTextFilterManager(defaultPresetFolders());
    return manager;
}

QStringList TSTextFilterManager::defaultPresetFolders()
{
    // The order sets precedence: reloadPresets() lets a later folder replace a preset of the same
    // name, so the user's data folder has the last word.
    return {kLibraryPresetFolder, kApplicationPresetFolder,
            QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)};
}

TSTextFilterManager::TSTextFilterManager(QStringList presetFolders, QObject *parent)
    : QObject(parent)
    , m_presetFolders(std::move(presetFolders))
{
    reloadTextFilters();
}

QList<TSTextFilterPtr> TSTextFilterManager::availableTextFilters() const
{
    return m_presetFilters + m_customFilters;
}

void TSTextFilterManager::reloadTextFilters()
{
    // Both lists are replaced, so custom filters set through setCustomFilters() but not yet
    // written are lost here.
    reloadPresets();
    takeFilterSettingsFromDefaults();
}

void TSTextFilterManager::reloadPresets()
{
    // QHash keeps no order, so the names are listed separately in the order they first appear. If
    // the first folder has "Comments" and "Dates" and the second has "comments", the result is the
    // second folder's "comments" followed by "Dates".
    QStringList nameOrder;
    QHash<QString, TSTextFilterPtr> filtersByName;
    for (const QString &folder : std::as_const(m_presetFolders)) {
        for (const TSTextFilterPtr &filter : readPresetList(folder)) {
            filter->setIsPreset(true);
            const QString key = filter->name().toLower();
            if (!filtersByName.contains(key))
                nameOrder.append(key);
            filtersByName.insert(key, filter);
        }
    }
    QList<TSTextFilterPtr> presets;
    presets.reserve(nameOrder.size());
    for (const QString &key : nameOrder)
        presets.append(filtersByName.value(key));
    m_presetFilters = presets;
}

QList<TSTextFilterPtr> TSTextFilterManager::readPresetList(const QString &folder) const
{
    const QString path = QDir(folder).filePath(TSTextFilterPlistFileName);
    QFile file(path);
    // A folder without a list is normal, so this case is not logged, unlike a file that exists but
    // cannot be opened.
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly)) {
        logError(kReadingFailedMessage.arg(path, file.errorString()));
        return {};
    }
    PLError error;
    const QVariant list = propertyListWithXMLData(file.readAll(), &error);
    if (!list.isValid()) {
        logError(kParsingFailedMessage.arg(path, error.localizedDescription()));
        return {};
    }
    // The data parsed, so there is no parser error to report; a fixed message stands in for it,
    // for example when the top level is an array.
    if (list.typeId() != QMetaType::QVariantMap) {
        logError(kParsingFailedMessage.arg(path, kNotADictionaryMessage));
        return {};
    }
    // Presets must bring their own UUID: a fresh one made at each load would never match the UUIDs
    // stored for a selection.
    return filtersFromList(list, true);
}

void TSTextFilterManager::takeFilterSettingsFromDefaults()
{
    // A custom entry without a UUID is accepted and gets a fresh one, which lasts only in memory
    // until the list is next written.
    m_customFilters = filtersFromList(storedFilterSettings(), false);
}

void TSTextFilterManager::writeFilterSettingsToDefaults() const
{
    QVariantList filters;
    filters.reserve(m_customFilters.size());
    for (const TSTextFilterPtr &filter : m_customFilters)
        filters.append(filter->plistRepresentation());
    // The list is wrapped in a dictionary under "filters", the same shape as a preset file, so
    // that filtersFromList() can read either.
    storeFilterSettings({{TSTextFilterPlistFiltersKey, filters}});
}

std::shared_ptr<TSRegularExpressionTextFilter>
TSTextFilterManager::textFilterFromPlistRepresentation(const QVariantMap &plist, bool enforceUUID)
{
    const QString uuid = plist.value(TSTextFilterPlistUUIDKey).toString();
    const QString name = plist.value(TSTextFilterPlistNameKey).toString();
    const QVariant pattern = plist.value(TSTextFilterPlistRegexKey);
    const QVariant replaceTemplate = plist.value(TSTextFilterPlistReplaceKey);

    PLError error;
    std::optional<TSRegularExpression> regex;
    if (isString(pattern) && isString(replaceTemplate))
        regex = regularExpressionWithPatternString(pattern.toString(), &error);
    // The expression stays empty both when a value is not a string and when the pattern does not
    // compile, so one test covers these cases and a missing required UUID.
    if (regex && (!enforceUUID || !uuid.isEmpty())) {
        auto filter = std::make_shared<TSRegularExpressionTextFilter>(*regex, replaceTemplate.toString(), name);
        if (!uuid.isEmpty())
            filter->setUuidString(uuid);
        // Without the key, the notes set at construction stay; reading the absent value would
        // replace them with a null string.
        if (plist.contains(TSTextFilterPlistNotesKey))
            filter->setNotes(plist.value(TSTextFilterPlistNotesKey).toString());
        return filter;
    }
    // All five values go into a single arg() call, because a pattern or template may itself
    // contain "%1", which chained calls would fill in. Only the compile step is handed error, so
    // it does not explain a wrong type or a missing UUID.
    logError(kLoadingFilterFailedMessage.arg(
        describedOrNull(plist.value(TSTextFilterPlistUUIDKey)), describedOrNull(plist.value(TSTextFilterPlistNameKey)),
        describedOrNull(pattern), describedOrNull(replaceTemplate), describedOrNull(error)));
    return nullptr;
}

TSTextFilterPtr TSTextFilterManager::filterWithUUIDs(const QStringList &uuids) const
{
    QHash<QString, TSTextFilterPtr> filtersByUUID;
    // The custom filters come after the presets, and insert() overwrites, which is how a custom
    // filter wins over a preset of the same UUID.
    for (const TSTextFilterPtr &filter : availableTextFilters())
        filtersByUUID.insert(filter->uuidString(), filter);

    QList<TSTextFilterPtr> found;
    for (const QString &uuid : uuids) {
        // An unknown UUID gives a null pointer and is skipped: B, X, A with X unknown gives B, A.
        // A UUID listed twice puts its filter in twice.
        if (TSTextFilterPtr filter = filtersByUUID.value(uuid))
            found.append(std::move(filter));
    }
    if (found.isEmpty())
        return nullptr;
    // This is the manager's own object, not a copy, so a setter called on it also changes the
    // filter in the manager's list.
    if (found.size() == 1)
        return found.first();
    return std::make_shared<TSTextFilterGroup>(found);
}

void TSTextFilterManager::addCustomFilter(const TSTextFilterPtr &filter)
{
    Q_ASSERT(filter);
    // The list keeps the caller's object itself; changes made to it later show in memory but are
    // not stored until the next write.
    m_customFilters.append(filter);
    writeFilterSettingsToDefaults();
}

void TSTextFilterManager::removeCustomFilter(const TSTextFilterPtr &filter)
{
    // The test is containsFilter() and not isEqual(), so a custom group that has the filter as a
    // member is removed too.
    if (filter)
        m_customFilters.removeIf([&](const TSTextFilterPtr &custom) { return custom->containsFilter(*filter); });
    writeFilterSettingsToDefaults();
}

bool TSTextFilterManager::updateCustomFilter(const TSTextFilterPtr &filter)
{
    Q_ASSERT(filter);
    const auto &customFilters = std::as_const(m_customFilters);
    const auto found
        = std::ranges::find_if(customFilters, [&](const TSTextFilterPtr &custom) { return custom->isEqual(*filter); });
    if (found == customFilters.end())
        return false;
    // The position is taken as a number because replace() may detach the list, after which the
    // iterator could no longer be used.
    const qsizetype index = found - customFilters.begin();
    // Holds the old filter past its replacement, so that the signal can still hand it out.
    const TSTextFilterPtr oldFilter = m_customFilters.at(index);
    // The copy has the same UUID but is a separate object, so the caller can go on editing its
    // filter without changing the list.
    const TSTextFilterPtr stored = filter->copy();
    m_customFilters.replace(index, stored);
    // Emitted after the list has changed but before it is stored: a directly connected slot sees
    // the new filter in customFilters(), while the user defaults still hold the old one.
    emit textFilterCustomFilterDidChange(stored, oldFilter);
    writeFilterSettingsToDefaults();
    return true;
}
