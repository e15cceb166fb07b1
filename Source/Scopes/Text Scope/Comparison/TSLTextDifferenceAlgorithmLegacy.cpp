/*
 * Compares two texts, or merges them over a base, with the generator that generatorName() picks.
 * Without a base, a single comparison of A and B is the whole result, and only that one may send
 * interim results. With a base, each side is first compared with it, then the merge regions are
 * found, A against B is cut to them, and the choices and merged text follow. A step that is
 * cancelled or yields nothing leaves result() null.
 */
#include "TSLTextDifferenceAlgorithmLegacy.h"

#include "TSDifferenceOptions.h"
#include "TSText3UpDifferenceRep.h"
#include "TSTextRep.h"

QString TSLTextDifferenceAlgorithmLegacy::generatorName() const
{
    return TSDifferenceOptionLegacy;
}

TSTextDifferenceRep::Pointer TSLTextDifferenceAlgorithmLegacy::differenceRepWithFirstString(const QString &first,
                                                                                            const QString &second,
                                                                                            bool calculateUnifiedDiff,
                                                                                            bool reportInterimResults)
{
    const ReportInterimResult report = reportInterimResults ? reportInterimResultBlock() : ReportInterimResult();
    // The class, not the options, chooses the generator; the options still
    // give whitespace handling and the time limit.
    QVariantMap options = differenceOptions();
    options.insert(TSDifferenceOptionKeyDiffingAlgorithm, generatorName());
    // The interim stage is asked for only when there is a function to receive it: the callback
    // below calls report without a check, and an empty std::function would throw.
    options.insert(TSDifferenceOptionKeyDiffingReportsInterim, bool(report));
    const TSTextDiffComparison comparison = TSTextDiffComparisonForDifferenceOptions(
        options, this, [this, report, first, second, calculateUnifiedDiff](const VLTextDiffResult &interim) {
            if (auto rep
                = TSTextDifferenceRep::textDiffRepForTextDiffResult(interim, first, second, calculateUnifiedDiff, this))
                report(rep);
        });
    const std::optional<VLTextDiffResult> diff = comparison(first, second);
    if (!diff)
        return nullptr;
    return TSTextDifferenceRep::textDiffRepForTextDiffResult(*diff, first, second, calculateUnifiedDiff, this);
}

void TSLTextDifferenceAlgorithmLegacy::main()
{
    const std::shared_ptr<TSTextRep> fileA = textA();
    const std::shared_ptr<TSTextRep> fileB = textB();
    // The plain texts, read without switching the reps' form: the panes show
    // them on the main thread while the comparison runs.
    const QString stringA = fileA->rawText();
    const QString stringB = fileB->rawText();
    const bool hasBase = textBase() != nullptr;

    if (!hasBase) {
        setDifferenceRepAB(differenceRepWithFirstString(stringA, stringB, true, true));
        if (!isCancelled())
            setResult(differenceRepAB());
        return;
    }
    const QString base = baseText();
    setDifferenceRepBaseA(differenceRepWithFirstString(base, stringA, true, false));
    if (isCancelled())
        return;
    setDifferenceRepBaseB(differenceRepWithFirstString(base, stringB, true, false));
    if (isCancelled() || !findMergeRegions(base, stringA, stringB))
        return;
    QVariantMap options = differenceOptions();
    options.insert(TSDifferenceOptionKeyDiffingAlgorithm, generatorName());
    // Must follow findMergeRegions(), whose lines and regions it reads; the change pairs it gives
    // are the ones adjustMergeChoices() walks.
    setDifferenceRepAB(
        differenceRepABOfMergeRegions(TSTextDiffRefinementForDifferenceOptions(options, this), stringA, stringB));
    if (isCancelled())
        return;
    // An engine that gave nothing without being cancelled leaves nothing to merge.
    if (!differenceRepAB() || !differenceRepBaseA() || !differenceRepBaseB())
        return;
    const quint64 conflicts = adjustMergeChoices();
    // The choices must be set by now, since the merged text is built from them. No conflict has
    // been resolved at this point, so both counts start equal: three conflicts are passed as 3 and
    // 3.
    setResult(threeUpTextDifferenceForFileAPlainTextRep(fileA, fileB, conflicts, conflicts));
}
