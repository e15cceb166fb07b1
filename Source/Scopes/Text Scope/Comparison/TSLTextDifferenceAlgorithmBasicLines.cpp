/*
 * Compares two texts by whole lines in one pass and publishes the outcome only at the end. A run
 * that is cancelled or yields nothing leaves result() null, which the task turns into its failed
 * or cancelled status.
 */
#include "TSLTextDifferenceAlgorithmBasicLines.h"

#include "TSDifferenceOptions.h"
#include "TSTextRep.h"

void TSLTextDifferenceAlgorithmBasicLines::main()
{
    const std::shared_ptr<TSTextRep> fileA = textA();
    const std::shared_ptr<TSTextRep> fileB = textB();
    // The plain texts, read without switching the reps' form: the panes may show them meanwhile.
    const QString stringA = fileA->rawText();
    const QString stringB = fileB->rawText();

    QVariantMap options = differenceOptions();
    // The class fixes the generator, whatever algorithm the caller's options name.
    options.insert(TSDifferenceOptionKeyDiffingAlgorithm, TSDifferenceOptionBasicLines);
    const std::optional<VLTextDiffResult> diff
        = TSTextDiffComparisonForDifferenceOptions(options, this, {})(stringA, stringB);
    if (isCancelled() || !diff)
        return;
    TSTextDifferenceRep::Pointer rep
        = TSTextDifferenceRep::textDiffRepForTextDiffResult(*diff, stringA, stringB, true, this);
    if (isCancelled() || !rep)
        return;
    setResult(rep);
}
