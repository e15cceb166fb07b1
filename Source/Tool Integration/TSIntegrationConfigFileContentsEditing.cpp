#include "TSIntegrationConfigFileContents.h"
#include "TSIntegrationConfigFileEdit.h"
#include "TSIntegrationConfigSectionHeader.h"

#include <algorithm>
#include <numeric>

namespace {

using ConfigEditingKeyValues = QList<std::pair<QString, QString>>;

QList<std::optional<TSIntegrationConfigSectionHeader>>
configEditingParsedHeaders(const TSIntegrationConfigValues &wanted)
{
    QList<std::optional<TSIntegrationConfigSectionHeader>> headers;
    for (const TSIntegrationConfigSectionValues &section : wanted)
        headers.append(TSIntegrationConfigSectionHeader::parse(section.header));
    return headers;
}

// Takes the first wanted section still to find that the header line names
// off the list; answers its index, or -1.
qsizetype configEditingTakeMatchingSection(const QString &sectionLine,
                                           const QList<std::optional<TSIntegrationConfigSectionHeader>> &headers,
                                           QList<qsizetype> &remaining)
{
    const std::optional<TSIntegrationConfigSectionHeader> header = TSIntegrationConfigSectionHeader::parse(sectionLine);
    if (!header)
        return -1;
    for (qsizetype position = 0; position < remaining.size(); ++position) {
        const std::optional<TSIntegrationConfigSectionHeader> &wanted = headers[remaining[position]];
        if (wanted && wanted->matches(*header))
            return remaining.takeAt(position);
    }
    return -1;
}

// Git reads key names without regard to case.
qsizetype configEditingIndexOfKey(const ConfigEditingKeyValues &keyValues, const QString &key)
{
    const QString trimmedKey = key.trimmed();
    for (qsizetype index = 0; index < keyValues.size(); ++index) {
        if (keyValues[index].first.compare(trimmedKey, Qt::CaseInsensitive) == 0)
            return index;
    }
    return -1;
}

QString configEditingLines(const ConfigEditingKeyValues &keyValues, const QString &lineEnding)
{
    QString lines;
    for (const auto &[key, value] : keyValues)
        lines += QStringLiteral("\t%1 = %2 %3%4")
                     .arg(key, value, TSIntegrationConfigFileContents::OwnLineMark, lineEnding);
    return lines;
}

// A file whose last line had no line ending keeps it so: the one that an
// edit left at the end goes (the user's last line was ended only for what
// followed it, or what followed was ours and is gone).
QString configEditingKeepingUnterminatedEnd(QString text, const QString &original)
{
    if (original.isEmpty() || original.endsWith(u'\n') || !text.endsWith(u'\n'))
        return text;
    text.chop(text.endsWith(QLatin1String("\r\n")) ? 2 : 1);
    return text;
}

// The user's line behind the kept prefix, every physical line of it, so
// that git skips all of it; it ends with a line ending, so that its
// replacement starts a line of its own.
QString configEditingKeptLines(QStringView original, const QString &lineEnding)
{
    QString kept;
    for (qsizetype start = 0; start < original.size();) {
        const qsizetype newline = original.indexOf(u'\n', start);
        const qsizetype end = newline < 0 ? original.size() : newline + 1;
        kept += TSIntegrationConfigFileContents::KeptLinePrefix;
        kept += original.mid(start, end - start);
        start = end;
    }
    if (!kept.endsWith(u'\n'))
        kept += lineEnding;
    return kept;
}

qsizetype configEditingLineEnd(const QString &text, qsizetype start)
{
    const qsizetype newline = text.indexOf(u'\n', start);
    return newline < 0 ? text.size() : newline + 1;
}

// Takes the kept prefix off every kept line of the text.
void configEditingRestoreKeptLines(const QString &text, QList<TSIntegrationConfigFileEdit> &edits)
{
    const QString &prefix = TSIntegrationConfigFileContents::KeptLinePrefix;
    for (qsizetype start = 0; start < text.size(); start = configEditingLineEnd(text, start)) {
        if (QStringView(text).mid(start).startsWith(prefix))
            edits.append(TSIntegrationConfigFileEdit::editWithRange(start, prefix.size(), QString()));
    }
}

QList<qsizetype> configEditingAllIndexes(qsizetype count)
{
    QList<qsizetype> indexes(count);
    std::iota(indexes.begin(), indexes.end(), 0);
    return indexes;
}

QString configEditingApplied(QString text, QList<TSIntegrationConfigFileEdit> edits)
{
    std::stable_sort(edits.begin(), edits.end(),
                     [](const auto &left, const auto &right) { return left.location() > right.location(); });
    for (const TSIntegrationConfigFileEdit &edit : edits)
        edit.applyToString(text);
    return text;
}

// A header of ours that stays, since the user's lines are in its section,
// becomes theirs: its mark goes.
void configEditingUnmarkHeader(const QString &text, qsizetype start, QList<TSIntegrationConfigFileEdit> &edits)
{
    const QString &mark = TSIntegrationConfigFileContents::OwnLineMark;
    qsizetype end = configEditingLineEnd(text, start);
    while (end > start && text[end - 1].isSpace())
        --end;
    if (!QStringView(text).mid(start, end - start).endsWith(mark))
        return;
    qsizetype markStart = end - mark.size();
    while (markStart > start && text[markStart - 1].isSpace() && text[markStart - 1] != u'\n')
        --markStart;
    edits.append(TSIntegrationConfigFileEdit::editWithRange(markStart, end - markStart, QString()));
}

// A section that lost its last line goes: from its header to the next
// header, or its header line alone at the end of the text. Any other line
// left in it (a comment, a key without a value) keeps it.
QString configEditingWithoutEmptiedSections(QString text, const QList<qsizetype> &sectionStarts)
{
    QList<TSIntegrationConfigFileEdit> removals;
    for (const qsizetype start : sectionStarts) {
        const qsizetype headerEnd = configEditingLineEnd(text, start);
        qsizetype lineStart = headerEnd;
        bool keepsContent = false;
        while (lineStart < text.size()) {
            const qsizetype lineEnd = configEditingLineEnd(text, lineStart);
            const QString line = text.mid(lineStart, lineEnd - lineStart).trimmed();
            if (line.startsWith(u'['))
                break;
            keepsContent = keepsContent || !line.isEmpty();
            lineStart = lineEnd;
        }
        if (keepsContent) {
            configEditingUnmarkHeader(text, start, removals);
            continue;
        }
        const qsizetype end = lineStart < text.size() ? lineStart : headerEnd;
        removals.append(TSIntegrationConfigFileEdit::editWithRange(start, end - start, QString()));
    }
    return configEditingApplied(std::move(text), removals);
}

} // namespace

bool TSIntegrationConfigFileContents::containsValuesInSections(const TSIntegrationConfigValues &wanted) const
{
    if (wanted.isEmpty())
        return false;
    const auto headers = configEditingParsedHeaders(wanted);
    QList<qsizetype> remaining = configEditingAllIndexes(wanted.size());
    ConfigEditingKeyValues unfound;
    bool mismatch = false;
    enumerateSections(
        [&](const SectionLine &line) {
            if (!unfound.isEmpty())
                return mismatch = true;
            if (const qsizetype index = configEditingTakeMatchingSection(line.name, headers, remaining); index >= 0)
                unfound = wanted[index].values;
            return false;
        },
        [&](const KeyValueLine &line) {
            const qsizetype index = configEditingIndexOfKey(unfound, line.key);
            if (index < 0)
                return false;
            if (!line.value.trimmed().startsWith(unfound[index].second))
                return mismatch = true;
            unfound.removeAt(index);
            return false;
        });
    return !mismatch && remaining.isEmpty() && unfound.isEmpty();
}

bool TSIntegrationConfigFileContents::isOwnLine(QStringView line)
{
    return line.trimmed().endsWith(OwnLineMark);
}

QString TSIntegrationConfigFileContents::valueWithoutOwnLineMark(const QString &value)
{
    const QString trimmed = value.trimmed();
    return trimmed.endsWith(OwnLineMark) ? trimmed.chopped(OwnLineMark.size()).trimmed() : trimmed;
}

bool TSIntegrationConfigFileContents::containsOwnLines() const
{
    bool found = false;
    enumerateSections([&](const SectionLine &line) { return found = isOwnLine(line.name); },
                      [&](const KeyValueLine &line) { return found = isOwnLine(line.value); });
    return found;
}

std::optional<TSIntegrationConfigFileContents>
TSIntegrationConfigFileContents::fileContentsByEnsuringValuesInSections(const TSIntegrationConfigValues &wanted) const
{
    const QString lineEnding = lineEndingString();
    const auto headers = configEditingParsedHeaders(wanted);
    QList<qsizetype> remaining = configEditingAllIndexes(wanted.size());
    ConfigEditingKeyValues pending;
    bool unmarkedLinesOfOurs = false;
    QList<TSIntegrationConfigFileEdit> edits;
    enumerateSections(
        [&](const SectionLine &line) {
            // Missing keys go at the end of their section, just before the next one.
            if (!pending.isEmpty())
                edits.append(
                    TSIntegrationConfigFileEdit::editWithRange(line.start, 0, configEditingLines(pending, lineEnding)));
            pending.clear();
            if (const qsizetype index = configEditingTakeMatchingSection(line.name, headers, remaining); index >= 0) {
                pending = wanted[index].values;
                unmarkedLinesOfOurs = wanted[index].unmarkedLinesOfOurs;
            }
            return false;
        },
        [&](const KeyValueLine &line) {
            const qsizetype index = configEditingIndexOfKey(pending, line.key);
            if (index < 0)
                return false;
            const auto keyValue = pending.takeAt(index);
            const bool ours = isOwnLine(line.value) || (unmarkedLinesOfOurs && line.value.trimmed() == keyValue.second);
            if (ours && isOwnLine(line.value) && valueWithoutOwnLineMark(line.value) == keyValue.second)
                return false;
            // A line of ours is rewritten; a user's line is kept above ours.
            const QString kept = ours
                ? QString()
                : configEditingKeptLines(QStringView(m_string).mid(line.start, line.length), lineEnding);
            edits.append(TSIntegrationConfigFileEdit::editWithRange(line.start, line.length,
                                                                    kept + configEditingLines({keyValue}, lineEnding)));
            return false;
        });
    if (edits.isEmpty() && pending.isEmpty() && remaining.isEmpty())
        return *this;

    QString text = configEditingApplied(m_string, edits);
    if (!pending.isEmpty() || !remaining.isEmpty()) {
        // What is appended starts on a line of its own.
        if (!text.isEmpty() && !text.endsWith(u'\n'))
            text += lineEnding;
        text += configEditingLines(pending, lineEnding);
        std::stable_sort(remaining.begin(), remaining.end(), [&](qsizetype left, qsizetype right) {
            return wanted[left].header.compare(wanted[right].header, Qt::CaseInsensitive) < 0;
        });
        for (const qsizetype index : remaining)
            text += wanted[index].header + u' ' + OwnLineMark + lineEnding
                + configEditingLines(wanted[index].values, lineEnding);
    }
    return fileContentsForString(configEditingKeepingUnterminatedEnd(std::move(text), m_string));
}

std::optional<TSIntegrationConfigFileContents>
TSIntegrationConfigFileContents::fileContentsByRemovingOwnLines(const QList<TSIntegrationConfigClearedKey> &cleared,
                                                                bool dropEmptiedSections) const
{
    QList<std::optional<TSIntegrationConfigSectionHeader>> headers;
    for (const TSIntegrationConfigClearedKey &key : cleared)
        headers.append(TSIntegrationConfigSectionHeader::parse(key.header));

    QList<TSIntegrationConfigFileEdit> removals;
    // The sections that may go as a whole afterwards, if they end up empty:
    // our own, and with dropEmptiedSections those that lose a line here.
    QList<qsizetype> sectionStarts;
    std::optional<TSIntegrationConfigSectionHeader> currentHeader;
    qsizetype currentSectionStart = -1;
    const auto checkSection = [&](qsizetype start) {
        if (start >= 0 && (sectionStarts.isEmpty() || sectionStarts.last() != start))
            sectionStarts.append(start);
    };
    enumerateSections(
        [&](const SectionLine &line) {
            currentHeader = TSIntegrationConfigSectionHeader::parse(line.name);
            currentSectionStart = line.start;
            if (isOwnLine(line.name))
                checkSection(line.start);
            return false;
        },
        [&](const KeyValueLine &line) {
            bool remove = isOwnLine(line.value);
            for (qsizetype index = 0; !remove && currentHeader && index < cleared.size(); ++index) {
                const TSIntegrationConfigClearedKey &key = cleared[index];
                remove = headers[index] && headers[index]->matches(*currentHeader)
                    && key.key.compare(line.key.trimmed(), Qt::CaseInsensitive) == 0
                    && (!key.onlyWithValue || line.value.trimmed() == *key.onlyWithValue);
            }
            if (!remove)
                return false;
            removals.append(TSIntegrationConfigFileEdit::editWithRange(line.start, line.length, QString()));
            if (dropEmptiedSections)
                checkSection(currentSectionStart);
            return false;
        });
    configEditingRestoreKeptLines(m_string, removals);
    if (removals.isEmpty())
        return *this;

    // The section headers move up by what was removed before them (kept
    // prefixes included: every edit here only removes).
    for (qsizetype &start : sectionStarts) {
        qsizetype removedBefore = 0;
        for (const TSIntegrationConfigFileEdit &removal : removals) {
            if (removal.location() < start)
                removedBefore += removal.length();
        }
        start -= removedBefore;
    }
    const QString text = configEditingApplied(m_string, removals);
    return fileContentsForString(
        configEditingKeepingUnterminatedEnd(configEditingWithoutEmptiedSections(text, sectionStarts), m_string));
}
