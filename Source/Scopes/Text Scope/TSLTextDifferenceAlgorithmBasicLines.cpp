/*
 * Compares the two texts with the basic lines algorithm and sets a result only if the run was
 * neither cancelled nor left without a diff.
 */
#include "TSLTextDifferenceAlgorithmBasicLines.h"

#include "TSDifferenceOptions.h"
#include "TSTextRep.h"

void TSLTextDifferenceAlgorithmBasicLines::main()
{
    const std::shared_ptr<TSTextRep> fileA = textA();
    const std::shared_ptr<TSTextRep> fileB = textB();
    // Must come before text() is read, so that the diff works on the unmutated strings.
    fileA->setReturnsMutatedString(false);
    fileB->setReturnsMutatedString(false);
    const QString stringA = fileA->text();
    const QString stringB = fileB->text();

    QVariantMap options = differenceOptions();
    // Replaces whatever algorithm the options name, in a local copy only.
    options.insert(TSDifferenceOptionKeyDiffingAlgorithm, TSDifferenceOptionBasicLines);
    const std::optional<VLTextDiffResult> diff = TSTextDiffComparisonForDifferenceOptions(options, this, {})(stringA, stringB);
    if (isCancelled() || !diff)
        return;
    TSTextDifferenceRep::Pointer rep = TSTextDifferenceRep::textDiffRepForTextDiffResult(*diff, stringA, stringB, true, this);
    if (isCancelled() || !rep)
        return;
    setResult(rep);
}
