#pragma once

#include <QPalette>

// The two appearances a user can choose over the desktop's: the palettes
// the application and its helper install with the Fusion style. Main
// thread (the light one asks the style factory).
namespace QKAppearancePalettes {

inline const QString StyleName = QStringLiteral("Fusion");

// Fusion's own light palette.
QPalette light();
QPalette dark();

} // namespace QKAppearancePalettes
