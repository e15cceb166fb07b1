/*
 * Turns an options map into callable comparisons and refinements. The algorithm name selects a
 * generator, which is made for the owning task, configured from the map and captured in the
 * returned function. The options are read while that function is built, so later changes to the
 * map have no effect on it. An unknown name gives an empty function, which callers must test for
 * before calling.
 */
#include "TSDifferenceOptions.h"

#include "VLTextDiffGenerator.h"
#include "VLTextDiffGeneratorAdjusted.h"
#include "VLTextDiffGeneratorBasicLines.h"

#include <memory>

// Only an absent key falls back to the default; an unknown name is returned as it stands and
// matches no generator later.
QString TSDifferenceOptionsDiffingAlgorithm(const QVariantMap &options)
{
    return options.value(TSDifferenceOptionKeyDiffingAlgorithm, TSDifferenceOptionAdjustedLegacy).toString();
}

// The three generators share their shape, not a base class.
template <typename Generator>
static TSTextDiffComparison comparisonWith(std::unique_ptr<Generator> generator, const QVariantMap &options,
                                           TSTextDiffInterimResultBlock reportInterimResultBlock)
{
    // An absent key converts to false and so gives 0.
    generator->setWhitespaceHandling(options.value(TSDifferenceOptionKeyIgnoreWhitespace).toBool() ? 2 : 0);
    if (options.value(TSDifferenceOptionKeyDiffingReportsInterim).toBool())
        generator->setReportInterimResultBlock(std::move(reportInterimResultBlock));
    // std::function needs a copyable callable, which a captured unique_ptr would prevent. Copies
    // of the function therefore share one generator.
    return
        [generator = std::shared_ptr<Generator>(std::move(generator))](const QString &stringA, const QString &stringB) {
            return generator->differencesBetweenString(stringA, stringB);
        };
}

TSTextDiffComparison TSTextDiffComparisonForDifferenceOptions(const QVariantMap &options, TSCancelableTask *owningTask,
                                                              TSTextDiffInterimResultBlock reportInterimResultBlock)
{
    const QString algorithm = TSDifferenceOptionsDiffingAlgorithm(options);
    if (algorithm == TSDifferenceOptionAdjustedLegacy) {
        auto generator = VLTextDiffGeneratorAdjusted::differenceGeneratorWithTask(owningTask);
        // Set here and not in comparisonWith(), because the limit is applied to this generator
        // alone.
        generator->setTimeoutInterval(options.value(TSDifferenceOptionKeyTimeLimit, 0.0).toDouble());
        return comparisonWith(std::move(generator), options, std::move(reportInterimResultBlock));
    }
    if (algorithm == TSDifferenceOptionLegacy)
        return comparisonWith(VLTextDiffGenerator::differenceGeneratorWithTask(owningTask), options,
                              std::move(reportInterimResultBlock));
    if (algorithm == TSDifferenceOptionBasicLines)
        return comparisonWith(VLTextDiffGeneratorBasicLines::differenceGeneratorWithTask(owningTask), options,
                              std::move(reportInterimResultBlock));
    return {};
}

// Takes only the whitespace option: neither a time limit nor an interim block is set for the word
// pass.
template <typename Generator>
static TSTextDiffRefinement refinementWith(std::unique_ptr<Generator> generator, const QVariantMap &options)
{
    generator->setWhitespaceHandling(options.value(TSDifferenceOptionKeyIgnoreWhitespace).toBool() ? 2 : 0);
    return [generator = std::shared_ptr<Generator>(std::move(generator))](
               const VLTextDiffList &lineDiffs, const QString &stringA, const QString &stringB) {
        return generator->refinedDifferencesWithLineDiffs(lineDiffs, stringA, stringB);
    };
}

TSTextDiffRefinement TSTextDiffRefinementForDifferenceOptions(const QVariantMap &options, TSCancelableTask *owningTask)
{
    const QString algorithm = TSDifferenceOptionsDiffingAlgorithm(options);
    if (algorithm == TSDifferenceOptionAdjustedLegacy)
        return refinementWith(VLTextDiffGeneratorAdjusted::differenceGeneratorWithTask(owningTask), options);
    if (algorithm == TSDifferenceOptionLegacy)
        return refinementWith(VLTextDiffGenerator::differenceGeneratorWithTask(owningTask), options);
    // Reached for the basic-lines generator as well as for unknown names.
    return {};
}
