/*
 * Builds references from a full name and a null repository, and checks what can be told from the
 * name alone: short forms, kind, equality and hash. A last test pins the lists of look-up patterns
 * and special names, order included.
 */
#include "TSLGitReference.h"

#include <gtest/gtest.h>

namespace {

TEST(TSLGitReference, ShortNamesAndKindsFollowTheFullName)
{
    // The two short forms differ only for tags: refs/tags/release-2 gives "release-2" as shorthand
    // but "tags/release-2" as shortened name. HEAD counts as a local branch, and refs/stash is of
    // no kind, which leaves the brackets empty.
    const struct
    {
        const char *name;
        const char *shorthand;
        const char *shortenedName;
        bool local, remote, tag;
        const char *kind;
    } rows[] = {
        {"refs/heads/main", "main", "main", true, false, false, "(Local)"},
        {"refs/heads/feature/x", "feature/x", "feature/x", true, false, false, "(Local)"},
        {"refs/remotes/origin/main", "origin/main", "origin/main", false, true, false, "(Remote)"},
        {"refs/tags/release-2", "release-2", "tags/release-2", false, false, true, "( Tag)"},
        {"HEAD", "HEAD", "HEAD", true, false, false, "(Local)"},
        {"refs/stash", "stash", "stash", false, false, false, "()"},
        // Every "refs/" goes, also one inside the name.
        {"refs/heads/refs/x", "x", "x", true, false, false, "(Local)"},
        {"refs/tags/a/refs/b", "a/b", "tags/a/b", false, false, true, "( Tag)"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const TSLGitReference reference(nullptr, QString::fromLatin1(row.name));
        EXPECT_EQ(reference.shorthand(), row.shorthand);
        EXPECT_EQ(reference.shortenedName(), row.shortenedName);
        EXPECT_EQ(reference.isLocalBranch(), row.local);
        EXPECT_EQ(reference.isRemoteBranch(), row.remote);
        EXPECT_EQ(reference.isTag(), row.tag);
        EXPECT_EQ(reference.kindDescription(), row.kind);
        EXPECT_EQ(reference.isHEAD(), QLatin1String(row.name) == QLatin1String("HEAD"));
    }
}

TEST(TSLGitReference, EqualByFullNameWhateverTheRepository)
{
    const TSLGitReference main(nullptr, QStringLiteral("refs/heads/main"));
    const TSLGitReference same(nullptr, QStringLiteral("refs/heads/main"));
    const TSLGitReference tag(nullptr, QStringLiteral("refs/tags/main"));
    EXPECT_TRUE(main.isEqualToReference(&same));
    // Equal references must hash alike, or a QHash or QSet would keep both.
    EXPECT_EQ(qHash(main), qHash(same));
    // The short name is "main" for both, so only the full name tells the branch from the tag.
    EXPECT_FALSE(main.isEqualToReference(&tag));
    EXPECT_FALSE(main.isEqualToReference(nullptr));
}

TEST(TSLGitReference, LookUpPatternsAndSpecialNamesInGitsOrder)
{
    // The order decides which reference wins. A name that is both a tag and a branch means the
    // tag, and the last pattern lets a remote's bare name stand for its HEAD.
    EXPECT_EQ(
        TSLGitReference::commonReferenceFormats(),
        (QStringList{"%1", "refs/%1", "refs/tags/%1", "refs/heads/%1", "refs/remotes/%1", "refs/remotes/%1/HEAD"}));
    EXPECT_EQ(TSLGitReference::specialSymbolicReferences(),
              (QStringList{"HEAD", "FETCH_HEAD", "ORIG_HEAD", "MERGE_HEAD", "CHERRY_PICK_HEAD"}));
}

} // namespace
