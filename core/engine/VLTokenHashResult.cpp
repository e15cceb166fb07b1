/*
 * Compares tokens by number and prints a tokenized comparison as text for debugging. The printout
 * has one row per token index, with both sides' columns made by one helper that looks counts up in
 * the shared occurrence table, then one entry per distinct number.
 */
#include "VLTokenHashResult.h"

#include <QStringList>

#include <algorithm>

// Neither index is checked. Two blank tokens compare equal because both arrays hold the same
// marker for them.
bool VLTokenHashCompareCallBack(const void *arrayA, VLInteger indexA, const void *arrayB, VLInteger indexB, void *)
{
    return static_cast<const VLTokenNumber *>(arrayA)[indexA] == static_cast<const VLTokenNumber *>(arrayB)[indexB];
}

static QString countText(std::int64_t count)
{
    return QString::asprintf("%3lu", static_cast<unsigned long>(count));
}

// The count column and the number column of one token; a side without a token
// at this index shows blanks.
static std::pair<QString, QString> tokenColumns(const VLTokenHashResult &result, const VLTokenHashInfo &info,
                                                VLInteger index, bool sideA)
{
    if (index >= info.count())
        return {QStringLiteral("   "), QStringLiteral("   ")};
    const VLTokenNumber number = info.tokenNumbers[index];
    // The marker is no index into the occurrences, so blanks are looked up at blankNumber instead.
    // With a distinctCount of 0 even blankNumber 0 has no entry, and a question mark takes the
    // count's place.
    if (number == VLTokenHashBlankMarker) {
        if (result.blankNumber >= result.distinctCount)
            return {QStringLiteral("  ?"), QStringLiteral("NL?")};
        const VLTokenOccurrence &entry = result.occurrences[result.blankNumber];
        return {countText(sideA ? entry.countA : entry.countB), QStringLiteral("NL?")};
    }
    const VLTokenOccurrence &entry = result.occurrences[number];
    return {countText(sideA ? entry.countA : entry.countB), countText(static_cast<std::int64_t>(number))};
}

QString NSStringFromVLTokenHashResult(const VLTokenHashResult &result)
{
    const QString columnSeparator = QStringLiteral(" | ");
    QStringList rows{
        QStringList{QStringLiteral(" #A"), QStringLiteral("  A"), QStringLiteral("  B"), QStringLiteral(" #B")}.join(
            columnSeparator)};
    const VLInteger rowCount = std::max(result.infoA.count(), result.infoB.count());
    for (VLInteger index = 0; index < rowCount; ++index) {
        // Counts stand outside and numbers inside, so the two numbers of a row can be compared
        // side by side.
        const auto [countA, numberA] = tokenColumns(result, result.infoA, index, true);
        const auto [countB, numberB] = tokenColumns(result, result.infoB, index, false);
        rows.append(QStringList{countA, numberA, numberB, countB}.join(columnSeparator));
    }
    QStringList entries;
    for (VLTokenNumber number = 0; number < result.distinctCount; ++number) {
        const VLTokenOccurrence &entry = result.occurrences[number];
        // Number 4, met twice in A and once in B, prints as "  4:( 2| 1)"; equal counts have =
        // between them.
        entries.append(QString::asprintf(
            "%3lu:(%2lu%s%2lu)", static_cast<unsigned long>(number), static_cast<unsigned long>(entry.countA),
            entry.countA == entry.countB ? "=" : "|", static_cast<unsigned long>(entry.countB)));
    }
    return rows.join(QLatin1Char('\n')) + QStringLiteral("\n  -+-   \nOccurrences: \n")
        + entries.join(QStringLiteral(", "));
}
