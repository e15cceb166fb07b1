#pragma once

#include "TGIGitFixture.h"

#include <QTemporaryDir>

#include <memory>
#include <sys/stat.h>

// One set of repositories for a whole test program, built once with git:
//  - "repo ü x" (main worktree): history with a rename, tags, a feature
//    branch, remotes; in its working copy a staged rename, a file staged
//    then edited, an unstaged move, a deletion, an untracked folder and file;
//  - "wt linked" on "feature" and "wt detached" at the first commit;
//  - one repository per operation in progress: merge, rebase, cherry-pick,
//    revert, bisect (the conflicted ones stopped on their conflict).
struct TGIServiceRepositories
{
    QTemporaryDir folder;
    std::unique_ptr<TGIGitFixture> git;
    QString main = QStringLiteral("repo ü x");

    void build()
    {
        ASSERT_TRUE(folder.isValid());
        git = std::make_unique<TGIGitFixture>(folder.path());
        git->initialise(main);
        git->write(main + "/a.txt", "one\ntwo\nthree\n");
        git->write(main + "/b.txt", "bee\nbee bee\nlots of lines so the rename is found\n1\n2\n3\n");
        git->write(main + "/dir/file ü.txt", "unicode\n");
        git->write(main + "/tool.sh", "echo tool\n");
        ::chmod(QFile::encodeName(git->path(main + "/tool.sh")).constData(), 0755);
        git->commitAll(main, "first\n\nbody of the first");
        git->git(main, {"tag", "-a", "v1", "-m", "version one"});
        git->git(main, {"branch", "feature"});
        git->write(main + "/a.txt", "one\ntwo changed\nthree\n");
        git->commitAll(main, "second");
        git->git(main, {"mv", "b.txt", "c.txt"});
        git->git(main, {"commit", "-q", "-m", "rename b to c"});
        git->write(main + "/c.txt", "bee\nbee bee\nlots of lines so the rename is found\n1\n2\n3\n4\n");
        git->commitAll(main, "edit c");
        git->git(main, {"tag", "light"});
        QFile::link("a.txt", git->path(main + "/link"));
        git->commitAll(main, "a link");
        git->git(main, {"remote", "add", "origin", "https://example.com/x.git"});
        git->git(main, {"remote", "add", "scp", "git@example.com:group/x.git"});
        git->git(main, {"update-ref", "refs/remotes/origin/main", "HEAD~1"});
        git->git(main, {"worktree", "add", "-q", "../wt linked", "feature"});
        git->write("wt linked/feature.txt", "feature\n");
        git->commitAll("wt linked", "feature work");
        git->git(main, {"worktree", "add", "-q", "--detach", "../wt detached", "v1"});
        // The working copy's own changes.
        git->git(main, {"mv", "c.txt", "d.txt"});
        git->write(main + "/a.txt", "one\nstaged\nthree\n");
        git->git(main, {"add", "a.txt"});
        git->write(main + "/a.txt", "one\nstaged then edited\nthree\n");
        QFile::rename(git->path(main + "/dir/file ü.txt"), git->path(main + "/moved ü.txt"));
        QFile::remove(git->path(main + "/tool.sh"));
        git->write(main + "/newdir/x.txt", "x\n");
        git->write(main + "/untracked.txt", "u\n");
        git->write(main + "/added.txt", "added\n");
        git->git(main, {"add", "added.txt"});

        git->makeConflictingBranches("merge");
        git->git("merge", {"merge", "other"}, true);
        git->makeConflictingBranches("rebase");
        git->git("rebase", {"rebase", "other"}, true);
        git->makeConflictingBranches("cherry-pick");
        git->git("cherry-pick", {"cherry-pick", "other"}, true);
        git->makeConflictingBranches("revert");
        git->write("revert/f.txt", "main again\n");
        git->commitAll("revert", "main again");
        git->git("revert", {"revert", "--no-edit", "HEAD~1"}, true);
        git->makeConflictingBranches("bisect");
        git->git("bisect", {"bisect", "start", "main", "main~1"});
    }
};

// A test suite on one set of these repositories, built before its first test
// and removed after its last.
class TGIServiceRepositoriesTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        repositories = new TGIServiceRepositories;
        repositories->build();
    }
    static void TearDownTestSuite()
    {
        delete repositories;
        repositories = nullptr;
    }

    static TGIGitFixture &git() { return *repositories->git; }

    static inline TGIServiceRepositories *repositories = nullptr;
};
