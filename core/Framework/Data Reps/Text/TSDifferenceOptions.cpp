#include "TSDifferenceOptions.h"

#include "VLTextDiffGeneratorAdjusted.h"

QString TSDifferenceOptionsDiffingAlgorithm(const QVariantMap &options)
{
    return options.value(TSDifferenceOptionKeyDiffingAlgorithm, TSDifferenceOptionAdjustedLegacy).toString();
}

static std::unique_ptr<VLTextDiffGenerator> generatorForAlgorithm(const QString &algorithm, const QVariantMap &options,
                                                                  TSCancelableTask *owningTask)
{
    if (algorithm == TSDifferenceOptionLegacy)
        return VLTextDiffGenerator::differenceGeneratorWithTask(owningTask);
    if (algorithm != TSDifferenceOptionAdjustedLegacy)
        return nullptr;
    auto generator = VLTextDiffGeneratorAdjusted::differenceGeneratorWithTask(owningTask);
    generator->setTimeoutInterval(options.value(TSDifferenceOptionKeyTimeLimit, 0.0).toDouble());
    return generator;
}

std::unique_ptr<VLTextDiffGenerator>
TSTextDiffGeneratorForDifferenceOptions(const QVariantMap &options, TSCancelableTask *owningTask,
                                        VLTextDiffGenerator::ReportInterimResultBlock reportInterimResultBlock)
{
    auto generator = generatorForAlgorithm(TSDifferenceOptionsDiffingAlgorithm(options), options, owningTask);
    if (!generator)
        return nullptr;
    generator->setWhitespaceHandling(options.value(TSDifferenceOptionKeyIgnoreWhitespace).toBool() ? 2 : 0);
    if (options.value(TSDifferenceOptionKeyDiffingReportsInterim).toBool())
        generator->setReportInterimResultBlock(std::move(reportInterimResultBlock));
    return generator;
}
