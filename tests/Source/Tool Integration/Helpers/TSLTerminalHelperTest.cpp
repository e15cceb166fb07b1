/*
 * Checks how the terminal helper chooses, lists and starts a terminal, given a table of known
 * applications, the stored settings and what is installed. The fixture writes stub programs and
 * desktop entries before a test and removes them afterwards, and it keeps the settings in a
 * temporary ini file. The tests change those settings, ask the helper and compare its answer. The
 * last one starts a stub terminal and reads back the working folder and arguments it logged.
 */
#include "TSLTerminalHelper.h"
#include "PLUserDefaults.h"
#include "ToolHelpersTestFixtures.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Installed: "org.test.Installed" (a desktop entry and its program) and the
// built-in one (a program on the path, no desktop entry). "org.test.Missing"
// has neither; "org.test.Stray" is installed but not in the table.
class TSLTerminalHelperTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Clearing comes first, because a stub left behind by an interrupted run would count as
        // installed, and clearing later would delete the ones written below.
        removeStubs();
        writeStubProgram(QStringLiteral("installed-terminal"), QStringLiteral("exit 0"));
        writeStubProgram(QStringLiteral("builtin-terminal"), QStringLiteral("exit 0"));
        writeStubProgram(QStringLiteral("stray-terminal"), QStringLiteral("exit 0"));
        writeDesktopEntry(QStringLiteral("org.test.Installed"), QStringLiteral("installed-terminal"));
        writeDesktopEntry(QStringLiteral("org.test.Stray"), QStringLiteral("stray-terminal"));
    }
    void TearDown() override { removeStubs(); }

    // Builds one table row. An empty command or argument list is left out altogether, so the row
    // looks like one that doesn't define the key instead of one holding an empty value.
    static QVariantMap entry(const QString &name, bool builtIn = false, const QString &command = QString(),
                             const QStringList &arguments = {})
    {
        QVariantMap integration;
        if (!command.isEmpty())
            integration.insert(QStringLiteral("Command"), command);
        if (!arguments.isEmpty())
            integration.insert(QStringLiteral("Arguments"), arguments);
        return helperTableEntry(name, QString(), integration, builtIn);
    }
    // With withBuiltIn false the "builtin" row stays in the table but loses its mark, which leaves
    // the helper with nothing to fall back on.
    static TSLHelperAppTable table(bool withBuiltIn = true)
    {
        return TSLHelperAppTable(QVariantMap{
            {QStringLiteral("builtin"),
             entry(QStringLiteral("Built-in Terminal"), withBuiltIn, QStringLiteral("builtin-terminal"))},
            {QStringLiteral("org.test.Installed"), entry(QStringLiteral("installed one"))},
            {QStringLiteral("org.test.Missing"), entry(QStringLiteral("Missing One"))},
            {QStringLiteral("dev.warp.Warp"), entry(QStringLiteral("Warp"))},
        });
    }

    // Must be declared before m_defaults, which takes its file path from it. Members are destroyed
    // in reverse order, so the folder also outlives the settings object.
    QTemporaryDir m_settingsFolder;
    PLUserDefaults m_defaults{m_settingsFolder.filePath(QStringLiteral("settings.ini"))};
};

} // namespace

TEST_F(TSLTerminalHelperTest, PreferenceWithAndWithoutTheCheck)
{
    // "unchecked" is the preference as the settings give it, and "checked" is what remains after
    // asking whether that application is in the table and installed. The older number matters when
    // no string is stored: 2 gives dev.warp.Warp, which has no desktop entry here, so the checked
    // answer is the built-in one. In the row with both settings the string wins over the 2.
    const struct
    {
        const char *stored; // "TerminalApp", nullptr when absent
        int previous; // "TSLTerminalApp", -1 when absent
        const char *unchecked;
        const char *checked;
    } rows[] = {
        {nullptr, -1, "builtin", "builtin"},
        {nullptr, 0, "builtin", "builtin"},
        {nullptr, 4, "builtin", "builtin"},
        {nullptr, 2, "dev.warp.Warp", "builtin"}, // in the table, not installed
        {nullptr, 3, "com.mitchellh.ghostty", "builtin"},
        {"org.test.Installed", 2, "org.test.Installed", "org.test.Installed"},
        {"org.test.Missing", -1, "org.test.Missing", "builtin"},
        {"org.test.Stray", -1, "org.test.Stray", "builtin"}, // installed, not in the table
    };
    // One helper serves all rows, so it has to read the settings again on each call. An answer
    // kept from an earlier row would fail the next one.
    const TSLTerminalHelper helper(table(), m_defaults);
    for (const auto &row : rows) {
        // Both keys are cleared for each row, since a value left from the row before could decide
        // this one.
        m_defaults.removeObjectForKey(TSLTerminalHelper::TerminalAppKey);
        m_defaults.removeObjectForKey(TSLTerminalHelper::PreviousTerminalAppKey);
        if (row.stored)
            m_defaults.setObject(QString::fromLatin1(row.stored), TSLTerminalHelper::TerminalAppKey);
        if (row.previous >= 0)
            m_defaults.setObject(row.previous, TSLTerminalHelper::PreviousTerminalAppKey);
        const QString context
            = QStringLiteral("%1/%2").arg(QLatin1String(row.stored ? row.stored : "-")).arg(row.previous);
        EXPECT_EQ(helper.preferredAppID_Analytics(), QLatin1String(row.unchecked)) << qPrintable(context);
        EXPECT_EQ(helper.preferredAppID(), QLatin1String(row.checked)) << qPrintable(context);
    }
}

TEST_F(TSLTerminalHelperTest, StoringAChoiceDropsTheOlderSetting)
{
    TSLTerminalHelper helper(table(), m_defaults);
    // The older value is written after the helper is built, so it is the setter that has to remove
    // it, not the constructor.
    m_defaults.setObject(2, TSLTerminalHelper::PreviousTerminalAppKey);
    helper.setPreferredAppID(QStringLiteral("org.test.Installed"));
    EXPECT_EQ(m_defaults.stringForKey(TSLTerminalHelper::TerminalAppKey), QStringLiteral("org.test.Installed"));
    EXPECT_FALSE(m_defaults.hasStoredValueForKey(TSLTerminalHelper::PreviousTerminalAppKey));
    EXPECT_EQ(helper.nameOfPreferredApp(), QStringLiteral("installed one"));
}

TEST_F(TSLTerminalHelperTest, WithoutABuiltInEntryOpeningNamesNotAvailable)
{
    const TSLTerminalHelper helper(table(false), m_defaults);
    // The stored terminal isn't installed and no row is marked built-in, so the preference comes
    // out empty. The helper doesn't pick "org.test.Installed" in its place, although that one is
    // available.
    m_defaults.setObject(QStringLiteral("org.test.Missing"), TSLTerminalHelper::TerminalAppKey);
    EXPECT_TRUE(helper.preferredAppID().isEmpty());
    // Shows that the handler ran at all, as the checks inside it would otherwise be skipped
    // unnoticed. The flag is read right after the call, so this failure has to be reported before
    // openFileURL returns.
    bool called = false;
    helper.openFileURL(QUrl::fromLocalFile(QDir::homePath()), [&](bool success, const PLError &error) {
        called = true;
        EXPECT_FALSE(success);
        EXPECT_EQ(error.domain(), PLError::CocoaDomain);
        EXPECT_EQ(error.code(), 1);
        // With no preferred terminal there is no name to show, so N/A takes its place in the
        // description and in the recovery suggestion.
        EXPECT_EQ(error.localizedDescription(), QStringLiteral("Cannot open folder in N/A."));
        EXPECT_EQ(error.userInfo().value(TSLTerminalHelper::RecoverySuggestionErrorKey).toString(),
                  QStringLiteral("Tessellarium cannot find N/A on your system. Select a different Terminal App in "
                                 "Settings, or download and install N/A."));
        EXPECT_EQ(error.userInfo().value(TSLTerminalHelper::RecoveryOptionsErrorKey).toStringList(),
                  (QStringList{QStringLiteral("OK"), QStringLiteral("Open Download Page")}));
    });
    EXPECT_TRUE(called);
}

TEST_F(TSLTerminalHelperTest, ListingSortsByNameAndTellsWhatIsMissing)
{
    const TSLTerminalHelper helper(table(), m_defaults);
    const QList<TSLHelperApp> apps = helper.supportedApps();
    QStringList names;
    for (const TSLHelperApp &app : apps)
        names.append(app.name());
    // The order ignores case: "installed one" comes before "Missing One", whereas comparing
    // character codes would put the lower-case i after both M and W. The indexes below rely on
    // this order.
    EXPECT_EQ(names,
              (QStringList{QStringLiteral("Built-in Terminal"), QStringLiteral("installed one"),
                           QStringLiteral("Missing One"), QStringLiteral("Warp")}));
    EXPECT_EQ(apps[1].state(), TSLHelperAppStateAvailable);
    EXPECT_EQ(apps[1].tooltip(), QStringLiteral("installed one"));
    EXPECT_EQ(apps[2].state(), TSLHelperAppStateAppNotInstalled);
    EXPECT_EQ(apps[2].tooltip(), QStringLiteral("Missing One is not installed"));
    EXPECT_EQ(apps[2].icon().cacheKey(), TSLHelperApp::iconForMissingApp().cacheKey());
    EXPECT_EQ(helper.supportedAppBundleIdentifiers().first(), QStringLiteral("builtin"));
}

// The folder reaches the terminal as its working folder and as one argument,
// whatever characters its name holds.
TEST_F(TSLTerminalHelperTest, StubTerminalReceivesTheFolderExactly)
{
    QTemporaryDir work;
    const QString log = work.filePath(QStringLiteral("terminal.log"));
    // The script logs its working folder, then one line for each argument, then "end". A folder
    // name split at a space would therefore show up as additional arg lines.
    writeStubProgram(
        QStringLiteral("logging-terminal"),
        QStringLiteral(
            "{ printf 'cwd=%s\\n' \"$PWD\"; for a in \"$@\"; do printf 'arg=%s\\n' \"$a\"; done; echo end; } > '%1'")
            .arg(log));
    writeDesktopEntry(QStringLiteral("org.test.Logging"), QStringLiteral("logging-terminal"));
    // The row has no Command, so the program to start comes from the desktop entry. One argument
    // holds the placeholder inside a longer text and the other consists of it alone.
    TSLTerminalHelper helper(TSLHelperAppTable(QVariantMap{{QStringLiteral("org.test.Logging"),
                                                            entry(QStringLiteral("Logging"), true, QString(),
                                                                  {QStringLiteral("--working-directory={folder}"),
                                                                   QStringLiteral("{folder}")})}}),
                             m_defaults);
    helper.setPreferredAppID(QStringLiteral("org.test.Logging"));
    // These names contain what a shell would split, unquote, expand or run, and one of them looks
    // like an option.
    for (const QString &name : {QStringLiteral("with spaces"), QStringLiteral("it's \"quoted\""),
                                QStringLiteral("$(touch pwned)"), QStringLiteral("-rf"), QStringLiteral("a;b`c`")}) {
        // Removed before each start, so that the log of the previous name can't be taken for this
        // one.
        QFile::remove(log);
        const QString folder = work.filePath(name);
        ASSERT_TRUE(QDir().mkpath(folder));
        bool success = false;
        helper.openFileURL(QUrl::fromLocalFile(folder), [&](bool ok, const PLError &) { success = ok; });
        ASSERT_TRUE(success) << qPrintable(name);
        // The working folder is compared by its canonical path and the arguments by the path as it
        // was passed in. The two differ when the temporary folder is reached through a symbolic
        // link.
        const QString canonical = QFileInfo(folder).canonicalFilePath();
        // Both paths are filled in by a single arg() call, so text in the first that looks like a
        // placeholder isn't replaced by the second.
        EXPECT_EQ(waitForStubLog(log),
                  QStringLiteral("cwd=%1\narg=--working-directory=%2\narg=%2\nend\n").arg(canonical, folder))
            << qPrintable(name);
    }
    // The command inside "$(touch pwned)" would leave this file if a shell ran it in the work
    // folder.
    EXPECT_FALSE(QFileInfo::exists(work.filePath(QStringLiteral("pwned"))));
}
