/*
 * Composes the title and the sentence for a Git operation that stopped on a conflict. sideOfItem
 * reduces a history item to a hash and a name, and forMergeType turns two such sides into a list
 * of styled runs. The plain and the rich sentence are both derived from that list, so their
 * wording cannot differ. Side a is where the changes land, and side b is what is being brought in
 * or undone.
 */
#include "TSLMergeColumnHeaderText.h"

#include "TSLGitCommit.h"
#include "TSLGitReference.h"

using HeaderRun = TSLMergeColumnHeaderText::Run;
using HeaderStyle = TSLMergeColumnHeaderText::Style;

// An empty hash means that no commit was found for the side; the placeholder keeps the sentence
// whole.
static QString headerHashOf(const TSLMergeColumnHeaderText::Side &side)
{
    return side.shortHash.isEmpty() ? QStringLiteral("N/A") : side.shortHash;
}

// "branch NAME (HASH)" with a name, else the hash alone.
static void appendHeaderReference(QList<HeaderRun> &sentence, const TSLMergeColumnHeaderText::Side &side)
{
    if (side.name.isEmpty()) {
        sentence.append(HeaderRun{headerHashOf(side), HeaderStyle::Hash});
        return;
    }
    sentence.append(HeaderRun{QStringLiteral("branch "), HeaderStyle::Plain});
    sentence.append(HeaderRun{side.name, HeaderStyle::Name});
    sentence.append(HeaderRun{QStringLiteral(" ("), HeaderStyle::Plain});
    sentence.append(HeaderRun{headerHashOf(side), HeaderStyle::Hash});
    sentence.append(HeaderRun{QStringLiteral(")"), HeaderStyle::Plain});
}

// A rebase names a branch without its hash.
static void appendHeaderRebaseSide(QList<HeaderRun> &sentence, const TSLMergeColumnHeaderText::Side &side)
{
    if (side.name.isEmpty()) {
        sentence.append(HeaderRun{headerHashOf(side), HeaderStyle::Hash});
        return;
    }
    sentence.append(HeaderRun{QStringLiteral("branch "), HeaderStyle::Plain});
    sentence.append(HeaderRun{side.name, HeaderStyle::Name});
}

// For type 2, with a as main at abc1234 and b as an unnamed def5678, the sentence reads "Merging
// def5678 into branch main (abc1234)". The order of the appends is the order of the words, and
// each run brings its own spaces.
TSLMergeColumnHeaderText TSLMergeColumnHeaderText::forMergeType(int mergeType, const Side &a, const Side &b)
{
    TSLMergeColumnHeaderText text;
    QList<Run> &sentence = text.sentence;
    switch (mergeType) {
    // An apply names only the side it lands on; b is not used.
    case 1:
        text.title = QStringLiteral("Conflict during Apply");
        sentence.append(HeaderRun{QStringLiteral("Merge conflict"), Style::Plain});
        sentence.append(HeaderRun{QStringLiteral(" in "), Style::Plain});
        appendHeaderReference(sentence, a);
        break;
    case 2:
        text.title = QStringLiteral("Conflict during Merge");
        sentence.append(HeaderRun{QStringLiteral("Merging "), Style::Plain});
        appendHeaderReference(sentence, b);
        sentence.append(HeaderRun{QStringLiteral(" into "), Style::Plain});
        appendHeaderReference(sentence, a);
        break;
    case 3:
        text.title = QStringLiteral("Conflict during Revert");
        sentence.append(HeaderRun{QStringLiteral("Reverting commit "), Style::Plain});
        // A revert speaks of a commit, so b's branch name is ignored. Its hash takes the name
        // style and comes out bold, not in the hash font.
        sentence.append(HeaderRun{headerHashOf(b), Style::Name});
        sentence.append(HeaderRun{QStringLiteral(" on "), Style::Plain});
        appendHeaderReference(sentence, a);
        break;
    case 4:
        text.title = QStringLiteral("Conflict during Cherry-Pick");
        sentence.append(HeaderRun{QStringLiteral("Cherry-picking commit "), Style::Plain});
        // Styled as in a revert: the picked commit's hash is bold and b's name is left out.
        sentence.append(HeaderRun{headerHashOf(b), Style::Name});
        sentence.append(HeaderRun{QStringLiteral(" onto "), Style::Plain});
        appendHeaderReference(sentence, a);
        break;
    case 5:
        text.title = QStringLiteral("Conflict during Rebase");
        sentence.append(HeaderRun{QStringLiteral("Rebasing "), Style::Plain});
        // With the names topic for b and main for a this gives "Rebasing branch topic onto branch
        // main"; a side without a name shows its hash.
        appendHeaderRebaseSide(sentence, b);
        sentence.append(HeaderRun{QStringLiteral(" onto "), Style::Plain});
        appendHeaderRebaseSide(sentence, a);
        break;
    default:
        break;
    }
    return text;
}

TSLMergeColumnHeaderText::Side TSLMergeColumnHeaderText::sideOfItem(const std::optional<TSLGitHistoryItem> &item)
{
    Side side;
    // Without an item both strings stay empty, and the sentence shows "N/A" for this side.
    if (!item)
        return side;
    if (item->commit())
        side.shortHash = item->commit()->shortHash();
    // Tested apart from the commit, so a side may have a hash without a name, or a name without a
    // hash.
    if (item->commitReference())
        side.name = item->commitReference()->shorthand();
    return side;
}

QString TSLMergeColumnHeaderText::plainSentence() const
{
    QString text;
    for (const Run &run : sentence)
        text += run.text;
    return text;
}

QString TSLMergeColumnHeaderText::richSentence(const QString &hashFontFamily) const
{
    QString html;
    for (const Run &run : sentence) {
        // Branch names may hold characters such as & or <, which the label would otherwise read as
        // markup: a<b becomes a&lt;b.
        const QString escaped = run.text.toHtmlEscaped();
        if (run.style == Style::Name)
            html += QStringLiteral("<b>%1</b>").arg(escaped);
        else if (run.style == Style::Hash)
            html += QStringLiteral("<span style=\"font-family:'%1'\">%2</span>")
                        .arg(hashFontFamily.toHtmlEscaped(), escaped);
        else
            html += escaped;
    }
    return html;
}
