#pragma once

#include "VLTextDiffResult.h"

#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>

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

// One comparison of two whole texts, run once on the caller's thread: the
// generator's result, or nothing when its owning task was cancelled.
using TSTextDiffComparison
    = std::function<std::optional<VLTextDiffResult>(const QString &stringA, const QString &stringB)>;
using TSTextDiffInterimResultBlock = std::function<void(const VLTextDiffResult &)>;

// A comparison by the generator that the options name, owned by the task
// (which must outlive it) and set up as the options say; the interim block
// is handed to the generator only when they ask for interim results. An
// empty function when the options name no known algorithm.
TSTextDiffComparison TSTextDiffComparisonForDifferenceOptions(const QVariantMap &options, TSCancelableTask *owningTask,
                                                              TSTextDiffInterimResultBlock reportInterimResultBlock);

// The word pass of the generator that the options name, over line
// differences found elsewhere (texts filled in, sorted, each changed block an
// insertion followed by the deletion that adjoins it), set up as the options
// say; nothing when the owning task was cancelled. An empty function for
// options that name no generator with a word pass.
using TSTextDiffRefinement = std::function<std::optional<VLTextDiffResult>(
    const VLTextDiffList &lineDiffs, const QString &stringA, const QString &stringB)>;
TSTextDiffRefinement TSTextDiffRefinementForDifferenceOptions(const QVariantMap &options, TSCancelableTask *owningTask);
