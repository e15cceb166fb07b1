/*
 * Gives tests a history panel that is ready to use: the fixture takes f.txt from a repository
 * shared by the whole program, puts it at spot A of a file list and points the panel at that
 * entry. The list works with a stub document that gives fixed answers and puts added resources
 * back into the same list, where the tests can read them. The panel loads while the event loop
 * runs, so a test waits with loaded() first and looks up entries by summary afterwards. A commit
 * made by one test would be seen by the later ones.
 */
#pragma once

// The file history panel's fixtures: a repository made with git whose file
// has five commits (one a rename) and a branch, and a document that adds
// files as a comparison does.

#include "HistoryTestSupport.h"
#include "TSFile.h"
#include "TSFileArrayController.h"
#include "TSFileArrayControllerDocument.h"
#include "TSGitResource.h"
#include "TSLGitHistoryViewController.h"
#include "TSResourceManager.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcessEnvironment>
#include <QTest>

#include <gtest/gtest.h>

// f.txt over five commits on main, the second of them the rename from
// old.txt, with the branch feature forked after the rename and one commit of
// its own. Commit dates run over three months.
class FileHistoryRepository
{
public:
    // Runs git step by step, each call waiting for the one before. It ends on main, so HEAD lists
    // five commits for the file, Fourth back to Start, while feature lists four: On the feature,
    // Second, Rename, Start.
    explicit FileHistoryRepository(const QString &path)
        : m_path(path)
    {
        git({"init", "-q", "-b", "main"});
        commit("old.txt", "one\n", "2024-01-05T10:00:00", "Start");
        git({"mv", "old.txt", "f.txt"});
        // The text is the same as in Start, so this commit holds nothing but the rename that git
        // mv staged.
        commit("f.txt", "one\n", "2024-01-20T10:00:00", "Rename");
        commit("f.txt", "two\n", "2024-02-10T10:00:00", "Second");
        git({"branch", "feature"});
        commit("f.txt", "three\n", "2024-03-01T10:00:00", "Third");
        commit("f.txt", "four\n", "2024-03-15T10:00:00", "Fourth");
        git({"checkout", "-q", "feature"});
        // Made last but dated between Second and Third, so order by date differs from the order of
        // creation.
        commit("f.txt", "branch\n", "2024-02-20T10:00:00", "On the feature");
        featureTip = output({"rev-parse", "HEAD"}).trimmed();
        git({"checkout", "-q", "main"});
        // Looked up after the last checkout, so the object meets the finished history with main
        // checked out.
        repository = TSLGitRepositoryCache::sharedCache().repositoryForURL(QUrl::fromLocalFile(path), false, false);
    }

    QString path(const QString &name) const { return m_path + QLatin1Char('/') + name; }
    QStringList logOfFile(const QString &revision = QStringLiteral("HEAD"))
    {
        // Without --follow the log would end at Rename, since Start knows the file only as
        // old.txt. The output's final newline would give an empty last entry, hence
        // SkipEmptyParts.
        return QString::fromUtf8(output({"log", "--follow", "--format=%H", revision, "--", "f.txt"}))
            .split('\n', Qt::SkipEmptyParts);
    }

    std::shared_ptr<TSLGitRepository> repository;
    QString featureTip;

private:
    QByteArray output(const QStringList &arguments)
    {
        QProcess process;
        process.start(QStringLiteral("git"), QStringList({"-C", m_path}) + arguments);
        process.waitForFinished();
        return process.readAllStandardOutput();
    }
    void git(const QStringList &arguments)
    {
        EXPECT_EQ(QProcess::execute(QStringLiteral("git"), QStringList({"-C", m_path}) + arguments), 0);
    }
    // Replaces the whole file, stages everything and commits. The ASSERT macros need a void
    // function and leave just this one on failure; the constructor goes on with its next step.
    void commit(const QString &file, const QByteArray &text, const QString &date, const QString &message)
    {
        QFile out(path(file));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(text);
        out.close();
        git({"add", "-A"});
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("GIT_AUTHOR_DATE", date);
        // git commit has an option for the author's date but none for the committer's, so both are
        // passed through the environment.
        environment.insert("GIT_COMMITTER_DATE", date);
        process.setProcessEnvironment(environment);
        process.start(
            QStringLiteral("git"),
            {"-C", m_path, "-c", "user.name=Ada", "-c", "user.email=ada@example.org", "commit", "-q", "-m", message});
        process.waitForFinished();
        ASSERT_EQ(process.exitCode(), 0);
    }

    QString m_path;
};

inline FileHistoryRepository &fileHistoryRepository()
{
    static QTemporaryDir folder;
    // Made on the first call and not deleted, so the git repository it holds is not let go after
    // the application object has gone.
    static auto *repository = new FileHistoryRepository(folder.path());
    return *repository;
}

// A document that adds a resource's file to its list at the spot, as a comparison does.
class HistoryPanelDocument : public TSFileArrayControllerDocument
{
public:
    explicit HistoryPanelDocument(TSFileArrayController &files)
        : m_files(files)
    {
    }
    // Answers within the call, so closing does not wait for a prompt.
    void canCloseDocumentKeepingWindow(std::function<void(bool)> completion) override { completion(true); }
    void clearDocumentChangeCount() override { }
    bool shouldAutoSelectLastItem() const override { return false; }
    void setShouldAutoSelectLastItem(bool) override { }
    bool isMerge() const override { return false; }
    QVariantMap currentDifferenceOptions() const override { return {}; }
    void addTSResource(const std::shared_ptr<TSResource> &resource, int spot) override
    {
        m_files.addObject(resource, spot);
    }
    bool isDocumentEditedForResource(const TSResource &) const override { return false; }
    bool isFolderComparison() const override { return false; }
    bool currentlyPromptingForExternalChange() const override { return false; }
    void setCurrentlyPromptingForExternalChange(bool) override { }
    void showCriticalAlert(const QString &, const QString &, const QStringList &, std::function<void(int)>) override { }

private:
    TSFileArrayController &m_files;
};

// Polls every 20 ms with the event loop running. The condition is evaluated many times, and once
// more after the timeout, so it should have no side effects; a change during the last wait still
// counts.
inline bool waitForHistory(const std::function<bool()> &condition, int milliseconds = 20000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition() && timer.elapsed() < milliseconds)
        QTest::qWait(20);
    return condition();
}

// The panel beside a comparison of f.txt (A) with nothing in B.
struct HistoryPanelFixture
{
    HistoryPanelFixture()
        : document(files)
    {
        files.setDocument(&document);
        const auto resource
            = TSResourceManager::sharedManager()
                  .lookupOrCreateResourcesForURLs({QUrl::fromLocalFile(fileHistoryRepository().path("f.txt"))}, false,
                                                  TSOrigin::FileOpen)
                  .first();
        files.addObject(resource, TSFileArrayController::SpotA);
        panel.setFileArrayController(&files);
        panel.setFile(files.arrangedObjects().first());
        panel.view()->resize(270, 700);
    }

    ::testing::AssertionResult loaded(qsizetype count)
    {
        // The working copy's version may come after the list; the marks follow it on a later turn.
        if (waitForHistory([&] {
                // The count must match exactly: a list holding 3 of 5 entries goes on waiting
                // until the 20 seconds are over, and the failure then reports what was reached.
                return !panel.isProgressShown() && panel.fileHistoryEntries().size() == count && panel.fileHistory()
                    && panel.fileHistory()->workingCopyHistoryItem();
            })) {
            QTest::qWait(10);
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure()
            << panel.fileHistoryEntries().size() << " entries, progress " << panel.isProgressShown() << ", status \""
            << panel.statusText().toStdString() << '"';
    }
    std::shared_ptr<TSLGitHistoryTableEntry> entryWithSummary(const QString &summary) const
    {
        // Entries without a commit are passed over; the first match wins, and null means that no
        // summary matched.
        for (const auto &entry : panel.fileHistoryEntries())
            if (entry->commit() && entry->commit()->summary() == summary)
                return entry;
        return nullptr;
    }
    int rowOf(const QString &summary) const { return panel.rowForEntry(entryWithSummary(summary)); }
    QString summaryInSpot(int spot) const
    {
        // Spot 1 means A and any other number B. Three results are possible: the summary for a
        // resource with a commit, "working copy" for any other file, and a null string for an
        // empty spot.
        const std::shared_ptr<TSFile> file = spot == 1 ? files.selectionA() : files.selectionB();
        const auto resource = file ? std::dynamic_pointer_cast<TSGitResource>(file->resource()) : nullptr;
        return resource && resource->commit() ? resource->commit()->summary()
                                              : (file ? QStringLiteral("working copy") : QString());
    }

    // The order matters: the document keeps a reference to the list, so the list is constructed
    // first, and the panel, declared last, is destroyed while both still exist.
    TSFileArrayController files;
    HistoryPanelDocument document;
    TSLGitHistoryViewController panel;
};
