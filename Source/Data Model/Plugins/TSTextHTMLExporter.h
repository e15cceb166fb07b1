#pragma once

#include "TSTextExportTask.h"

#include <limits>

// The exporter of a text difference as an HTML page, with the export
// settings, the suggested label and the display components of its options.
// Row 2 of the plug-in table; runs on a pipeline worker; needs a
// QGuiApplication (the page's fonts are resolved).
class TSTextHTMLExporter : public TSTextExportTask
{
    Q_OBJECT

public:
    static inline const QString ErrorDomain = QStringLiteral("TSTextHTMLExporterErrorDomain");
    static constexpr qint64 UnknownErrorCode = std::numeric_limits<qint64>::max();
    static inline const QString UnknownErrorDescription = QStringLiteral("An unknown error occurred.");
    static inline const QString UnknownErrorFailureReason = QStringLiteral("Unable to export HTML file.");
    static inline const QString QueueName = QStringLiteral("app.tessellarium.text-scope.html-representation-generator");

    static PLError _unknownError();

    // The options the page generator sees: the request's options with the
    // export settings laid over them, kept to the display components, the
    // suggested label and the five text-scope export keys.
    static QVariantMap generatorOptions(const QVariantMap &options);

    std::optional<QString> differenceHTMLRepresentation(const std::shared_ptr<TSTextDifferenceRep> &difference,
                                                        const QVariantMap &options, PLError &error);

protected:
    std::optional<QString> exportedText(const std::shared_ptr<TSTextDifferenceRep> &difference,
                                        const QVariantMap &options, PLError &error) override;
};
