/*
 * Maps a mode's raw number to a fixed label; the argument is a plain integer, so a value outside
 * the enumeration, such as 7, gives "Unknown".
 */
#include "TSLImageAlignmentEnumerations.h"

QString NSStringFromTSLImageAlignmentMode(quint64 mode)
{
    switch (mode) {
    case TSLImageAlignmentModeAuto:
        return QStringLiteral("Auto");
    case TSLImageAlignmentModeAnchor:
        return QStringLiteral("Anchor Alignment");
    case TSLImageAlignmentModeTranslational:
        return QStringLiteral("Translational");
    case TSLImageAlignmentModeHomographic:
        return QStringLiteral("Homographic");
    default:
        return QStringLiteral("Unknown");
    }
}
