/*
 * Turns the raw text of a commit message into Markdown through a fixed chain of string passes.
 * Line breaks are normalised first, then the text is cut into paragraphs, wrongly split prose is
 * joined again, and each paragraph goes out as subject, code, structured lines or plain prose. The
 * line predicates steer these choices and build on each other: a line can be a label only if the
 * list, fence, key-value and heading tests reject it, and prose only if no block test matches.
 * Changing one predicate therefore shifts both joining and rendering.
 */
#include "TSLMarkdownFromCommitMessage.h"

#include <QRegularExpression>

#include <algorithm>
#include <optional>

namespace {

// Built once for the process; matching on a shared expression is thread-safe.
const QRegularExpression &commitMessageListNumberExpression()
{
    // The white space after the mark is required, so "3.5 times" is no list item while "3. Times"
    // and "3) Times" are. The Unicode option lets \d and \s match beyond ASCII.
    static const QRegularExpression expression(QStringLiteral("^\\d+[.)]\\s+"),
                                               QRegularExpression::UseUnicodePropertiesOption);
    return expression;
}

const QRegularExpression &commitMessageKeyValueExpression()
{
    static const QRegularExpression expression(QStringLiteral("^[A-Za-z0-9-]+:\\s+.+$"),
                                               QRegularExpression::UseUnicodePropertiesOption);
    return expression;
}

// Covers the Unicode space separators too, such as the no-break space, but no line breaks.
bool isCommitMessageHorizontalSpace(QChar c)
{
    return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
}

QString trimmedCommitMessageLine(const QString &line)
{
    qsizetype start = 0;
    qsizetype end = line.size();
    while (start < end && isCommitMessageHorizontalSpace(line.at(start)))
        ++start;
    while (end > start && isCommitMessageHorizontalSpace(line.at(end - 1)))
        --end;
    return line.mid(start, end - start);
}

bool isBlankCommitMessageLine(const QString &line)
{
    return trimmedCommitMessageLine(line).isEmpty();
}

// Takes spaces and tabs only, a narrower set than the trimming uses, because this text is put back
// in front of a list item as its nesting.
QString leadingCommitMessageIndent(const QString &line)
{
    qsizetype end = 0;
    while (end < line.size() && (line.at(end) == QLatin1Char(' ') || line.at(end) == QLatin1Char('\t')))
        ++end;
    return line.left(end);
}

bool startsWithAny(const QString &text, std::initializer_list<const char *> prefixes)
{
    for (const char *prefix : prefixes) {
        if (text.startsWith(QLatin1String(prefix)))
            return true;
    }
    return false;
}

// Hints that a line carries on a sentence begun before it, as in "when loading" or "(see below)".
// Symbols such as "+" are not punctuation to Qt.
bool startsLowercaseOrPunctuation(const QString &trimmedLine)
{
    if (trimmedLine.isEmpty())
        return false;
    const QChar first = trimmedLine.at(0);
    return first.isLower() || first.isPunct();
}

// A hit is only a hint, since "if " and "for " open ordinary sentences too. That is why
// isCodeParagraph also demands at least one indented line.
bool looksLikeCode(const QString &trimmedLine)
{
    if (startsWithAny(trimmedLine,
                      {"@", "{", "}", "func ", "mutating func ", "var ", "let ", "if ", "else", "guard ", "return ",
                       "struct ", "class ", "enum ", "protocol ", "switch ", "case ", "while ", "for "}))
        return true;
    for (const char *part : {"->", "::", " {", " }", ";"}) {
        if (trimmedLine.contains(QLatin1String(part)))
            return true;
    }
    return trimmedLine.endsWith(QLatin1Char('{')) || trimmedLine.endsWith(QLatin1Char('}'));
}

QString joinedWithSpaces(const QStringList &lines)
{
    return lines.join(QLatin1Char(' '));
}

// Step 1: a message stored with "\n" written out as two characters gets its
// line breaks back, but only when such sequences clearly outnumber real breaks.
QString withEscapedLineBreaksRepaired(const QString &message)
{
    // The written-out form must occur at least twice and more often than real breaks: 2 against 1
    // is repaired, 2 against 2 is left alone, so a message that merely mentions the sequence
    // survives.
    const qsizetype escapedCount = message.count(QLatin1String("\\n"));
    const qsizetype realCount = message.count(QLatin1Char('\n'));
    if (escapedCount < 2 || escapedCount <= realCount)
        return message;
    QString repaired = message;
    // The longer sequence goes first; otherwise its "\r" half would stay behind as visible text.
    repaired.replace(QLatin1String("\\r\\n"), QStringLiteral("\n"));
    repaired.replace(QLatin1String("\\n"), QStringLiteral("\n"));
    return repaired;
}

QString withLineFeedsOnly(QString text)
{
    // CR LF pairs must go before single CRs. In the other order each pair would become two line
    // feeds, and the blank line between them would split a paragraph.
    text.replace(QLatin1String("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QChar(0x2028), QLatin1Char('\n'));
    text.replace(QChar(0x2029), QLatin1Char('\n'));
    text.replace(QChar(0x0085), QLatin1Char('\n'));
    return text;
}

// Rewrites a line that is bold as a whole and ends in a colon, so "**Changes:**" becomes "###
// Changes:". The later passes then see a heading, which is never joined with prose.
QString withBoldTitlesAsHeadings(const QString &text)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString &line : lines) {
        const QString trimmed = trimmedCommitMessageLine(line);
        // Five units is the least that leaves something between the two pairs of asterisks.
        if (trimmed.size() < 5 || !trimmed.startsWith(QLatin1String("**")) || !trimmed.endsWith(QLatin1String("**")))
            continue;
        const QString inner = trimmedCommitMessageLine(trimmed.mid(2, trimmed.size() - 4));
        // The last test rejects lines with several bold spans, such as "**a** and **b:**", whose
        // outer asterisks do not belong together.
        if (inner.endsWith(QLatin1Char(':')) && TSLCommitMessageWordCount(inner) <= 8
            && !inner.contains(QLatin1String("**")))
            line = QStringLiteral("### ") + inner;
    }
    return lines.join(QLatin1Char('\n'));
}

// Splits at blank lines, except inside a fence, where blank lines belong to the code. A fence with
// no blank line before it stays in the paragraph above, and one that is never closed takes the
// rest of the message into its paragraph.
QList<QStringList> commitMessageParagraphs(const QString &text)
{
    QList<QStringList> paragraphs;
    QStringList current;
    bool inFence = false;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        if (TSLCommitMessageLineIsFence(trimmedCommitMessageLine(line))) {
            current.append(line);
            inFence = !inFence;
        } else if (inFence || !isBlankCommitMessageLine(line)) {
            current.append(line);
        } else if (!current.isEmpty()) {
            paragraphs.append(current);
            current.clear();
        }
    }
    if (!current.isEmpty())
        paragraphs.append(current);
    return paragraphs;
}

bool isSingleLabelParagraph(const QStringList &paragraph)
{
    return paragraph.size() == 1 && TSLCommitMessageLineIsLabel(trimmedCommitMessageLine(paragraph.first()));
}

// Decides whether a blank line fell in the middle of a sentence. Prose after prose is joined if
// the first part has no sentence end or the second starts in lower case or with punctuation: "The
// cache was" and "Rebuilt on load" join, "It works." and "Next step" do not.
bool continuesProse(const QStringList &last, const QStringList &next)
{
    if (last.isEmpty() || next.isEmpty() || !TSLCommitMessageParagraphIsProse(last))
        return false;
    const bool nextIsProse = TSLCommitMessageParagraphIsProse(next);
    const bool nextIsLabel = isSingleLabelParagraph(next);
    if (!nextIsProse && !nextIsLabel)
        return false;
    const QString lastLine = trimmedCommitMessageLine(last.last());
    const QString firstLine = trimmedCommitMessageLine(next.first());
    if (lastLine.isEmpty() || firstLine.isEmpty())
        return false;
    const bool endsSentence = TSLCommitMessageLineEndsSentence(lastLine);
    // A label is weaker evidence, as it may well introduce a section, so here both signs are
    // needed instead of one.
    if (nextIsLabel && !nextIsProse)
        return !endsSentence && startsLowercaseOrPunctuation(firstLine);
    return !endsSentence || startsLowercaseOrPunctuation(firstLine);
}

// Answers the trimmed line if the paragraph can stand as a subject: one line of at most 120 units
// that is not a list item, fence, key-value line, label or heading and has no colon at its end.
std::optional<QString> subjectBlock(const QStringList &paragraph)
{
    if (paragraph.size() != 1)
        return std::nullopt;
    const QString line = trimmedCommitMessageLine(paragraph.first());
    if (line.isEmpty() || line.size() > 120 || TSLCommitMessageLineIsListItem(line) || TSLCommitMessageLineIsFence(line)
        || TSLCommitMessageLineIsKeyValue(line) || TSLCommitMessageLineIsLabel(line)
        || TSLCommitMessageLineIsHeading(line) || line.endsWith(QLatin1Char(':')))
        return std::nullopt;
    return line;
}

// A first paragraph that can stand as the subject is never joined with the
// body: Git's subject lines end without a full stop, and joining them would
// run every subject into its body.
QList<QStringList> withSplitProseRejoined(const QList<QStringList> &paragraphs)
{
    QList<QStringList> joined;
    for (const QStringList &paragraph : paragraphs) {
        // Guards only the step right after the first paragraph. "Fix crash" followed by "when
        // loading files" stays two paragraphs although the second starts in lower case; from the
        // third paragraph on the usual test applies.
        const bool afterSubject = joined.size() == 1 && subjectBlock(joined.first()).has_value();
        if (!joined.isEmpty() && !afterSubject && continuesProse(joined.last(), paragraph))
            joined.last().append(paragraph);
        else
            joined.append(paragraph);
    }
    return joined;
}

// Needs one line indented by four columns or more, and then either every line indented or two
// lines that count as code. An indented line counts as code too, so "return x;" above an indented
// "y" gives 1 and 2 and passes, while "call it" above an indented "y" gives 1 and 1 and fails.
bool isCodeParagraph(const QStringList &paragraph)
{
    qsizetype indentedCount = 0;
    qsizetype codeCount = 0;
    for (const QString &line : paragraph) {
        const QString trimmed = trimmedCommitMessageLine(line);
        if (trimmed.isEmpty())
            continue;
        const bool indented = TSLCommitMessageIndentWidth(line) >= 4;
        indentedCount += indented ? 1 : 0;
        codeCount += (indented || looksLikeCode(trimmed)) ? 1 : 0;
    }
    return indentedCount > 0 && (indentedCount == paragraph.size() || codeCount >= 2);
}

// The lines of one paragraph that holds block lines, each block on its own
// line with an empty line after it, list items with their continuation
// lines joined on, prose between them joined into one line.
class CommitMessageStructuredRendering
{
public:
    // Nothing resets the collected output, so each paragraph needs a fresh instance. Lines pile up
    // in the open item or in the pending prose, never in both at once, because addLine empties one
    // before it fills the other.
    QString render(const QStringList &paragraph)
    {
        for (qsizetype index = 0; index < paragraph.size(); ++index) {
            const QString &line = paragraph.at(index);
            const QString trimmed = trimmedCommitMessageLine(line);
            if (trimmed.isEmpty())
                continue;
            if (TSLCommitMessageLineIsFence(trimmed)) {
                // Moves to the closing fence; the loop's own increment then steps past it.
                index = appendFencedBlock(paragraph, index);
                continue;
            }
            addLine(line, trimmed);
        }
        flushItem();
        flushProse();
        // The caller puts a blank line between blocks itself, so empty lines left at the end would
        // add to it.
        while (!m_output.isEmpty() && m_output.last().isEmpty())
            m_output.removeLast();
        return m_output.join(QLatin1Char('\n'));
    }

private:
    void addLine(const QString &line, const QString &trimmed)
    {
        if (TSLCommitMessageLineIsListItem(trimmed)) {
            // Items are written straight below one another without empty lines, which keeps the
            // list tight in Markdown.
            flushProse();
            flushItem();
            m_itemIndent = TSLCommitMessageIndentWidth(line);
            // The original indentation is kept so that nested items stay nested.
            m_item = leadingCommitMessageIndent(line) + trimmed;
            return;
        }
        if (m_item) {
            // A plain line continues the item if it is indented at least as far as the item's
            // marker. "- Move the" followed by "cache" at column 0 becomes "- Move the cache"; the
            // same line below an item indented by two ends that item.
            if (!TSLCommitMessageLineIsBlock(trimmed) && TSLCommitMessageIndentWidth(line) >= m_itemIndent) {
                m_item->append(QLatin1Char(' ') + trimmed);
                return;
            }
            flushItem();
        }
        const bool isLabel = TSLCommitMessageLineIsLabel(trimmed);
        // A colon inside hard-wrapped prose can make a line look like a label. After "This
        // changes", the line "the parser: now faster" is still the same sentence, so it joins the
        // pending prose instead of breaking it.
        if (isLabel && !m_pending.isEmpty() && !TSLCommitMessageLineEndsSentence(m_pending.last())) {
            m_pending.append(trimmed);
            return;
        }
        const bool standsAlone = isLabel || TSLCommitMessageLineIsHeading(trimmed)
            || TSLCommitMessageLineIsKeyValue(trimmed) || trimmed.startsWith(QLatin1Char('>'))
            || trimmed.startsWith(QLatin1Char('|')) || TSLCommitMessageLineIsRule(trimmed);
        if (!standsAlone) {
            m_pending.append(trimmed);
            return;
        }
        startBlock();
        m_output.append(trimmed);
        // The empty line keeps neighbours apart; without it Markdown would run "Fixes: #1" and
        // "Refs: #2" into one paragraph.
        m_output.append(QString());
    }

    // The fence lines and everything between them are kept as written, so
    // fenced code keeps its lines and indentation. Answers the index of the
    // closing fence (the last line when the fence is never closed).
    qsizetype appendFencedBlock(const QStringList &paragraph, qsizetype openingIndex)
    {
        startBlock();
        m_output.append(trimmedCommitMessageLine(paragraph.at(openingIndex)));
        qsizetype index = openingIndex + 1;
        for (; index < paragraph.size(); ++index) {
            const QString &line = paragraph.at(index);
            if (TSLCommitMessageLineIsFence(trimmedCommitMessageLine(line))) {
                m_output.append(trimmedCommitMessageLine(line));
                break;
            }
            m_output.append(line);
        }
        m_output.append(QString());
        // If no closing fence was met, index equals paragraph.size() here, which ends the loop in
        // render as well.
        return index;
    }

    // Closes whatever is open and makes sure of one empty line before the new block. The first
    // block gets none, and an empty line already there is not doubled.
    void startBlock()
    {
        flushProse();
        flushItem();
        if (!m_output.isEmpty() && !m_output.last().isEmpty())
            m_output.append(QString());
    }

    void flushProse()
    {
        if (m_pending.isEmpty())
            return;
        m_output.append(joinedWithSpaces(m_pending));
        m_pending.clear();
    }

    void flushItem()
    {
        if (!m_item)
            return;
        m_output.append(*m_item);
        m_item.reset();
        m_itemIndent = 0;
    }

    // Finished lines; an empty string stands for a blank line.
    QStringList m_output;
    // Trimmed prose lines that will leave as one joined line.
    QStringList m_pending;
    // The list item still open for continuation lines, with its indentation in front. The indent
    // width below means something only while this is set.
    std::optional<QString> m_item;
    qsizetype m_itemIndent = 0;
};

// Up to four columns of indentation go, as they go from an indented code block.
QString withoutCodeIndent(const QString &line)
{
    qsizetype width = 0;
    qsizetype index = 0;
    // A tab counts as four columns and is removed whole. Six spaces lose four and keep two, so the
    // code's inner indentation survives.
    while (index < line.size() && width < 4 && (line.at(index) == u' ' || line.at(index) == u'\t')) {
        width += line.at(index) == u'\t' ? 4 : 1;
        ++index;
    }
    return line.mid(index);
}

// Indented code right after a list item would be read as more of that item;
// fenced, it stands on its own and shows the text an indented block shows.
QString fencedCodeBlock(const QStringList &paragraph)
{
    qsizetype longestBackticks = 0;
    for (const QString &line : paragraph) {
        qsizetype run = 0;
        for (const QChar c : line) {
            run = c == u'`' ? run + 1 : 0;
            longestBackticks = std::max(longestBackticks, run);
        }
    }
    // A fence must be longer than every run of backticks inside it, or such a run could close it
    // early. No backticks give a fence of 3, a run of 3 gives 4.
    const QString fence(std::max<qsizetype>(3, longestBackticks + 1), u'`');
    QStringList lines{fence};
    for (const QString &line : paragraph)
        lines.append(withoutCodeIndent(line));
    lines.append(fence);
    return lines.join(QLatin1Char('\n'));
}

// Looking at the last line is enough, because the rendering joins continuation lines onto their
// item.
bool endsWithListItem(const QString &block)
{
    return TSLCommitMessageLineIsListItem(trimmedCommitMessageLine(block.section(QLatin1Char('\n'), -1)));
}

QString proseBlock(const QStringList &paragraph)
{
    QStringList lines;
    for (const QString &line : paragraph) {
        const QString trimmed = trimmedCommitMessageLine(line);
        if (!trimmed.isEmpty())
            lines.append(trimmed);
    }
    return joinedWithSpaces(lines);
}

// One block line anywhere sends the whole paragraph through the structured rendering; only
// paragraphs without any are simply joined into one line.
bool holdsBlockLine(const QStringList &paragraph)
{
    for (const QString &line : paragraph) {
        if (TSLCommitMessageLineIsBlock(trimmedCommitMessageLine(line)))
            return true;
    }
    return false;
}

} // namespace

bool TSLCommitMessageLineIsFence(const QString &line)
{
    // Only the start is tested, so an opening line with a language name, such as "```cpp", counts
    // too.
    return line.startsWith(QLatin1String("```")) || line.startsWith(QLatin1String("~~~"));
}

bool TSLCommitMessageLineIsListItem(const QString &line)
{
    if (line.isEmpty())
        return false;
    // The space after the marker matters: "-flag" and "**bold**" are not items.
    return startsWithAny(line, {"- ", "* ", "+ ", "\u2022 ", "- [", "* [", "+ ["})
        || commitMessageListNumberExpression().match(line).hasMatch();
}

bool TSLCommitMessageLineIsKeyValue(const QString &line)
{
    return !line.isEmpty() && commitMessageKeyValueExpression().match(line).hasMatch();
}

bool TSLCommitMessageLineIsHeading(const QString &line)
{
    return line.startsWith(QLatin1Char('#'));
}

bool TSLCommitMessageLineIsRule(const QString &line)
{
    // A prefix test, so "--- a/file" counts as a rule just as "---" does.
    return startsWithAny(line, {"---", "***", "___"});
}

// Counts the changes from white space to text, so runs of spaces add nothing: "Fix  the bug" has 3
// words.
qsizetype TSLCommitMessageWordCount(const QString &line)
{
    qsizetype count = 0;
    bool inWord = false;
    for (const QChar c : line) {
        const bool separator = c.isSpace();
        if (!separator && !inWord)
            ++count;
        inWord = !separator;
    }
    return count;
}

// There are two ways to be a label. A colon at the end allows up to eight words, as in "Known
// issues:"; a colon inside allows up to six and no closing full stop, exclamation or question
// mark, as in "Parser update: faster now". "Note: faster" is a key-value line and so no label.
bool TSLCommitMessageLineIsLabel(const QString &line)
{
    if (line.isEmpty() || line.size() > 80 || TSLCommitMessageLineIsListItem(line) || TSLCommitMessageLineIsFence(line)
        || TSLCommitMessageLineIsKeyValue(line) || TSLCommitMessageLineIsHeading(line))
        return false;
    const qsizetype words = TSLCommitMessageWordCount(line);
    if (line.endsWith(QLatin1Char(':')) && words < 9)
        return true;
    const QChar last = line.back();
    return line.contains(QLatin1String(": ")) && last != QLatin1Char('.') && last != QLatin1Char('!')
        && last != QLatin1Char('?') && words < 7;
}

bool TSLCommitMessageLineIsBlock(const QString &line)
{
    if (line.isEmpty())
        return false;
    return TSLCommitMessageLineIsFence(line) || TSLCommitMessageLineIsListItem(line)
        || TSLCommitMessageLineIsKeyValue(line) || TSLCommitMessageLineIsHeading(line)
        || TSLCommitMessageLineIsLabel(line) || line.startsWith(QLatin1Char('>')) || line.startsWith(QLatin1Char('|'))
        || TSLCommitMessageLineIsRule(line);
}

bool TSLCommitMessageLineEndsSentence(const QString &line)
{
    if (line.isEmpty())
        return false;
    const QChar last = line.back();
    // A semicolon counts as an end, while a colon or comma leaves the sentence open.
    return last == QLatin1Char('.') || last == QLatin1Char('!') || last == QLatin1Char('?') || last == QLatin1Char(';');
}

bool TSLCommitMessageParagraphIsProse(const QStringList &paragraph)
{
    if (paragraph.isEmpty())
        return false;
    for (const QString &line : paragraph) {
        const QString trimmed = trimmedCommitMessageLine(line);
        // A single blank or block line disqualifies the whole paragraph.
        if (trimmed.isEmpty() || TSLCommitMessageLineIsBlock(trimmed))
            return false;
    }
    return true;
}

// Must get the line as it was written, since a trimmed line always measures 0.
qsizetype TSLCommitMessageIndentWidth(const QString &line)
{
    qsizetype width = 0;
    for (const QChar c : line) {
        if (c == QLatin1Char(' '))
            width += 1;
        else if (c == QLatin1Char('\t'))
            width += 4;
        else
            break;
    }
    return width;
}

// For example, a subject "Fix crash", a body wrapped as "The parser" and "read too far.", and two
// list items come out as three blocks: the subject, the body on one line, and the list. An empty
// message gives an empty string.
QString TSLMarkdownFromCommitMessage(const QString &message)
{
    // Runs first so that the breaks it restores are there for the paragraph split.
    QString text = withEscapedLineBreaksRepaired(message);
    text = withLineFeedsOnly(std::move(text));
    // Inside a code span the comment marks show as text; left bare, Markdown would take them as an
    // HTML comment and hide what lies between them.
    text.replace(QLatin1String("<!--"), QStringLiteral("`<!--`"));
    text.replace(QLatin1String("-->"), QStringLiteral("`-->`"));
    text = withBoldTitlesAsHeadings(text);

    const QList<QStringList> paragraphs = withSplitProseRejoined(commitMessageParagraphs(text));
    QStringList blocks;
    for (qsizetype index = 0; index < paragraphs.size(); ++index) {
        const QStringList &paragraph = paragraphs.at(index);
        // A lone paragraph is not treated as a subject and goes through the ordinary choices
        // below. A subject is written trimmed, so an indented one is not taken for code.
        if (index == 0 && paragraphs.size() >= 2) {
            if (std::optional<QString> subject = subjectBlock(paragraph)) {
                blocks.append(*subject);
                continue;
            }
        }
        // Code is tested before block lines, because a line such as "#include" would otherwise
        // pass for a heading.
        if (isCodeParagraph(paragraph)) {
            const bool followsList = !blocks.isEmpty() && endsWithListItem(blocks.constLast());
            blocks.append(followsList ? fencedCodeBlock(paragraph) : paragraph.join(QLatin1Char('\n')));
            continue;
        }
        const QString block
            = holdsBlockLine(paragraph) ? CommitMessageStructuredRendering().render(paragraph) : proseBlock(paragraph);
        // An empty block would leave extra blank lines when the blocks are joined.
        if (!block.isEmpty())
            blocks.append(block);
    }
    return blocks.join(QStringLiteral("\n\n"));
}
