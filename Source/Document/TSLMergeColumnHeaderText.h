#pragma once

#include "TSLGitHistoryItem.h"

#include <QList>
#include <QString>

#include <optional>

// The two texts of the merge column header for a Git operation stopped on a
// conflict: a title that names the operation and a sentence, built piece by
// piece in three styles, that says what is combined with what (branch names
// in the name style, short hashes in the hash style, "N/A" for a missing
// commit). Values only; any thread.
class TSLMergeColumnHeaderText
{
public:
    enum class Style { Plain, Name, Hash };
    struct Run
    {
        QString text;
        Style style = Style::Plain;
        bool operator==(const Run &) const = default;
    };
    // What the header shows of one side: its short hash and branch name, empty when it has none.
    struct Side
    {
        QString shortHash;
        QString name;
    };

    QString title;
    QList<Run> sentence;

    // By the merge information's type: 1 apply, 2 merge, 3 revert, 4
    // cherry-pick, 5 rebase; any other type leaves both texts empty.
    static TSLMergeColumnHeaderText forMergeType(int mergeType, const Side &a, const Side &b);
    // The short hash of the item's commit and the short name of its commit reference.
    static Side sideOfItem(const std::optional<TSLGitHistoryItem> &item);

    // The sentence's characters without their styles.
    QString plainSentence() const;
    // The sentence as rich text for a label: names bold, hashes in the font
    // family given, every piece escaped.
    QString richSentence(const QString &hashFontFamily) const;
};
