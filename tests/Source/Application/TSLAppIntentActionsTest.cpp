/*
 * Runs the Shortcuts actions from their input to the comparison they open: loose files linked into
 * a private folder, folders compared directly, texts written out first, and commit hashes looked
 * up. Making a folder or writing texts comes first, and its result is then passed to the matching
 * compare call. Documents appear in the shared document controller some time later, so the tests
 * spin the event loop until they do. That controller outlives each test, which is why the fixture
 * closes all documents at the end.
 */
#include "ApplicationShellTestSupport.h"

#include "PLPrivateTemporaryDirectory.h"
#include "TSCapturedErrors.h"
#include "TSLAppIntentActions.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>

#include <gtest/gtest.h>

namespace {

using Actions = TSLAppIntentActions;

class AppIntentActionsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        // Each file holds five bytes, the size that the link test expects to read back.
        for (const char *name : {"one.txt", "two.txt", "three.txt"})
            writeFile(path(name), "text\n");
        QDir(folder.path()).mkpath("left");
        QDir(folder.path()).mkpath("right");
    }
    void TearDown() override { closeAllDocuments(); }
    QString path(const QString &name) const { return QDir(folder.path()).filePath(name); }
    QUrl url(const QString &name) const { return QUrl::fromLocalFile(path(name)); }
    TSDocumentController &documents() { return TSDocumentController::sharedDocumentController(); }
    // The folder the staged comparison holds.
    QString stagedFolder()
    {
        // Waits for exactly one document that already has a resource, since the document can exist
        // before its resource does. On a timeout the result is empty, which callers should check
        // before using the path.
        if (!spinUntil([&] {
                return documents().documents().size() == 1 && !documents().documents().first()->resources().isEmpty();
            }))
            return QString();
        return documents().documents().first()->resources().first()->dataURL().toLocalFile();
    }

    QTemporaryDir folder;
};

TEST_F(AppIntentActionsTest, LooseFilesAreLinkedIntoAFolderNamedAfterTheFolderName)
{
    QString error;
    QStringList unlinked;
    // An empty result means failure, with the reason in error. Items that could not be linked are
    // listed separately and do not by themselves make the call fail.
    const QString made
        = Actions::makeFolderOfFileURLs({url("one.txt"), url("two.txt"), url("three.txt")}, "Build", &error, &unlinked);
    ASSERT_FALSE(made.isEmpty()) << error.toStdString();
    EXPECT_TRUE(unlinked.isEmpty());
    Actions::compareMadeFolder(made, QString("Build"), false, std::nullopt);
    const QString staged = stagedFolder();
    ASSERT_FALSE(staged.isEmpty());
    // The folder on disk is the given name, a hyphen and eight letters or digits. The display name
    // checked at the end leaves that suffix out.
    EXPECT_TRUE(QFileInfo(staged).fileName().contains(QRegularExpression("^Build-[0-9A-Za-z]{8}$")))
        << staged.toStdString();
    EXPECT_EQ(QDir(staged).entryList(QDir::Files, QDir::Name), QStringList({"one.txt", "three.txt", "two.txt"}));
    // QFileInfo gives the size of a link's target, so 5 is the length of the original text.
    EXPECT_EQ(QFileInfo(QDir(staged).filePath("one.txt")).size(), 5) << "a link to the file";
    EXPECT_EQ(documents().documents().first()->resources().first()->displayName(), "Build");
}

TEST_F(AppIntentActionsTest, ItemsThatCannotBeLinkedAreNamedAndReported)
{
    // Has to exist before the folder is made, so that the error reported during that call is
    // captured.
    const TSCapturedErrors captured;
    QString error;
    QStringList unlinked;
    // One good and one absent file: the folder is still made with the good one, and the other is
    // returned by its file name alone.
    const QString made = Actions::makeFolderOfFileURLs({url("one.txt"), url("gone.txt")}, Actions::DefaultFolderName,
                                                       &error, &unlinked);
    ASSERT_FALSE(made.isEmpty()) << error.toStdString();
    EXPECT_EQ(unlinked, QStringList({"gone.txt"}));
    Actions::compareMadeFolder(made, std::nullopt, false, std::nullopt);
    const QString staged = stagedFolder();
    EXPECT_TRUE(QFileInfo(staged).fileName().startsWith("Shortcuts-")) << staged.toStdString();
    EXPECT_EQ(QDir(staged).entryList(QDir::Files), QStringList({"one.txt"}));
    // The line is built from the error domain, the code and the system's message. ENOENT is 2, and
    // its text is taken from strerror because it can vary with platform and locale.
    EXPECT_EQ(
        captured.lines(),
        QStringList({QStringLiteral("error NSPOSIXErrorDomain 2: ") + QString::fromLocal8Bit(std::strerror(ENOENT))}));
}

// A caller's folder name is only ever one name inside the private folder.
TEST_F(AppIntentActionsTest, AFolderNameThatLooksLikeAPathStaysOneName)
{
    // Slashes and the null character become hyphens, so no part of the name can act as a path. The
    // dot names may stay, since the suffix turns them into ordinary names such as "..-" plus the
    // unique characters. The length limit counts UTF-8 bytes: n takes one and é takes two, so only
    // half as many é fit.
    const struct
    {
        QString name;
        QString onDisk;
    } cases[] = {
        {"../../../../tmp/x/ESCAPED", "..-..-..-..-tmp-x-ESCAPED"},
        {"/tmp/absolute", "-tmp-absolute"},
        {"..", ".."},
        {".", "."},
        {QStringLiteral("nul%1here").arg(QChar(0)), "nul-here"},
        {QString(300, u'n'), QString(Actions::MaximumFolderNameBytes, u'n')},
        {QString(150, QChar(0x00e9)), QString(Actions::MaximumFolderNameBytes / 2, QChar(0x00e9))},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name.toStdString());
        const QString name = Actions::folderNameOnDisk(row.name);
        EXPECT_TRUE(name.startsWith(row.onDisk + '-')) << name.toStdString();
        EXPECT_EQ(name.size(), row.onDisk.size() + 1 + Actions::FolderUniqueCharacters);
        QString error;
        QStringList unlinked;
        const QString made = Actions::makeFolderOfFileURLs({url("one.txt")}, row.name, &error, &unlinked);
        ASSERT_FALSE(made.isEmpty()) << error.toStdString();
        // Compares canonical paths because the temporary location may itself be reached through a
        // link. The direct parent must be the private folder, neither higher up nor deeper.
        EXPECT_EQ(QFileInfo(made).dir().canonicalPath(),
                  QDir(PLPrivateTemporaryDirectory::cachePath()).canonicalPath());
        EXPECT_TRUE(QFileInfo::exists(made + "/one.txt"));
        // No comparison is opened for this folder, so the test removes it itself.
        QDir(made).removeRecursively();
    }
}

TEST_F(AppIntentActionsTest, TwoFoldersAreComparedThemselves)
{
    EXPECT_TRUE(Actions::allURLsAreFolders({url("left"), url("right")}));
    EXPECT_FALSE(Actions::allURLsAreFolders({url("left"), url("one.txt")}));
    // An empty list is not taken as all folders, although a plain check of every element would say
    // yes.
    EXPECT_FALSE(Actions::allURLsAreFolders({}));
    Actions::compareFolders({url("left"), url("right")}, false, QString("Review"));
    ASSERT_TRUE(spinUntil([&] {
        return documents().documents().size() == 1 && documents().documents().first()->resources().size() == 2;
    }));
    EXPECT_EQ(documents().documents().first()->names().label(), "Review");
}

TEST_F(AppIntentActionsTest, TextsWithTheSameTitleBuildOneComparison)
{
    Actions::compareTexts(Actions::writeTexts({"side A\n"}), QString("Mine"), false, QString("Title"));
    // The first document has to exist before the second text is sent, or there would be nothing
    // with that title to join.
    ASSERT_TRUE(spinUntil([&] { return documents().documents().size() == 1; }));
    TSDocument *document = documents().documents().first();
    EXPECT_EQ(document->names().label(), "Title");
    Actions::compareTexts(Actions::writeTexts({"side B\n"}), QString("Theirs"), false, QString("Title"));
    ASSERT_TRUE(spinUntil([&] { return document->resources().size() == 2; }));
    EXPECT_EQ(documents().documents().size(), 1);
    EXPECT_EQ(document->resources().first()->displayName(), "Mine");
    EXPECT_EQ(document->resources().last()->displayName(), "Theirs");
    EXPECT_EQ(document->resources().last()->origin(), TSOrigin::ShortcutIntent);
}

TEST_F(AppIntentActionsTest, ACommitHashIsTrimmedAndCheckedBeforeItIsLookedUp)
{
    // None of these is a possible hash: xyz is not hexadecimal, 41 digits are one more than a full
    // SHA-1, and the last is empty once trimmed.
    for (const QString &text : {QString("xyz"), QString(41, u'a'), QString(" \n")}) {
        SCOPED_TRACE(text.toStdString());
        // Starts without a value, so no answer at all differs from an answer of false. No event
        // loop runs before the check, so the callback must have been called within the request.
        std::optional<bool> opened;
        Actions::openChangesetForCommitHash(text, [&](bool done) { opened = done; });
        EXPECT_EQ(opened, false) << "answered at once";
    }
    std::optional<bool> opened;
    // Trimmed to abc123 this is a possible hash, so it passes the check and is looked up, and the
    // answer may come later.
    Actions::openChangesetForCommitHash(" abc123\n", [&](bool done) { opened = done; });
    ASSERT_TRUE(spinUntil([&] { return opened.has_value(); }));
    EXPECT_FALSE(*opened) << "no recent repository knows it";
}

} // namespace
