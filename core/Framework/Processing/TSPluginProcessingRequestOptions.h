#pragma once

#include <QString>

// Keys of the options dictionary that the application's plug-in processing
// requests carry to the exporters; written by the export operation, read by
// the exporters.
inline const QString TSPluginProcessingRequestOptionsKeyDestinationUTType
    = QStringLiteral("TSPluginProcessingRequest_DestinationUTI");
// A dictionary keyed by the TSTextScopeExportKey... constants.
inline const QString TSPluginProcessingRequestOptionsKeyExportSettings
    = QStringLiteral("TSPluginProcessingRequest_ExportSettings");
inline const QString TSPluginProcessingRequestOptionsKeyDisplayComponents
    = QStringLiteral("TSPluginProcessingRequest_DisplayComponents");
inline const QString TSPluginProcessingRequestOptionsKeyPlainTextRepA
    = QStringLiteral("TSPluginProcessingRequest_PlainTextRepA");
inline const QString TSPluginProcessingRequestOptionsKeyPlainTextRepB
    = QStringLiteral("TSPluginProcessingRequest_PlainTextRepB");
// Header strings of the two sides in a unified diff.
inline const QString TSPluginProcessingRequestOptionsKeyUniHeaderA
    = QStringLiteral("TSPluginProcessingRequest_UniHeaderA");
inline const QString TSPluginProcessingRequestOptionsKeyUniHeaderB
    = QStringLiteral("TSPluginProcessingRequest_UniHeaderB");
// Empty when there is no suggestion.
inline const QString TSPluginProcessingRequestOptionsKeySuggestedLabel
    = QStringLiteral("TSPluginProcessingRequest_SuggestedLabel");
