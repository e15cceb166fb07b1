// What a merge window tells before and after the user decides, on a real X
// server with a window manager and keys the X server delivers: a large merge
// reads "Comparing…" in its badge and its change stepper until its conflicts
// are counted, never "Merge Resolved" or "No Changes" before, and closing it
// asks about the conflicts left; a binary
// conflict through git mergetool and the README's configuration counts as
// unresolved until a side is chosen, Ctrl+Right or Ctrl+Left and Ctrl+S copy
// that side's file byte for byte and git hears "resolved", and closing
// without a choice leaves the file conflicted for git.
#include "TextScopeScreenSupport.h"

#include "TSBuiltToolPath.h"
#include "TSTextABViewController.h"
#include "TSTextLayoutViewOptions.h"
#include "TSTextToolbarChangeStepperViewController.h"
#include "VLLayoutManager.h"
#include "VLTextView.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

namespace {

// Appends the text when it differs from the last one noted.
void noteChange(QStringList &seen, const QString &text)
{
    if (seen.isEmpty() || seen.constLast() != text)
        seen << text;
}

class TSMergeWindowStateScreenTest : public MergeScreenTest
{
protected:
    QString path(const QString &name) const { return QDir(folder.path()).filePath(name); }
    QString repository() const { return path(QStringLiteral("repository")); }

    int git(const QStringList &arguments)
    {
        QProcess git;
        git.setWorkingDirectory(repository());
        git.setProcessEnvironment(environment);
        git.setStandardInputFile(QProcess::nullDevice());
        git.start(QStringLiteral("git"), arguments);
        git.waitForFinished();
        return git.exitCode();
    }

    // The README's set-up, and a binary file that both branches changed, merged into main.
    void makeBinaryConflict()
    {
        ASSERT_TRUE(QDir().mkpath(repository()));
        writeFile(path(QStringLiteral("gitconfig")), mergetoolConfiguration(kTool));
        environment.insert(QStringLiteral("GIT_CONFIG_GLOBAL"), path(QStringLiteral("gitconfig")));
        environment.insert(QStringLiteral("GIT_CONFIG_NOSYSTEM"), QStringLiteral("1"));
        ASSERT_EQ(git({QStringLiteral("init"), QStringLiteral("-q")}), 0);
        const QString data = repository() + QStringLiteral("/data.bin");
        writeFile(data, kBase);
        ASSERT_EQ(git({QStringLiteral("add"), QStringLiteral("data.bin")}), 0);
        ASSERT_EQ(git({QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"), QStringLiteral("base")}),
                  0);
        ASSERT_EQ(
            git({QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("other")}), 0);
        writeFile(data, kOther);
        ASSERT_EQ(git({QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-am"), QStringLiteral("other")}),
                  0);
        ASSERT_EQ(git({QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("main")}), 0);
        writeFile(data, kMain);
        ASSERT_EQ(git({QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-am"), QStringLiteral("main")}),
                  0);
        ASSERT_NE(git({QStringLiteral("merge"), QStringLiteral("-q"), QStringLiteral("other")}), 0)
            << "the merge must conflict";
    }

    // git mergetool on the binary conflict: the merge document, its window
    // active, once its badge counts the conflict as unresolved.
    TSDocument *mergetoolOnBinaryConflict()
    {
        process.setWorkingDirectory(repository());
        process.setProcessEnvironment(environment);
        process.setStandardInputFile(QProcess::nullDevice());
        process.start(QStringLiteral("git"), {QStringLiteral("mergetool")});
        TSDocument *document = nullptr;
        const bool shown = spinUntil(
            [&] {
                document = firstDocument();
                return document && documentWindow(document) && documentWindow(document)->isVisible()
                    && document->windows().activeScopeViewController();
            },
            30000);
        if (!shown)
            return nullptr;
        // The window shows what it counts: never "Merge Resolved" before a side is chosen.
        spinFor(300);
        EXPECT_EQ(badgeText(document), QStringLiteral("1 Unresolved Conflict"));
        return activeWindowOf(document) ? document : nullptr;
    }

    static inline const QByteArray kBase = QByteArrayLiteral("\x00\x01 base \xFF\x00");
    static inline const QByteArray kMain = QByteArrayLiteral("\x00\x01 main \xFE\x00\r\n");
    static inline const QByteArray kOther = QByteArrayLiteral("\x00\x01 other \xFD\x00\n");

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
};

TEST_F(TSMergeWindowStateScreenTest, ALargeMergeReadsComparingUntilItsConflictsAreCounted)
{
    // 100,000 lines; both sides change every 80th line differently: 1,250 conflicts.
    QByteArray base;
    QByteArray a;
    QByteArray b;
    for (int line = 0; line < 100000; ++line) {
        const QByteArray text = "line " + QByteArray::number(line);
        base += text + '\n';
        a += text + (line % 80 == 40 ? " on A\n" : "\n");
        b += text + (line % 80 == 40 ? " on B\n" : "\n");
    }
    writeFile(path(QStringLiteral("base.txt")), base);
    writeFile(path(QStringLiteral("a.txt")), a);
    writeFile(path(QStringLiteral("b.txt")), b);
    writeFile(path(QStringLiteral("out.txt")), base);
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(kTool,
                  {QStringLiteral("--merge"), QStringLiteral("--output"), path(QStringLiteral("out.txt")),
                   QStringLiteral("--base"), path(QStringLiteral("base.txt")), QStringLiteral("--"),
                   path(QStringLiteral("a.txt")), path(QStringLiteral("b.txt"))});

    // What the badge and the stepper read, each change in order, from the
    // moment the window shows until the conflicts are counted.
    QStringList badges;
    QStringList summaries;
    TSDocument *document = nullptr;
    const bool counted = spinUntil(
        [&] {
            document = firstDocument();
            if (!document || !documentWindow(document) || !documentWindow(document)->isVisible())
                return false;
            noteChange(badges, badgeText(document));
            auto *scope = dynamic_cast<TSTextScopeViewController *>(document->windows().activeScopeViewController());
            TSTextToolbarChangeStepperViewController *stepper = scope && scope->detailViewController()
                ? scope->detailViewController()->viewOptions().changeStepperViewController()
                : nullptr;
            if (stepper)
                noteChange(summaries, stepper->changeSelectionSummaryText());
            return badges.constLast() == QStringLiteral("1250 Unresolved Conflicts");
        },
        120000);
    ASSERT_TRUE(counted) << badges.join(u" → ").toStdString();
    EXPECT_EQ(badges.constFirst(), QStringLiteral("Comparing…")) << badges.join(u" → ").toStdString();
    EXPECT_FALSE(badges.contains(QStringLiteral("Merge Resolved"))) << badges.join(u" → ").toStdString();
    EXPECT_FALSE(summaries.contains(QStringLiteral("No Changes"))) << summaries.join(u" → ").toStdString();

    // Closed with Ctrl+W, the merge asks about the conflicts it counted; Ctrl+D
    // answers "Don’t Resolve" and tsdiff reports the merge unresolved.
    ASSERT_NE(activeWindowOf(document), nullptr);
    ASSERT_TRUE(pressKeys(QStringLiteral("ctrl+w")));
    ASSERT_TRUE(spinUntil([] { return qobject_cast<QMessageBox *>(QApplication::activeModalWidget()) != nullptr; }))
        << "no question about the conflicts left";
    ASSERT_TRUE(pressKeys(QStringLiteral("ctrl+d")));
    ASSERT_TRUE(spinUntil([&] { return process.state() == QProcess::NotRunning; }, 30000)) << "tsdiff did not end";
    EXPECT_NE(process.exitCode(), 0);
}

// Ctrl+Right chooses A, Ctrl+Left B (the keys of an image merge); Ctrl+S
// copies the chosen side over the merged file and the window closes with
// nothing to ask.
TEST_F(TSMergeWindowStateScreenTest, ABinaryConflictIsResolvedByTheSideChosenCopiedByteForByte)
{
    const struct
    {
        const char *key;
        QByteArray expected;
    } choices[] = {{"ctrl+Right", kMain}, {"ctrl+Left", kOther}};
    for (const auto &choice : choices) {
        SCOPED_TRACE(choice.key);
        closeAllDocuments();
        ASSERT_TRUE(QDir(repository()).removeRecursively());
        makeBinaryConflict();
        TSDocument *document = mergetoolOnBinaryConflict();
        ASSERT_NE(document, nullptr) << process.readAllStandardError().constData();

        ASSERT_TRUE(pressKeys(QString::fromLatin1(choice.key)));
        EXPECT_TRUE(spinUntil([&] { return badgeText(document) == QStringLiteral("Merge Resolved"); }))
            << badgeText(document).toStdString();
        screenImageOfWindow(documentWindow(document)).save(screenshotPath(QStringLiteral("binary-merge-chosen.png")));
        ASSERT_TRUE(pressKeys(QStringLiteral("ctrl+s")));
        ASSERT_TRUE(spinUntil([&] { return fileBytes(repository() + QStringLiteral("/data.bin")) == choice.expected; }))
            << fileBytes(repository() + QStringLiteral("/data.bin")).toHex().constData();
        ASSERT_TRUE(pressKeys(QStringLiteral("ctrl+w")));
        ASSERT_TRUE(spinUntil([&] { return process.state() == QProcess::NotRunning; }, 30000))
            << "git mergetool did not end";
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().constData();
        QProcess unmerged;
        unmerged.setWorkingDirectory(repository());
        unmerged.setProcessEnvironment(environment);
        unmerged.start(QStringLiteral("git"),
                       {QStringLiteral("diff"), QStringLiteral("--name-only"), QStringLiteral("--diff-filter=U")});
        ASSERT_TRUE(unmerged.waitForFinished());
        EXPECT_TRUE(unmerged.readAllStandardOutput().trimmed().isEmpty()) << "git still lists the file as conflicted";
    }
}

TEST_F(TSMergeWindowStateScreenTest, ABinaryConflictClosedWithoutAChoiceStaysUnresolvedForGit)
{
    makeBinaryConflict();
    const QByteArray before = fileBytes(repository() + QStringLiteral("/data.bin"));
    TSDocument *document = mergetoolOnBinaryConflict();
    ASSERT_NE(document, nullptr) << process.readAllStandardError().constData();
    screenImageOfWindow(documentWindow(document)).save(screenshotPath(QStringLiteral("binary-merge-opened.png")));

    // Ctrl+W asks about the conflict left; Ctrl+D answers "Don’t Resolve".
    ASSERT_TRUE(pressKeys(QStringLiteral("ctrl+w")));
    ASSERT_TRUE(spinUntil([] { return qobject_cast<QMessageBox *>(QApplication::activeModalWidget()) != nullptr; }))
        << "no question about the conflict left";
    ASSERT_TRUE(pressKeys(QStringLiteral("ctrl+d")));
    ASSERT_TRUE(spinUntil([&] { return process.state() == QProcess::NotRunning; }, 30000))
        << "git mergetool did not end";
    EXPECT_NE(process.exitCode(), 0) << "git heard the merge as resolved";
    EXPECT_EQ(fileBytes(repository() + QStringLiteral("/data.bin")), before);
}

} // namespace
