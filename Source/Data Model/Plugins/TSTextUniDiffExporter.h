#pragma once

#include "TSTextExportTask.h"

#include <limits>

// The exporter of a text difference as a unified-diff patch: a "--- " and a
// "+++ " header line with the sides' header options, then the hunks. Row 1
// of the plug-in table; runs on a pipeline worker.
class TSTextUniDiffExporter : public TSTextExportTask
{
    Q_OBJECT

public:
    static inline const QString ErrorDomain = QStringLiteral("TSTextUniDiffExporterErrorDomain");
    static constexpr qint64 UnknownErrorCode = std::numeric_limits<qint64>::max();
    static inline const QString UnknownErrorDescription = QStringLiteral("An unknown error occurred.");
    static inline const QString UnknownErrorFailureReason = QStringLiteral("Unable to export a patch file.");
    static inline const QString QueueName
        = QStringLiteral("app.tessellarium.text-scope.unidiff-representation-generator");

    static PLError _unknownError();

    // The patch; the empty string when cancelled while the hunks were made;
    // nothing (no error) when cancelled before. An exception of the hunk
    // generator is thrown on.
    std::optional<QString> stringForDifferenceRepresentation(const std::shared_ptr<TSTextDifferenceRep> &difference,
                                                             const QVariantMap &options, PLError &error);

protected:
    std::optional<QString> exportedText(const std::shared_ptr<TSTextDifferenceRep> &difference,
                                        const QVariantMap &options, PLError &error) override;
};
