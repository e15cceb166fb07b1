#pragma once

#include <QString>

// The settings of how a resource's type is read, which the settings window's
// Files pane edits. The key strings are a stored format.
inline const QString TSLOverrideFileTypesKey = QStringLiteral("TSLOverrideFileTypes");
inline const QString TSLInterpretUnknownFilesAsTextKey = QStringLiteral("TSLInterpretUnknownFilesAsText");
inline constexpr bool TSLInterpretUnknownFilesAsTextDefault = false;
inline const QString TSLInterpretSVGAsImageKey = QStringLiteral("TSLInterpretSVGAsImage");
inline constexpr bool TSLInterpretSVGAsImageDefault = true;
