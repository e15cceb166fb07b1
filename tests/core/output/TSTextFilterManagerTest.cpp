/*
 * Runs the filter manager against fixture folders of preset lists and against an INI settings file
 * inside a temporary home. The environment redirects the home once; after that the fixture empties
 * the filters section, clears the collected errors and installs its message handler before each
 * test body. Custom filters are stored through a manager or planted straight in the settings, and
 * a newly built manager shows what was really saved. Several tests count the logged errors
 * exactly, so one additional critical message makes them fail.
 */
#include "TSTextFilterManager.h"
#include "TSTextFilterGroup.h"

#include <QCoreApplication>
#include <QDir>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The macro must expand to a string literal, since QStringLiteral works on literals alone. The
// folders below are built from this constant and so must stay after it: objects in one source file
// are initialized in the order they are written.
const QString kTextFilterFixtures = QStringLiteral(TS_TEXT_FILTER_FIXTURES);
const QString kLibrary = kTextFilterFixtures + QStringLiteral("/library");
const QString kUser = kTextFilterFixtures + QStringLiteral("/user");
const QString kMalformed = kTextFilterFixtures + QStringLiteral("/malformed");
const QString kNotADictionary = kTextFilterFixtures + QStringLiteral("/notdictionary");
const QString kMissing = kTextFilterFixtures + QStringLiteral("/missing");

const QString kDatesUUID = QStringLiteral("11111111-1111-4111-8111-111111111111");
const QString kLibraryNumbersUUID = QStringLiteral("22222222-2222-4222-8222-222222222222");
const QString kCommentsUUID = QStringLiteral("44444444-4444-4444-8444-444444444444");
const QString kUserNumbersUUID = QStringLiteral("55555555-5555-4555-8555-555555555555");
const QString kExtraUUID = QStringLiteral("66666666-6666-4666-8666-666666666666");

// The whole test program runs with its home, settings and data folders in a
// temporary folder, set before any test can read the user defaults: the
// manager must never read or write the real user's files.
class TemporaryHomeEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        // GoogleTest runs no tests after a fatal failure in a global set-up, so without a
        // temporary folder nothing goes on to touch the real home.
        ASSERT_TRUE(m_home.isValid());
        const QByteArray path = m_home.path().toUtf8();
        qputenv("HOME", path);
        qputenv("XDG_CONFIG_HOME", path + "/config");
        qputenv("XDG_DATA_HOME", path + "/data");
        // Both names become part of the settings path and of the data folder, which
        // DefaultFoldersEndWithTheUsersDataFolder spells out; change them there too.
        QCoreApplication::setOrganizationName(QStringLiteral("TessellariumTests"));
        QCoreApplication::setApplicationName(QStringLiteral("CoreTests"));
    }

private:
    // The folder is deleted along with this object, so it must live as long as tests still use the
    // home.
    QTemporaryDir m_home;
};

// The variable exists so that the registration runs during static initialization, before main()
// starts the tests. GoogleTest takes ownership of the environment, so nothing here deletes it.
[[maybe_unused]] testing::Environment *const temporaryHome
    = testing::AddGlobalTestEnvironment(new TemporaryHomeEnvironment);

// A global, because a Qt message handler is a plain function pointer and cannot carry a list of
// its own.
QStringList loggedErrors;

// Keeps critical messages and drops the others without passing them on, so warnings and debug
// output do not disturb the error counts.
void collectErrors(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtCriticalMsg)
        loggedErrors.append(message);
}

// Opens the settings file afresh for each caller. In a call such as testDefaults()->setValue(...)
// the temporary object dies at the end of the statement, and its destructor writes the change out,
// so a manager built on the next line can read it. The environment must have set the names and
// paths first.
std::unique_ptr<QSettings> testDefaults()
{
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QCoreApplication::organizationName(),
                                       QCoreApplication::applicationName());
}

QStringList namesOf(const QList<TSTextFilterPtr> &filters)
{
    QStringList names;
    for (const TSTextFilterPtr &filter : filters)
        names.append(filter->name());
    return names;
}

// A null uuid leaves the key out altogether, which is how tests make an entry without a UUID; an
// empty but non-null string would be stored as a value.
QVariantMap filterEntry(const QString &uuid, const QString &name, const QString &pattern,
                        const QString &replaceTemplate)
{
    QVariantMap entry{{QStringLiteral("name"), name},
                      {QStringLiteral("regex"), pattern},
                      {QStringLiteral("replace"), replaceTemplate}};
    if (!uuid.isNull())
        entry.insert(QStringLiteral("uuid"), uuid);
    return entry;
}

} // namespace

class TSTextFilterManagerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Proves that the redirected home is in effect before the next line removes anything. A
        // failure here leaves SetUp and skips the test body.
        ASSERT_TRUE(testDefaults()->fileName().startsWith(QString::fromUtf8(qgetenv("HOME"))));
        testDefaults()->remove(TSTextFiltersDefaultSectionKey);
        loggedErrors.clear();
        m_previousHandler = qInstallMessageHandler(collectErrors);
    }

    void TearDown() override { qInstallMessageHandler(m_previousHandler); }

    // Goes around the manager, so a test can plant entries that are malformed or of the wrong
    // type.
    static void storeRawSettings(const QVariant &value)
    {
        testDefaults()->setValue(TSTextFiltersDefaultSectionKey, value);
    }

    // Stays null when SetUp stops at its assertion. TearDown runs even then, and installing a null
    // handler brings back Qt's default one.
    QtMessageHandler m_previousHandler = nullptr;
};

TEST_F(TSTextFilterManagerTest, NoPresetListsMeansNoPresetsAndNoLog)
{
    // A folder that does not exist is no error, unlike a list that exists but cannot be read or
    // parsed.
    TSTextFilterManager manager({kMissing, kTextFilterFixtures + QStringLiteral("/missing-too")});
    EXPECT_TRUE(manager.presetFilters().isEmpty());
    EXPECT_TRUE(manager.customFilters().isEmpty());
    EXPECT_TRUE(loggedErrors.isEmpty()) << qPrintable(loggedErrors.join(u'\n'));
}

TEST_F(TSTextFilterManagerTest, PresetsLoadInFolderOrderAndLaterNamesReplaceEarlierInPlace)
{
    TSTextFilterManager manager({kLibrary, kMissing, kUser});
    // "NUMBERS" of the user's list replaces the library's "Numbers" in its position.
    EXPECT_EQ(namesOf(manager.presetFilters()),
              (QStringList{QStringLiteral("Dates"), QStringLiteral("NUMBERS"), QStringLiteral("Comments"),
                           QStringLiteral("Extra")}));
    // The user's UUID at position 1 shows that the whole entry was replaced and that names match
    // regardless of case: "Numbers" gave way to "NUMBERS".
    EXPECT_EQ(manager.presetFilters().at(1)->uuidString(), kUserNumbersUUID);
    EXPECT_EQ(manager.presetFilters().at(1)->filter(QStringLiteral("a12"), nullptr), QStringLiteral("a#"));
    for (const TSTextFilterPtr &preset : manager.presetFilters())
        EXPECT_TRUE(preset->isPreset()) << qPrintable(preset->name());
    EXPECT_EQ(manager.presetFilters().first()->notes(), QStringLiteral("library dates"));
    // Qt compares a null and an empty string as equal, so this accepts either for missing notes.
    EXPECT_EQ(manager.presetFilters().at(3)->notes(), QString());

    // The entry without a UUID and the one that does not compile are logged and left out.
    ASSERT_EQ(loggedErrors.size(), 2) << qPrintable(loggedErrors.join(u'\n'));
    // The message shows the expression and the template between slashes, and "(null)" stands in
    // twice: for the missing UUID and for an error that does not exist, as x itself compiles.
    EXPECT_EQ(loggedErrors.at(0), QStringLiteral("Error loading filter [(null)] 'Without UUID' = /x/y/\n(null)"));
    EXPECT_TRUE(loggedErrors.at(1).startsWith(
        QStringLiteral("Error loading filter [33333333-3333-4333-8333-333333333333] 'Broken Pattern' = /a{3,1}//\n"
                       "Error Domain=UnicodeErrorDomain Code=66313 \"In {min,max}, max is less than min.\"")))
        << qPrintable(loggedErrors.at(1));
}

TEST_F(TSTextFilterManagerTest, UnparsableListsAreLoggedAndSkipped)
{
    // Each bad list is dropped whole, yet loading goes on: the user's two presets still arrive
    // from the last folder.
    TSTextFilterManager manager({kMalformed, kNotADictionary, kUser});
    EXPECT_EQ(namesOf(manager.presetFilters()), (QStringList{QStringLiteral("NUMBERS"), QStringLiteral("Extra")}));
    ASSERT_EQ(loggedErrors.size(), 2) << qPrintable(loggedErrors.join(u'\n'));
    EXPECT_TRUE(
        loggedErrors.at(0).startsWith(QStringLiteral("Error parsing plist '%1/TextFilters.plist': ").arg(kMalformed)));
    EXPECT_EQ(loggedErrors.at(1),
              QStringLiteral(
                  "Error parsing plist '%1/TextFilters.plist': The top level of the property list is not a dictionary")
                  .arg(kNotADictionary));
}

TEST_F(TSTextFilterManagerTest, UnreadableListIsLoggedAndSkipped)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // A folder where the list should be: it exists but cannot be read as a file.
    ASSERT_TRUE(QDir(folder.path()).mkdir(TSTextFilterPlistFileName));
    TSTextFilterManager manager({folder.path(), kUser});
    // Both presets come from the user's folder, which is read after the unreadable one.
    EXPECT_EQ(manager.presetFilters().size(), 2);
    ASSERT_EQ(loggedErrors.size(), 1);
    EXPECT_TRUE(
        loggedErrors.first().startsWith(QStringLiteral("Error reading '%1/TextFilters.plist': ").arg(folder.path())));
}

TEST_F(TSTextFilterManagerTest, ShippedPresetsLoadWithFixedUUIDs)
{
    // Loads the first default folder alone, so lists in the other default folders cannot affect
    // the result.
    TSTextFilterManager manager({TSTextFilterManager::defaultPresetFolders().first()});
    ASSERT_FALSE(manager.presetFilters().isEmpty());
    EXPECT_TRUE(loggedErrors.isEmpty()) << qPrintable(loggedErrors.join(u'\n'));
    QSet<QString> uuids;
    for (const TSTextFilterPtr &preset : manager.presetFilters()) {
        EXPECT_EQ(preset->uuidString(), preset->uuidString().toUpper());
        uuids.insert(preset->uuidString());
    }
    // The set merges duplicates, so equal sizes mean that no two presets share a UUID.
    EXPECT_EQ(uuids.size(), manager.presetFilters().size());
    // A UUID made up while loading would differ in a second manager; the same one twice shows that
    // it comes from the list.
    TSTextFilterManager reloaded({TSTextFilterManager::defaultPresetFolders().first()});
    EXPECT_EQ(reloaded.presetFilters().first()->uuidString(), manager.presetFilters().first()->uuidString());
}

TEST_F(TSTextFilterManagerTest, DefaultFoldersEndWithTheUsersDataFolder)
{
    const QStringList folders = TSTextFilterManager::defaultPresetFolders();
    ASSERT_EQ(folders.size(), 3);
    EXPECT_EQ(folders.last(),
              QString::fromUtf8(qgetenv("XDG_DATA_HOME")) + QStringLiteral("/TessellariumTests/CoreTests"));
}

TEST_F(TSTextFilterManagerTest, CustomFiltersRoundTripThroughTheUserDefaults)
{
    // With an empty folder list there are no presets, so just the custom filters from the settings
    // are in play.
    TSTextFilterManager manager({});
    // The entry has no UUID. In a preset list that gets an entry rejected, but a custom filter is
    // given a new one.
    auto custom = TSTextFilterManager::textFilterFromPlistRepresentation(
        filterEntry(QString(), QStringLiteral("Hex"), QStringLiteral("0x[0-9a-f]+"), QStringLiteral("HEX")), false);
    ASSERT_TRUE(custom);
    custom->setNotes(QStringLiteral("addresses"));
    // Adding also saves: the second manager finds the filter without any separate call to store
    // it.
    manager.addCustomFilter(custom);

    TSTextFilterManager reread({});
    ASSERT_EQ(reread.customFilters().size(), 1);
    const TSTextFilterPtr loaded = reread.customFilters().first();
    // Equality goes by UUID, so this shows that the UUID was stored; the expression and template
    // are covered by hasSignificantChangesComparedTo below.
    EXPECT_TRUE(loaded->isEqual(*custom));
    EXPECT_FALSE(loaded->isPreset());
    EXPECT_EQ(loaded->name(), QStringLiteral("Hex"));
    EXPECT_EQ(loaded->notes(), QStringLiteral("addresses"));
    EXPECT_FALSE(loaded->hasSignificantChangesComparedTo(*custom));
    EXPECT_EQ(loaded->filter(QStringLiteral("at 0xff00"), nullptr), QStringLiteral("at HEX"));
}

TEST_F(TSTextFilterManagerTest, StoredEntriesWithoutUUIDGetAFreshOneOnEveryRead)
{
    // One of the four entries is usable. The others fail on an expression whose maximum is below
    // its minimum, on a string in place of a dictionary, and on a number in place of the
    // expression.
    storeRawSettings(QVariantMap{
        {QStringLiteral("filters"),
         QVariantList{filterEntry(QString(), QStringLiteral("Loose"), QStringLiteral("a"), QStringLiteral("b")),
                      filterEntry(QStringLiteral("X"), QString(), QStringLiteral("a{3,1}"), QString()),
                      QStringLiteral("not a dictionary"),
                      QVariantMap{{QStringLiteral("regex"), 12}, {QStringLiteral("replace"), QString()}}}}});
    TSTextFilterManager first({});
    TSTextFilterManager second({});
    ASSERT_EQ(first.customFilters().size(), 1);
    ASSERT_EQ(second.customFilters().size(), 1);
    EXPECT_EQ(first.customFilters().first()->name(), QStringLiteral("Loose"));
    // Reading does not write the new UUID back to the settings; if it did, the second manager
    // would find the first one's UUID and the two would be equal.
    EXPECT_FALSE(first.customFilters().first()->isEqual(*second.customFilters().first()));
    // Three rejected entries in each of two managers make six messages.
    EXPECT_EQ(loggedErrors.size(), 6);
}

TEST_F(TSTextFilterManagerTest, SettingsThatAreNoDictionaryGiveNoCustomFilters)
{
    storeRawSettings(QStringLiteral("filters"));
    TSTextFilterManager manager({});
    EXPECT_TRUE(manager.customFilters().isEmpty());
}

TEST_F(TSTextFilterManagerTest, FilterWithUUIDs)
{
    TSTextFilterManager manager({kLibrary});
    const TSTextFilterPtr dates = manager.presetFilters().first();

    EXPECT_EQ(manager.filterWithUUIDs({}), nullptr);
    EXPECT_EQ(manager.filterWithUUIDs({QStringLiteral("unknown")}), nullptr);
    // Unknown UUIDs are skipped, and a single hit is returned as the very object in the preset
    // list, not wrapped in a group of one.
    EXPECT_EQ(manager.filterWithUUIDs({QStringLiteral("unknown"), kDatesUUID}), dates);

    auto group = std::dynamic_pointer_cast<TSTextFilterGroup>(manager.filterWithUUIDs({kCommentsUUID, kDatesUUID}));
    ASSERT_TRUE(group);
    // The group follows the order of the UUIDs asked for: Comments comes first here although the
    // library lists Dates before it.
    EXPECT_EQ(group->name(), QStringLiteral("Comments, Dates"));
    EXPECT_EQ(group->filterUUIDs(), (QStringList{kCommentsUUID, kDatesUUID}));

    // A custom filter with a preset's UUID wins over the preset.
    TSTextFilterPtr override = dates->copy();
    // A copy keeps both the UUID and the preset flag, so the flag has to be cleared for this to
    // count as a custom filter.
    override->setIsPreset(false);
    override->setName(QStringLiteral("My Dates"));
    manager.setCustomFilters({override});
    EXPECT_EQ(manager.filterWithUUIDs({kDatesUUID}), override);
    // The combined list does not merge by UUID: the overridden preset stays and the custom filter
    // is added at the end.
    EXPECT_EQ(manager.availableTextFilters().size(), manager.presetFilters().size() + 1);
    EXPECT_EQ(manager.availableTextFilters().last(), override);
}

TEST_F(TSTextFilterManagerTest, RemovingCustomFilters)
{
    TSTextFilterManager manager({});
    auto keep = TSTextFilterManager::textFilterFromPlistRepresentation(
        filterEntry(QString(), QStringLiteral("Keep"), QStringLiteral("k"), QString()), false);
    auto drop = TSTextFilterManager::textFilterFromPlistRepresentation(
        filterEntry(QString(), QStringLiteral("Drop"), QStringLiteral("d"), QString()), false);
    manager.addCustomFilter(keep);
    manager.addCustomFilter(drop);
    manager.addCustomFilter(drop->copy());

    // The list now holds Keep, Drop and a copy of Drop. Removal matches by UUID, which the copy
    // shares, so one call takes out both.
    manager.removeCustomFilter(drop);
    EXPECT_EQ(namesOf(manager.customFilters()), QStringList{QStringLiteral("Keep")});
    EXPECT_EQ(namesOf(TSTextFilterManager({}).customFilters()), QStringList{QStringLiteral("Keep")});

    // Removing nothing still writes the list back.
    testDefaults()->remove(TSTextFiltersDefaultSectionKey);
    manager.removeCustomFilter(nullptr);
    EXPECT_EQ(namesOf(TSTextFilterManager({}).customFilters()), QStringList{QStringLiteral("Keep")});
}

TEST_F(TSTextFilterManagerTest, UpdatingStoresACopyAndAnnouncesIt)
{
    TSTextFilterManager manager({});
    auto original = TSTextFilterManager::textFilterFromPlistRepresentation(
        filterEntry(QString(), QStringLiteral("Old"), QStringLiteral("o"), QString()), false);
    manager.addCustomFilter(original);

    TSTextFilterPtr announced;
    TSTextFilterPtr announcedOld;
    // Without a receiver object the lambda runs directly inside the emitting call, so both
    // variables are set by the time updateCustomFilter returns.
    QObject::connect(&manager, &TSTextFilterManager::textFilterCustomFilterDidChange,
                     [&](TSTextFilterPtr filter, TSTextFilterPtr oldFilter) {
                         announced = filter;
                         announcedOld = oldFilter;
                     });

    // A newly made filter has its own UUID and matches no custom filter, so the update is refused
    // and no signal is sent.
    EXPECT_FALSE(manager.updateCustomFilter(std::make_shared<TSTextFilter>(QStringLiteral("Stranger"))));
    EXPECT_EQ(announced, nullptr);

    // The copy keeps the UUID, by which the manager finds the entry to replace. The static cast
    // holds because the original was made from a regex entry.
    auto edited = std::static_pointer_cast<TSRegularExpressionTextFilter>(original->copy());
    edited->setName(QStringLiteral("New"));
    edited->setReplaceTemplate(QStringLiteral("0"));
    ASSERT_TRUE(manager.updateCustomFilter(edited));

    const TSTextFilterPtr stored = manager.customFilters().first();
    // The manager keeps an object of its own, so later edits to the caller's filter do not reach
    // the list unannounced.
    EXPECT_NE(stored, edited);
    EXPECT_TRUE(stored->isEqual(*edited));
    EXPECT_EQ(announced, stored);
    EXPECT_EQ(announcedOld, original);
    EXPECT_EQ(namesOf(TSTextFilterManager({}).customFilters()), QStringList{QStringLiteral("New")});
    // The pattern is still "o" and the template is now "0", so both letters of "foo" change and
    // the result is "f00".
    EXPECT_EQ(TSTextFilterManager({}).customFilters().first()->filter(QStringLiteral("foo"), nullptr),
              QStringLiteral("f00"));
}
