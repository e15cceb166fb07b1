/*
 * Exercises the helpers that register tsdiff as the external diff tool in the diff.xml of
 * JetBrains products and Android Studio, against a temporary home instead of the user's own. The
 * fixture lays out product folders and feeds them fixture files; the tests then call the helper's
 * configure, disable and check methods and compare the resulting bytes, or canonical XML where
 * layout should not count. The later part is table driven: user files with differing line endings,
 * byte order marks and option formats are each combined with sequences of installs, removals and
 * hand edits. Those cases track the bytes the user should end up with while the steps run, and
 * compare them with the file at the end.
 */
#include "TSLIntegrationHelperJetBrains.h"
#include "TSIntegrationTestHome.h"
#include "TSLIntegrationHelperAndroidStudio.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// The macro has to expand to a string literal, since QStringLiteral accepts nothing else; it names
// the folder that read() takes the fixture files from.
const QString kJetBrainsFixtures = QStringLiteral(TS_JETBRAINS_FIXTURES);

// Gives 0 when stat fails, so a missing file does not compare equal to an inode taken earlier from
// an existing one. stat follows symbolic links, so the number is that of the file behind a link.
ino_t jetBrainsTestInode(const QString &file)
{
    struct stat status
    {
    };
    return stat(QFile::encodeName(file).constData(), &status) == 0 ? status.st_ino : 0;
}

// A home with JetBrains products under $XDG_CONFIG_HOME/JetBrains.
class IntegrationJetBrainsTest : public testing::Test
{
protected:
    // The folder need not exist: this only builds the path, which lets a test name a product
    // before or without creating it.
    QString product(const QString &name) const { return m_home.path(".config/JetBrains/" + name); }
    QString diffXML(const QString &name) const { return product(name) + "/options/diff.xml"; }
    // Without a fixture only the options folder is made, which is the state of a product that has
    // no diff.xml yet. A diff.xml left from an earlier call is not removed in that case, so a test
    // that reuses a product name has to delete or overwrite the file itself.
    void makeProduct(const QString &name, const QString &fixture = {})
    {
        // mkpath also creates the missing parents and succeeds on a folder that is already there,
        // so the call can be repeated for the same product within one test.
        QDir().mkpath(product(name) + "/options");
        if (!fixture.isEmpty())
            m_home.write(diffXML(name), TSIntegrationTestHome::read(kJetBrainsFixtures + "/" + fixture));
    }

    // Both sides canonical and without the blanks between elements.
    QString canonical(const QString &file) const
    {
        // Canonical XML settles attribute order, quoting and the form of empty elements, so two
        // documents that differ only in these compare equal. An xmllint that cannot parse the file
        // shows up as a nonzero exit code.
        const TSIntegrationTestHome::Run run = m_home.run("xmllint", {"--noblanks", "--c14n", file});
        // EXPECT and not ASSERT: the ASSERT macros return without a value, which does not compile
        // in a method that returns a QString.
        EXPECT_EQ(run.exitCode, 0) << qPrintable(run.errorOutput);
        return run.output;
    }
    // The fixtures cannot know the temporary home, so they hold @LINK@ where the path of the
    // tsdiff link belongs. The text is filled in, written to a scratch file in the home and
    // canonicalised like the file it is compared with. Each call overwrites the scratch file, so
    // use the returned string and not the file.
    QString expected(const QString &fixture) const
    {
        const QString file = m_home.path("expected.xml");
        QByteArray text = TSIntegrationTestHome::read(kJetBrainsFixtures + "/" + fixture);
        m_home.write(file, text.replace("@LINK@", QFile::encodeName(m_home.path(".local/bin/tsdiff"))));
        return canonical(file);
    }

    // Declared before the helper, so it is constructed first and destroyed last: the home exists
    // for the whole life of the helper that works in it.
    TSIntegrationTestHome m_home;
    TSLIntegrationHelperJetBrains m_helper;
};

// Having no products counts as success for configuring and disabling, but not as being configured:
// the check must not answer yes merely because no product contradicts it.
TEST_F(IntegrationJetBrainsTest, WithoutProductsNothingIsDoneAndNothingIsConfigured)
{
    PLError error;
    EXPECT_TRUE(m_helper.allDiffConfigFileURLs().isEmpty());
    EXPECT_FALSE(m_helper.isConfiguredForInstalledProducts());
    EXPECT_TRUE(m_helper.configureForAllProducts(&error));
    EXPECT_TRUE(m_helper.disableForAllProducts(&error));
}

// An options folder is needed but is not enough. WithoutOptions lacks one, while consentOptions
// and .hidden have one and are left out all the same. The two remaining products are listed
// although neither has a diff.xml yet, and the comparison also fixes their order.
TEST_F(IntegrationJetBrainsTest, ProductsAreTheEntriesWithAnOptionsFolder)
{
    makeProduct("IntelliJIdea2024.1");
    makeProduct("PyCharm2023.3");
    makeProduct("consentOptions");
    makeProduct(".hidden");
    QDir().mkpath(product("WithoutOptions"));
    EXPECT_EQ(m_helper.allDiffConfigFileURLs(), QStringList({diffXML("IntelliJIdea2024.1"), diffXML("PyCharm2023.3")}));
}

// Configuring gives the expected document; a second run writes nothing.
TEST_F(IntegrationJetBrainsTest, ConfiguringWritesTheExpectedDocumentOnce)
{
    // One starting file and the document that configuring must turn it into; both name files in
    // the fixture folder.
    struct Row
    {
        const char *input; // empty: no diff.xml yet
        const char *expected;
    };
    // The three starts are no file at all, a file in the newer format and a user's file in the
    // older format. The first relies on makeProduct leaving diff.xml out when the fixture name is
    // empty.
    for (const Row &row : {Row{"", "created.expected"}, Row{"newer.xml", "newer.expected"},
                           Row{"older-user.xml", "older-user.expected"}}) {
        SCOPED_TRACE(row.expected);
        makeProduct("IntelliJIdea2024.1", QString::fromLatin1(row.input));
        PLError error;
        ASSERT_TRUE(m_helper.configureWithFileURL(diffXML("IntelliJIdea2024.1"), &error))
            << qPrintable(error.localizedDescription());
        EXPECT_EQ(canonical(diffXML("IntelliJIdea2024.1")), expected(QString::fromLatin1(row.expected)));
        EXPECT_TRUE(m_helper.isConfiguredForInstalledProducts());

        const QByteArray written = TSIntegrationTestHome::read(diffXML("IntelliJIdea2024.1"));
        // An atomic replacement would bring a new inode.
        const ino_t inode = jetBrainsTestInode(diffXML("IntelliJIdea2024.1"));
        // The second run has to succeed although there is nothing left to change. Equal bytes show
        // that the content stayed, and an equal inode that the file was not swapped for an
        // identical copy.
        ASSERT_TRUE(m_helper.configureWithFileURL(diffXML("IntelliJIdea2024.1"), &error));
        EXPECT_EQ(TSIntegrationTestHome::read(diffXML("IntelliJIdea2024.1")), written);
        EXPECT_EQ(jetBrainsTestInode(diffXML("IntelliJIdea2024.1")), inode);
        // The product folder is shared by the rows, so each turn leaves it without a diff.xml for
        // the next.
        QFile::remove(diffXML("IntelliJIdea2024.1"));
    }
}

// Looks at the raw bytes and not at canonical XML. An attribute value with four blanks in a row
// and a comment are both easily lost when a document is parsed and written again.
TEST_F(IntegrationJetBrainsTest, ValuesWithRunsOfBlanksSurviveRewriting)
{
    makeProduct("IntelliJIdea2024.1", "newer.xml");
    PLError error;
    ASSERT_TRUE(m_helper.configureForAllProducts(&error));
    EXPECT_TRUE(TSIntegrationTestHome::read(diffXML("IntelliJIdea2024.1")).contains("value=\"%1    %2\""));
    EXPECT_TRUE(TSIntegrationTestHome::read(diffXML("IntelliJIdea2024.1")).contains("<!-- my tools -->"));
}

// Disabling is checked from two starts. On a file we never touched it must succeed and write no
// different bytes; after configuring it must restore the original exactly, including the tool that
// our options had replaced.
TEST_F(IntegrationJetBrainsTest, DisablingTakesOutOnlyOurOptions)
{
    makeProduct("IntelliJIdea2024.1", "older-user.xml");
    PLError error;
    // Nothing of ours yet: the user's own tool stays untouched.
    const QByteArray untouched = TSIntegrationTestHome::read(diffXML("IntelliJIdea2024.1"));
    EXPECT_TRUE(m_helper.disableWithFileURL(diffXML("IntelliJIdea2024.1"), &error));
    EXPECT_EQ(TSIntegrationTestHome::read(diffXML("IntelliJIdea2024.1")), untouched);

    // The user's own tool comes back, as it was.
    ASSERT_TRUE(m_helper.configureWithFileURL(diffXML("IntelliJIdea2024.1"), &error));
    EXPECT_TRUE(m_helper.disableWithFileURL(diffXML("IntelliJIdea2024.1"), &error));
    EXPECT_EQ(TSIntegrationTestHome::read(diffXML("IntelliJIdea2024.1")), untouched);
    EXPECT_FALSE(m_helper.isConfiguredForInstalledProducts());
}

// Two ways to arrive at a file without anything of the user's: configuring created it, or it was
// found holding only our options. Disabling deletes it in both cases instead of leaving an empty
// component behind.
TEST_F(IntegrationJetBrainsTest, AFileThatHeldOnlyOurConfigurationIsDeleted)
{
    makeProduct("IntelliJIdea2024.1");
    PLError error;
    ASSERT_TRUE(m_helper.configureWithFileURL(diffXML("IntelliJIdea2024.1"), &error));
    EXPECT_TRUE(m_helper.disableWithFileURL(diffXML("IntelliJIdea2024.1"), &error));
    EXPECT_FALSE(QFile::exists(diffXML("IntelliJIdea2024.1")));

    // Without a record, as an older version left it: what holds only our
    // options goes.

    m_home.write(diffXML("IntelliJIdea2024.1"),
                 "<application><component name=\"ExternalDiffSettings\">"
                 "<option name=\"DIFF_ENABLED\" value=\"true\"/><option name=\"DIFF_EXE_PATH\" value=\""
                     + QFile::encodeName(m_helper.tsdiffPath()) + "\"/></component></application>");
    EXPECT_TRUE(m_helper.disableWithFileURL(diffXML("IntelliJIdea2024.1"), &error));
    EXPECT_FALSE(QFile::exists(diffXML("IntelliJIdea2024.1")));
}

// One unreadable file must not stop the work on the other products: the overall result is false
// and the error is set, yet PyCharm gets its file. The malformed file keeps its bytes through
// configuring and disabling, and as long as it is there the check answers no.
TEST_F(IntegrationJetBrainsTest, AMalformedFileIsRefusedAndStays)
{
    makeProduct("IntelliJIdea2024.1", "malformed.xml");
    makeProduct("PyCharm2023.3");
    const QByteArray original = TSIntegrationTestHome::read(diffXML("IntelliJIdea2024.1"));
    PLError error;
    EXPECT_FALSE(m_helper.configureForAllProducts(&error));
    EXPECT_FALSE(error.isNull());
    EXPECT_EQ(TSIntegrationTestHome::read(diffXML("IntelliJIdea2024.1")), original);
    // The other product is configured all the same.
    EXPECT_TRUE(QFile::exists(diffXML("PyCharm2023.3")));
    EXPECT_FALSE(m_helper.disableForAllProducts(&error));
    EXPECT_EQ(TSIntegrationTestHome::read(diffXML("IntelliJIdea2024.1")), original);
    EXPECT_FALSE(m_helper.isConfiguredForInstalledProducts());
}

// The rows hold only the inside of the ExternalDiffSettings component; the loop wraps each in the
// surrounding elements before the check reads it.
TEST_F(IntegrationJetBrainsTest, TheCheckFollowsTheFormatOfEachProduct)
{
    struct Row
    {
        const char *name;
        QByteArray component;
        bool configured;
    };
    // Taken from the helper itself, so that the rows hold the very path the check looks for in
    // this home.
    const QByteArray link = QFile::encodeName(m_helper.tsdiffPath());
    // In the older format one enabled side with our path is enough, so merge only counts. The path
    // need not match exactly: the link followed by \"-wrapper\" still counts as ours, while the
    // right path with DIFF_ENABLED false does not. In the newer format the tool names decide, and
    // Meld for diff gives no even though merge is set to Tsdiff.
    const Row rows[] = {
        {"older, longer path of ours",
         "<option name=\"DIFF_ENABLED\" value=\"true\"/><option name=\"DIFF_EXE_PATH\" value=\"" + link
             + "-wrapper\"/>",
         true},
        {"older, not enabled",
         "<option name=\"DIFF_ENABLED\" value=\"false\"/><option name=\"DIFF_EXE_PATH\" value=\"" + link + "\"/>",
         false},
        {"older, merge only",
         "<option name=\"MERGE_ENABLED\" value=\"true\"/><option name=\"MERGE_EXE_PATH\" value=\"" + link + "\"/>",
         true},
        {"newer, ours",
         "<option name=\"MIGRATE_OLD_SETTINGS\" value=\"true\"/><option "
         "name=\"DEFAULT_TOOL_CONFIGURATION\"><ExternalToolConfiguration>"
         "<option name=\"diffToolName\" value=\"Tsdiff\"/><option name=\"mergeToolName\" "
         "value=\"Tsdiff\"/></ExternalToolConfiguration></option>",
         true},
        {"newer, another",
         "<option name=\"MIGRATE_OLD_SETTINGS\" value=\"true\"/><option "
         "name=\"DEFAULT_TOOL_CONFIGURATION\"><ExternalToolConfiguration>"
         "<option name=\"diffToolName\" value=\"Meld\"/><option name=\"mergeToolName\" "
         "value=\"Tsdiff\"/></ExternalToolConfiguration></option>",
         false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        makeProduct("IntelliJIdea2024.1");
        m_home.write(diffXML("IntelliJIdea2024.1"),
                     "<application><component name=\"ExternalDiffSettings\">" + row.component
                         + "</component></application>");
        EXPECT_EQ(m_helper.isConfiguredForInstalledProducts(), row.configured);
    }
    // A product without its file yet makes the answer no.
    makeProduct("PyCharm2023.3");
    EXPECT_FALSE(m_helper.isConfiguredForInstalledProducts());
}

// The two helpers look in separate vendor folders. Configuring Android Studio under Google must
// not make the JetBrains helper report itself configured, as there is still no product under its
// own folder.
TEST_F(IntegrationJetBrainsTest, AndroidStudioLivesUnderGoogle)
{
    QDir().mkpath(m_home.path(".config/Google/AndroidStudio2024.1/options"));
    TSLIntegrationHelperAndroidStudio androidStudio;
    EXPECT_EQ(androidStudio.allDiffConfigFileURLs(),
              QStringList({m_home.path(".config/Google/AndroidStudio2024.1/options/diff.xml")}));
    PLError error;
    EXPECT_TRUE(androidStudio.configureForAllProducts(&error));
    EXPECT_TRUE(androidStudio.isConfiguredForInstalledProducts());
    EXPECT_FALSE(m_helper.isConfiguredForInstalledProducts());
}

// Install and Remove go through the helper; the two User steps edit the file directly, as someone
// with a text editor would between our runs.
enum class JetBrainsStep { Install, Remove, UserChangesOurValue, UserRemovesOurLine };

// The steps run in order on one file in one home, so each starts from what the previous one left.
// The name becomes part of the test name, where GoogleTest wants letters and digits only.
struct JetBrainsSequence
{
    const char *name;
    QList<JetBrainsStep> steps;
};

// A user's diff.xml in one byte layout, with the hand edits that suit its format. The text itself
// is kept with plain \"\\n\" and a final newline; jetBrainsUserBytes applies the layout.
struct JetBrainsUserFile
{
    const char *name;
    // The file; "\n" becomes the line ending.
    QByteArray text;
    // Applied to the whole text, so a file has one kind of line ending throughout.
    QByteArray lineEnding;
    bool byteOrderMark;
    bool finalNewline;
    // The option of ours the user sets to changedValue, and the one they
    // take out, by its name attribute.
    QByteArray changedOption;
    // Goes between the quotes of the value attribute as it stands, so it must not contain a quote
    // or characters that XML needs escaped. The option it belongs to must be present both in the
    // user's own text and in the installed file, because the step edits it in both.
    QByteArray changedValue;
    // The user's own text has this option too. Taking out our line does not alter the expected
    // result: removing still has to bring the user's line back.
    QByteArray removedOption;
};

// The user's own tools in the older format (their meld replaced by ours)
// and in the newer one (their switch of external tools replaced).
const QByteArray kJetBrainsOlderUser = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                       "<application>\n"
                                       "  <!-- my diff tool -->\n"
                                       "  <component name=\"ExternalDiffSettings\">\n"
                                       "    <option name=\"DIFF_ENABLED\" value=\"true\" />\n"
                                       "    <option name=\"DIFF_EXE_PATH\" value=\"/usr/bin/meld\" />\n"
                                       "    <option name=\"DIFF_PARAMETERS\" value=\"%1    %2\" />\n"
                                       "    <option name=\"MERGE_ENABLED\" value=\"false\" />\n"
                                       "    <option name=\"SHOW_DIFF_IN_EDITOR\" value=\"true\" />\n"
                                       "  </component>\n"
                                       "</application>\n";
// Differs from the older file in more than the options: it has no XML declaration, and its comment
// sits inside the component instead of before it. Both comments begin with \"my \", which the
// Install step searches for.
const QByteArray kJetBrainsNewerUser = "<application>\n"
                                       "  <component name=\"ExternalDiffSettings\">\n"
                                       "    <!-- my tools -->\n"
                                       "    <option name=\"MIGRATE_OLD_SETTINGS\" value=\"true\" />\n"
                                       "    <option name=\"EXTERNAL_TOOLS_ENABLED\" value=\"false\" />\n"
                                       "    <option name=\"DEFAULT_TOOL_CONFIGURATION\">\n"
                                       "      <ExternalToolConfiguration>\n"
                                       "        <option name=\"diffToolName\" value=\"Meld\" />\n"
                                       "      </ExternalToolConfiguration>\n"
                                       "    </option>\n"
                                       "    <option name=\"EXTERNAL_TOOLS\">\n"
                                       "      <map>\n"
                                       "        <entry key=\"DIFF_TOOL\">\n"
                                       "          <value>\n"
                                       "            <list>\n"
                                       "              <ExternalTool>\n"
                                       "                <option name=\"name\" value=\"Meld\" />\n"
                                       "                <option name=\"programPath\" value=\"/usr/bin/meld\" />\n"
                                       "              </ExternalTool>\n"
                                       "            </list>\n"
                                       "          </value>\n"
                                       "        </entry>\n"
                                       "      </map>\n"
                                       "    </option>\n"
                                       "  </component>\n"
                                       "</application>\n";

// Turns the plain text into the exact bytes on disk, in an order that matters: final newline, line
// endings, then the byte order mark in front.
QByteArray jetBrainsUserBytes(const JetBrainsUserFile &file)
{
    QByteArray text = file.text;
    // Done while the ending is still a single byte. After the conversion to \"\\r\\n\", chopping
    // one byte would leave a stray \"\\r\" at the end of the file.
    if (!file.finalNewline)
        text.chop(1);
    text.replace("\n", file.lineEnding);
    return file.byteOrderMark ? "\xEF\xBB\xBF" + text : text;
}

// The file's line that holds the named option, with its line ending.
std::pair<qsizetype, qsizetype> jetBrainsOptionLine(const QByteArray &text, const QByteArray &name)
{
    // The closing quote is part of the search, so a name that is merely the beginning of a longer
    // one does not match.
    const qsizetype at = text.indexOf("<option name=\"" + name + "\"");
    if (at < 0)
        return {-1, 0};
    // On the first line lastIndexOf finds nothing and gives -1, which the + 1 turns into 0, the
    // start of the text.
    const qsizetype start = text.lastIndexOf('\n', at) + 1;
    const qsizetype newline = text.indexOf('\n', at);
    // The length runs past the newline, or to the end of the text if the last line has none. In
    // \"a\\n<option name=\"X\"/>\\n\" the option starts at 2 and its newline is at 20, giving {2,
    // 19}. A \"\\r\" before the newline falls inside the range, so cutting the line out leaves no
    // half ending.
    return {start, (newline < 0 ? text.size() : newline + 1) - start};
}

// Adds the parameter pair to the fixture; home and helper are fresh for each combination.
class IntegrationJetBrainsSequenceTest
    : public IntegrationJetBrainsTest,
      public testing::WithParamInterface<std::tuple<JetBrainsUserFile, JetBrainsSequence>>
{
};

// Whatever the user did to our options between our edits, removing gives
// back every byte of their file through its link; an option of ours the
// user changed stays as they left it. The window is told what was replaced.
TEST_P(IntegrationJetBrainsSequenceTest, RemoveGivesBackTheUsersFile)
{
    // Picked by type, which works only while the two members of the tuple have different types.
    const JetBrainsUserFile &userFile = std::get<JetBrainsUserFile>(GetParam());
    // No fixture here: diff.xml must not exist yet, or creating the link below would fail.
    makeProduct("IntelliJIdea2024.1");
    const QString target = m_home.path("dotfiles/diff.xml");
    // What the file must hold at the end. It starts as the user's own bytes, and
    // UserChangesOurValue is the one step that changes it.
    QByteArray expectedAfterRemove = jetBrainsUserBytes(userFile);
    m_home.write(target, expectedAfterRemove);
    ASSERT_TRUE(QFile::link(target, diffXML("IntelliJIdea2024.1")));

    for (const JetBrainsStep step : std::get<JetBrainsSequence>(GetParam()).steps) {
        PLError error;
        // Read anew for each step, since the step before may have rewritten the file.
        QByteArray text = TSIntegrationTestHome::read(target);
        switch (step) {
        case JetBrainsStep::Install: {
            // Taken before configuring, because only an install that starts from a file not yet
            // ours must announce that it replaced something. A repeated install may stay silent.
            const bool ours = m_helper.isConfiguredForInstalledProducts();
            QString notice;
            ASSERT_TRUE(m_helper.configureForAllProducts(&error, &notice)) << qPrintable(error.localizedDescription());
            EXPECT_TRUE(m_helper.isConfiguredForInstalledProducts());
            if (!ours) {
                EXPECT_TRUE(notice.contains(QStringLiteral("removing the integration puts them back")))
                    << qPrintable(notice);
            }
            const QByteArray installed = TSIntegrationTestHome::read(target);
            EXPECT_EQ(installed.startsWith("\xEF\xBB\xBF"), userFile.byteOrderMark);
            // With \"\\r\\n\" files the two counts must agree, so a single bare \"\\n\" in the
            // lines we add fails the case. With \"\\n\" files no \"\\r\\n\" may appear.
            EXPECT_EQ(installed.count("\r\n"), userFile.lineEnding == "\r\n" ? installed.count("\n") : 0);
            EXPECT_TRUE(installed.contains("<!-- my ")) << installed.constData();
            break;
        }
        case JetBrainsStep::Remove:
            ASSERT_TRUE(m_helper.disableForAllProducts(&error)) << qPrintable(error.localizedDescription());
            EXPECT_FALSE(m_helper.isConfiguredForInstalledProducts());
            break;
        // The same edit is made twice: in the file as it is now, and in the bytes expected at the
        // end.
        case JetBrainsStep::UserChangesOurValue: {
            const auto [start, length] = jetBrainsOptionLine(text, userFile.changedOption);
            ASSERT_GE(start, 0);
            QByteArray line = text.mid(start, length);
            // Replaces what is between the quotes: 7 is the length of value=\" and the count runs
            // up to the closing quote. Indentation, the rest of the element and the line ending
            // are kept.
            line.replace(line.indexOf("value=\"") + 7,
                         line.indexOf('"', line.indexOf("value=\"") + 7) - line.indexOf("value=\"") - 7,
                         userFile.changedValue);
            m_home.write(target, text.replace(start, length, line));
            // What the user set stays where their own option was.
            const auto [userStart, userLength] = jetBrainsOptionLine(expectedAfterRemove, userFile.changedOption);
            QByteArray userLine = expectedAfterRemove.mid(userStart, userLength);
            // With the older file, value=\" is at 33 and the closing quote at 53, so 53 - 33 - 7 =
            // 13 characters, /usr/bin/meld, give way to /usr/bin/kdiff3. In the newer files the
            // value was already false, so the expected bytes stay the same.
            userLine.replace(userLine.indexOf("value=\"") + 7,
                             userLine.indexOf('"', userLine.indexOf("value=\"") + 7) - userLine.indexOf("value=\"") - 7,
                             userFile.changedValue);
            expectedAfterRemove.replace(userStart, userLength, userLine);
            break;
        }
        // Leaves expectedAfterRemove alone: the later Remove must restore the user's own line even
        // though ours is no longer there to be replaced.
        case JetBrainsStep::UserRemovesOurLine: {
            const auto [start, length] = jetBrainsOptionLine(text, userFile.removedOption);
            ASSERT_GE(start, 0);
            m_home.write(target, text.remove(start, length));
            break;
        }
        }
    }
    // Replacing the path itself with a new file would turn the link into a regular file and cut it
    // off from the user's dotfiles, so the link is checked as well as the content behind it.
    EXPECT_TRUE(QFileInfo(diffXML("IntelliJIdea2024.1")).isSymLink());
    EXPECT_EQ(TSIntegrationTestHome::read(target).toStdString(), expectedAfterRemove.toStdString());
}

// Five files times four sequences give twenty cases. The files vary format, line ending, byte
// order mark and final newline, and the removed option differs among the older ones.
INSTANTIATE_TEST_SUITE_P(
    Sequences, IntegrationJetBrainsSequenceTest,
    testing::Combine(
        testing::Values(JetBrainsUserFile{"OlderLF", kJetBrainsOlderUser, "\n", false, true, "DIFF_EXE_PATH",
                                          "/usr/bin/kdiff3", "DIFF_EXE_PATH"},
                        JetBrainsUserFile{"OlderCRLF", kJetBrainsOlderUser, "\r\n", false, true, "DIFF_EXE_PATH",
                                          "/usr/bin/kdiff3", "DIFF_PARAMETERS"},
                        JetBrainsUserFile{"OlderMarkCRLFNoFinalNewline", kJetBrainsOlderUser, "\r\n", true, false,
                                          "DIFF_EXE_PATH", "/usr/bin/kdiff3", "MERGE_ENABLED"},
                        JetBrainsUserFile{"NewerCRLF", kJetBrainsNewerUser, "\r\n", false, true,
                                          "EXTERNAL_TOOLS_ENABLED", "false", "EXTERNAL_TOOLS_ENABLED"},
                        JetBrainsUserFile{"NewerMarkNoFinalNewline", kJetBrainsNewerUser, "\n", true, false,
                                          "EXTERNAL_TOOLS_ENABLED", "false", "EXTERNAL_TOOLS_ENABLED"}),
        testing::Values(JetBrainsSequence{"InstallRemove", {JetBrainsStep::Install, JetBrainsStep::Remove}},
                        JetBrainsSequence{"InstallInstallRemove",
                                          {JetBrainsStep::Install, JetBrainsStep::Install, JetBrainsStep::Remove}},
                        JetBrainsSequence{"InstallChangeInstallRemove",
                                          {JetBrainsStep::Install, JetBrainsStep::UserChangesOurValue,
                                           JetBrainsStep::Install, JetBrainsStep::Remove}},
                        JetBrainsSequence{
                            "InstallTakeOutRemove",
                            {JetBrainsStep::Install, JetBrainsStep::UserRemovesOurLine, JetBrainsStep::Remove}})),
    [](const auto &info) {
        // Joins the two names, for example OlderLFInstallRemove. GoogleTest requires each result
        // to be unique, so a new row needs a name that gives no existing combination.
        return std::string(std::get<JetBrainsUserFile>(info.param).name) + std::get<JetBrainsSequence>(info.param).name;
    });

} // namespace
