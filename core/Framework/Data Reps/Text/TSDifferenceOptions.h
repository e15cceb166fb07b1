#pragma once

#include "VLTextDiffGenerator.h"

#include <QString>
#include <QVariantMap>

#include <memory>

class TSCancelableTask;

// The options of a text comparison: a map under these keys, built by the
// application's documents and read where a comparison is started.

// Which generator computes the comparison (one of the three names below);
// absent means TSDifferenceOptionAdjustedLegacy.
inline const QString TSDifferenceOptionKeyDiffingAlgorithm = QStringLiteral("diffingAlgorithm");
inline const QString TSDifferenceOptionLegacy = QStringLiteral("legacy");
inline const QString TSDifferenceOptionAdjustedLegacy = QStringLiteral("adjustedLegacy");
// Two-way comparisons only.
inline const QString TSDifferenceOptionBasicLines = QStringLiteral("basicLines");
// Boolean: whitespace handling 2 when true, otherwise 0.
inline const QString TSDifferenceOptionKeyIgnoreWhitespace = QStringLiteral("ignoreWhitespace");
// Seconds: the adjusted generator's time limit; absent, 0 or less means none.
inline const QString TSDifferenceOptionKeyTimeLimit = QStringLiteral("timeLimit");
// Boolean, absent means false: the generator reports an interim result.
inline const QString TSDifferenceOptionKeyDiffingReportsInterim = QStringLiteral("reportsInterim");

// The generator name the options ask for.
QString TSDifferenceOptionsDiffingAlgorithm(const QVariantMap &options);

// A generator for one comparison, owned by the task and set up as the options
// say; the interim block is installed only when they ask for interim
// results. Null for an algorithm name without a generator here.
std::unique_ptr<VLTextDiffGenerator>
TSTextDiffGeneratorForDifferenceOptions(const QVariantMap &options, TSCancelableTask *owningTask,
                                        VLTextDiffGenerator::ReportInterimResultBlock reportInterimResultBlock);
