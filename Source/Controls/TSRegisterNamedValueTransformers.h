#pragma once

#include <QString>

inline const QString TSUnarchiveNSColorTransformerName = QStringLiteral("TSUnarchiveNSColorTransformer");
inline const QString TSBoolToLabelColorTransformerName = QStringLiteral("TSBoolToLabelColorTransformer");
inline const QString TSDateToStringTransformerName = QStringLiteral("TSDateToStringTransformer");
inline const QString TSRelativeZoomValueTransformerName = QStringLiteral("TSRelativeZoomValueTransformer");
inline const QString TSAbsoluteZoomValueTransformerName = QStringLiteral("TSAbsoluteZoomValueTransformer");

// Registers the transformers that bindings name, one shared instance each.
// The application calls it once at start-up, before any binding is made.
void TSRegisterNamedValueTransformers();
