#include "TSIntegrationTestHome.h"
#include "TSLIntegrationHelperAndroidStudio.h"
#include "TSLIntegrationHelperJetBrains.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

const QString kJetBrainsFixtures = QStringLiteral(TS_JETBRAINS_FIXTURES);

ino_t jetBrainsTestInode(const QString &file)
{
    struct stat status {};
    return stat(QFile::encodeName(file).constData(), &status) == 0 ? status.st_ino : 0;
}

// A home with JetBrains products under $XDG_CONFIG_HOME/JetBrains.
class IntegrationJetBrainsTest : public testing::Test
{
protected:
    QString product(const QString &name) const { return m_home.path(".config/JetBrains/" + name); }
    QString diffXML(const QString &name) const { return product(name) + "/options/diff.xml"; }
    void makeProduct(const QString &name, const QString &fixture = {})
    {
        QDir().mkpath(product(name) + "/options");
        if (!fixture.isEmpty())
            m_home.write(diffXML(name), TSIntegrationTestHome::read(kJetBrainsFixtures + "/" + fixture));
    }

    // Both sides canonical and without the blanks between elements.
    QString canonical(const QString &file) const
    {
        const TSIntegrationTestHome::Run run = m_home.run("xmllint", {"--noblanks", "--c14n", file});
        EXPECT_EQ(run.exitCode, 0) << qPrintable(run.errorOutput);
        return run.output;
    }
    QString expected(const QString &fixture) const
    {
        const QString file = m_home.path("expected.xml");
        QByteArray text = TSIntegrationTestHome::read(kJetBrainsFixtures + "/" + fixture);
        m_home.write(file, text.replace("@LINK@", QFile::encodeName(m_home.path(".local/bin/tsdiff"))));
        return canonical(file);
    }

    TSIntegrationTestHome m_home;
    TSLIntegrationHelperJetBrains m_helper;
};

TEST_F(IntegrationJetBrainsTest, WithoutProductsNothingIsDoneAndNothingIsConfigured)
{
    PLError error;
    EXPECT_TRUE(m_helper.allDiffConfigFileURLs().isEmpty());
    EXPECT_FALSE(m_helper.isConfiguredForInstalledProducts());
    EXPECT_TRUE(m_helper.configureForAllProducts(&error));
    EXPECT_TRUE(m_helper.disableForAllProducts(&error));
}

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
    struct Row
    {
        const char *input; // empty: no diff.xml yet
        const char *expected;
    };
    for (const Row &row : {Row{"", "created.expected"}, Row{"newer.xml", "newer.expected"}, Row{"older-user.xml", "older-user.expected"}}) {
        SCOPED_TRACE(row.expected);
        makeProduct("IntelliJIdea2024.1", QString::fromLatin1(row.input));
        PLError error;
        ASSERT_TRUE(m_helper.configureWithFileURL(diffXML("IntelliJIdea2024.1"), &error)) << qPrintable(error.localizedDescription());
        EXPECT_EQ(canonical(diffXML("IntelliJIdea2024.1")), expected(QString::fromLatin1(row.expected)));
        EXPECT_TRUE(m_helper.isConfiguredForInstalledProducts());

        const QByteArray written = TSIntegrationTestHome::read(diffXML("IntelliJIdea2024.1"));
        // An atomic replacement would bring a new inode.
        const ino_t inode = jetBrainsTestInode(diffXML("IntelliJIdea2024.1"));
        ASSERT_TRUE(m_helper.configureWithFileURL(diffXML("IntelliJIdea2024.1"), &error));
        EXPECT_EQ(TSIntegrationTestHome::read(diffXML("IntelliJIdea2024.1")), written);
        EXPECT_EQ(jetBrainsTestInode(diffXML("IntelliJIdea2024.1")), inode);
        QFile::remove(diffXML("IntelliJIdea2024.1"));
    }
}

TEST_F(IntegrationJetBrainsTest, ValuesWithRunsOfBlanksSurviveRewriting)
{
    makeProduct("IntelliJIdea2024.1", "newer.xml");
    PLError error;
    ASSERT_TRUE(m_helper.configureForAllProducts(&error));
    EXPECT_TRUE(TSIntegrationTestHome::read(diffXML("IntelliJIdea2024.1")).contains("value=\"%1    %2\""));
    EXPECT_TRUE(TSIntegrationTestHome::read(diffXML("IntelliJIdea2024.1")).contains("<!-- my tools -->"));
}

TEST_F(IntegrationJetBrainsTest, DisablingTakesOutOnlyOurOptions)
{
    makeProduct("IntelliJIdea2024.1", "older-user.xml");
    PLError error;
    // Nothing of ours yet: the user's own tool stays untouched.
    const QByteArray untouched = TSIntegrationTestHome::read(diffXML("IntelliJIdea2024.1"));
    EXPECT_TRUE(m_helper.disableWithFileURL(diffXML("IntelliJIdea2024.1"), &error));
    EXPECT_EQ(TSIntegrationTestHome::read(diffXML("IntelliJIdea2024.1")), untouched);

    ASSERT_TRUE(m_helper.configureWithFileURL(diffXML("IntelliJIdea2024.1"), &error));
    EXPECT_TRUE(m_helper.disableWithFileURL(diffXML("IntelliJIdea2024.1"), &error));
    EXPECT_EQ(canonical(diffXML("IntelliJIdea2024.1")), expected("older-user.disabled"));
    EXPECT_FALSE(m_helper.isConfiguredForInstalledProducts());
}

TEST_F(IntegrationJetBrainsTest, AFileThatHeldOnlyOurConfigurationIsDeleted)
{
    makeProduct("IntelliJIdea2024.1");
    PLError error;
    ASSERT_TRUE(m_helper.configureWithFileURL(diffXML("IntelliJIdea2024.1"), &error));
    // The newer-format definitions stay with their switch, as the IDE keeps them.
    EXPECT_TRUE(m_helper.disableWithFileURL(diffXML("IntelliJIdea2024.1"), &error));
    EXPECT_TRUE(QFile::exists(diffXML("IntelliJIdea2024.1")));

    m_home.write(diffXML("IntelliJIdea2024.1"), "<application><component name=\"ExternalDiffSettings\">"
                 "<option name=\"DIFF_ENABLED\" value=\"true\"/><option name=\"DIFF_EXE_PATH\" value=\""
                 + QFile::encodeName(m_helper.tsdiffPath()) + "\"/></component></application>");
    EXPECT_TRUE(m_helper.disableWithFileURL(diffXML("IntelliJIdea2024.1"), &error));
    EXPECT_FALSE(QFile::exists(diffXML("IntelliJIdea2024.1")));
}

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

TEST_F(IntegrationJetBrainsTest, TheCheckFollowsTheFormatOfEachProduct)
{
    struct Row
    {
        const char *name;
        QByteArray component;
        bool configured;
    };
    const QByteArray link = QFile::encodeName(m_helper.tsdiffPath());
    const Row rows[] = {
        {"older, longer path of ours", "<option name=\"DIFF_ENABLED\" value=\"true\"/><option name=\"DIFF_EXE_PATH\" value=\"" + link + "-wrapper\"/>", true},
        {"older, not enabled", "<option name=\"DIFF_ENABLED\" value=\"false\"/><option name=\"DIFF_EXE_PATH\" value=\"" + link + "\"/>", false},
        {"older, merge only", "<option name=\"MERGE_ENABLED\" value=\"true\"/><option name=\"MERGE_EXE_PATH\" value=\"" + link + "\"/>", true},
        {"newer, ours", "<option name=\"MIGRATE_OLD_SETTINGS\" value=\"true\"/><option name=\"DEFAULT_TOOL_CONFIGURATION\"><ExternalToolConfiguration>"
                        "<option name=\"diffToolName\" value=\"Tsdiff\"/><option name=\"mergeToolName\" value=\"Tsdiff\"/></ExternalToolConfiguration></option>", true},
        {"newer, another", "<option name=\"MIGRATE_OLD_SETTINGS\" value=\"true\"/><option name=\"DEFAULT_TOOL_CONFIGURATION\"><ExternalToolConfiguration>"
                           "<option name=\"diffToolName\" value=\"Meld\"/><option name=\"mergeToolName\" value=\"Tsdiff\"/></ExternalToolConfiguration></option>", false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        makeProduct("IntelliJIdea2024.1");
        m_home.write(diffXML("IntelliJIdea2024.1"), "<application><component name=\"ExternalDiffSettings\">" + row.component + "</component></application>");
        EXPECT_EQ(m_helper.isConfiguredForInstalledProducts(), row.configured);
    }
    // A product without its file yet makes the answer no.
    makeProduct("PyCharm2023.3");
    EXPECT_FALSE(m_helper.isConfiguredForInstalledProducts());
}

TEST_F(IntegrationJetBrainsTest, AndroidStudioLivesUnderGoogle)
{
    QDir().mkpath(m_home.path(".config/Google/AndroidStudio2024.1/options"));
    TSLIntegrationHelperAndroidStudio androidStudio;
    EXPECT_EQ(androidStudio.allDiffConfigFileURLs(), QStringList({m_home.path(".config/Google/AndroidStudio2024.1/options/diff.xml")}));
    PLError error;
    EXPECT_TRUE(androidStudio.configureForAllProducts(&error));
    EXPECT_TRUE(androidStudio.isConfiguredForInstalledProducts());
    EXPECT_FALSE(m_helper.isConfiguredForInstalledProducts());
}

} // namespace
