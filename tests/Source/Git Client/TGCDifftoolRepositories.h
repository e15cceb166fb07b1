#pragma once

#include "TGIGitFixture.h"

#include <QDir>

#include <gtest/gtest.h>

// One small repository under the test program's home, "proj" (branches main
// and topic, a staged and an unstaged change), with the linked worktree
// "proj-topic" on topic; built once for a test suite.
class TGCDifftoolRepositoriesTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        root = QDir::homePath() + QStringLiteral("/difftool");
        QDir(root).removeRecursively();
        QDir().mkpath(root);
        fixture = new TGIGitFixture(root);
        fixture->initialise("proj");
        fixture->write("proj/a.txt", "a\n");
        fixture->write("proj/b.txt", "b\n");
        fixture->commitAll("proj", "first");
        fixture->git("proj", {"branch", "topic"});
        fixture->write("proj/a.txt", "a on main\n");
        fixture->commitAll("proj", "second");
        fixture->git("proj", {"worktree", "add", "-q", "../proj-topic", "topic"});
        fixture->write("proj-topic/b.txt", "b on topic\n");
        fixture->commitAll("proj-topic", "topic work");
        fixture->write("proj/a.txt", "a staged\n");
        fixture->git("proj", {"add", "a.txt"});
        fixture->write("proj/b.txt", "b unstaged\n");
    }
    static void TearDownTestSuite()
    {
        delete fixture;
        fixture = nullptr;
        QDir(root).removeRecursively();
    }

    static QString path(const QString &relative) { return fixture->path(relative); }
    static QString revParse(const QString &expression)
    {
        return fixture->gitLine("proj", {"rev-parse", "--verify", "-q", expression});
    }

    static inline QString root;
    static inline TGIGitFixture *fixture = nullptr;
};
