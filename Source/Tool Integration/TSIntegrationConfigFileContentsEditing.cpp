#include "TSIntegrationConfigFileContents.h"
#include "TSIntegrationConfigFileEdit.h"
#include "TSIntegrationConfigSectionHeader.h"


#include <algorithm>
#include <numeric>

namespace {

using ConfigEditingKeyValues = QList<std::pair<QString, QString>>;

QList<std::optional<TSIntegrationConfigSectionHeader>> configEditingParsedHeaders(const TSIntegrationConfigValues &wanted)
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
        lines += QStringLiteral("\t%1 = %2%3").arg(key, value, lineEnding);
    return lines;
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

// The start of the physical line before the one at lineStart; -1 for none.
qsizetype configEditingPreviousLineStart(const QString &text, qsizetype lineStart)
{
    if (lineStart <= 0)
        return -1;
    if (lineStart < 2)
        return 0;
    return text.lastIndexOf(u'\n', lineStart - 2) + 1;
}

// Takes the kept prefix off every kept line just above the line at lineStart.
void configEditingRestoreKeptLinesAbove(const QString &text, qsizetype lineStart, QList<TSIntegrationConfigFileEdit> &edits)
{
    const QString &prefix = TSIntegrationConfigFileContents::KeptLinePrefix;
    for (qsizetype start = configEditingPreviousLineStart(text, lineStart);
         start >= 0 && QStringView(text).mid(start).startsWith(prefix);
         start = configEditingPreviousLineStart(text, start))
        edits.append(TSIntegrationConfigFileEdit::editWithRange(start, prefix.size(), QString()));
}

QList<qsizetype> configEditingAllIndexes(qsizetype count)
{
    QList<qsizetype> indexes(count);
    std::iota(indexes.begin(), indexes.end(), 0);
    return indexes;
}

QString configEditingApplied(QString text, QList<TSIntegrationConfigFileEdit> edits)
{
    std::stable_sort(edits.begin(), edits.end(), [](const auto &left, const auto &right) {
        return left.location() > right.location();
    });
    for (const TSIntegrationConfigFileEdit &edit : edits)
        edit.applyToString(text);
    return text;
}

qsizetype configEditingLineEnd(const QString &text, qsizetype start)
{
    const qsizetype newline = text.indexOf(u'\n', start);
    return newline < 0 ? text.size() : newline + 1;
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
        if (keepsContent)
            continue;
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

std::optional<TSIntegrationConfigFileContents>
TSIntegrationConfigFileContents::fileContentsByEnsuringValuesInSections(const TSIntegrationConfigValues &wanted) const
{
    const QString lineEnding = lineEndingString();
    const auto headers = configEditingParsedHeaders(wanted);
    QList<qsizetype> remaining = configEditingAllIndexes(wanted.size());
    ConfigEditingKeyValues pending;
    QList<TSIntegrationConfigFileEdit> edits;
    enumerateSections(
        [&](const SectionLine &line) {
            // Missing keys go at the end of their section, just before the next one.
            if (!pending.isEmpty())
                edits.append(TSIntegrationConfigFileEdit::editWithRange(line.start, 0, configEditingLines(pending, lineEnding)));
            pending.clear();
            if (const qsizetype index = configEditingTakeMatchingSection(line.name, headers, remaining); index >= 0)
                pending = wanted[index].values;
            return false;
        },
        [&](const KeyValueLine &line) {
            const qsizetype index = configEditingIndexOfKey(pending, line.key);
            if (index < 0)
                return false;
            const QString kept = configEditingKeptLines(QStringView(m_string).mid(line.start, line.length), lineEnding);
            edits.append(TSIntegrationConfigFileEdit::editWithRange(
                line.start, line.length, kept + configEditingLines({pending.takeAt(index)}, lineEnding)));
            return false;
        });
    if (edits.isEmpty() && pending.isEmpty() && remaining.isEmpty())
        return *this;

    QString text = configEditingApplied(m_string, edits);
    if (pending.isEmpty() && remaining.isEmpty())
        return fileContentsForString(text);
    // What is appended starts on a line of its own; an empty file gets one
    // empty line first.
    if (text.isEmpty() || !text.endsWith(u'\n'))
        text += lineEnding;
    text += configEditingLines(pending, lineEnding);
    std::stable_sort(remaining.begin(), remaining.end(), [&](qsizetype left, qsizetype right) {
        return wanted[left].header.compare(wanted[right].header, Qt::CaseInsensitive) < 0;
    });
    for (const qsizetype index : remaining)
        text += wanted[index].header + lineEnding + configEditingLines(wanted[index].values, lineEnding);
    return fileContentsForString(text);
}

std::optional<TSIntegrationConfigFileContents>
TSIntegrationConfigFileContents::fileContentsByClearingValuesInSections(const QList<TSIntegrationConfigClearedKey> &cleared) const
{
    QList<std::optional<TSIntegrationConfigSectionHeader>> headers;
    for (const TSIntegrationConfigClearedKey &key : cleared)
        headers.append(TSIntegrationConfigSectionHeader::parse(key.header));

    // Only the sections that lose a line here may go as a whole afterwards.
    QList<TSIntegrationConfigFileEdit> removals;
    QList<qsizetype> touchedSectionStarts;
    std::optional<TSIntegrationConfigSectionHeader> currentHeader;
    qsizetype currentSectionStart = -1;
    enumerateSections(
        [&](const SectionLine &line) {
            currentHeader = TSIntegrationConfigSectionHeader::parse(line.name);
            currentSectionStart = line.start;
            return false;
        },
        [&](const KeyValueLine &line) {
            if (!currentHeader)
                return false;
            for (qsizetype index = 0; index < cleared.size(); ++index) {
                const TSIntegrationConfigClearedKey &key = cleared[index];
                if (!headers[index] || !headers[index]->matches(*currentHeader)
                    || key.key.compare(line.key.trimmed(), Qt::CaseInsensitive) != 0
                    || (key.onlyWithValue && line.value.trimmed() != *key.onlyWithValue))
                    continue;
                removals.append(TSIntegrationConfigFileEdit::editWithRange(line.start, line.length, QString()));
                configEditingRestoreKeptLinesAbove(m_string, line.start, removals);
                if (touchedSectionStarts.isEmpty() || touchedSectionStarts.last() != currentSectionStart)
                    touchedSectionStarts.append(currentSectionStart);
                break;
            }
            return false;
        });
    if (removals.isEmpty())
        return *this;

    // The section headers move up by what was removed before them (kept
    // prefixes included: every edit here only removes).
    for (qsizetype &start : touchedSectionStarts) {
        qsizetype removedBefore = 0;
        for (const TSIntegrationConfigFileEdit &removal : removals) {
            if (removal.location() < start)
                removedBefore += removal.length();
        }
        start -= removedBefore;
    }
    const QString text = configEditingApplied(m_string, removals);
    return fileContentsForString(configEditingWithoutEmptiedSections(text, touchedSectionStarts));
}
