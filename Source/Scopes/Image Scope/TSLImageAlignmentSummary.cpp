/*
 * Turns alignment state into the text and symbol shown to the user. Both functions switch over the
 * effective mode in the same way, and an unknown mode, including 0, falls to the not-available
 * case.
 */
#include "TSLImageAlignmentSummary.h"

#include "TSLImageAlignmentEnumerations.h"
#include "TSLImageCellAdditions.h"
#include "TSLPreferences.h"

bool TSLImageAlignmentSummary::automaticAlignmentEnabled()
{
    return TSLPreferences::TSImageScopeAutomaticAlignmentEnabled().value();
}

QString TSLImageAlignmentSummary::summary(quint64 effectiveMode, quint64 requestedMode, bool adjustable, quint64 anchor,
                                          bool automaticEnabled)
{
    QString text;
    switch (effectiveMode) {
    case TSLImageAlignmentModeHomographic:
        text = PerspectiveText;
        break;
    case TSLImageAlignmentModeTranslational:
        text = OffsetText;
        break;
    case TSLImageAlignmentModeAnchor:
        text = adjustable ? TSLDisplayNameForImageAlignment(anchor) : OverlayText;
        break;
    default:
        text = NotAvailableText;
        break;
    }
    // The disabled suffix wins over the automatic one, so the requested mode has no influence
    // here.
    if (!automaticEnabled)
        return text + AutomaticDisabledSuffix;
    // A result that differs from the request was chosen automatically: translational effective
    // with anchor requested gives "Offset (Automatic)", while translational for both gives plain
    // "Offset".
    return effectiveMode == requestedMode ? text : text + AutomaticSuffix;
}

QString TSLImageAlignmentSummary::symbolName(quint64 effectiveMode, bool adjustable, quint64 anchor,
                                             QString *description)
{
    const auto named = [description](const QString &symbol, const QString &text) {
        // The description is written even when empty, so a caller's old text does not survive.
        if (description)
            *description = text;
        return symbol;
    };
    switch (effectiveMode) {
    case TSLImageAlignmentModeHomographic:
        return named(QStringLiteral("perspective"), PerspectiveText);
    case TSLImageAlignmentModeTranslational:
        return named(QStringLiteral("square.resize"), OffsetText);
    case TSLImageAlignmentModeAnchor:
        if (adjustable)
            return named(TSLSymbolNameForImageAlignment(anchor), QString());
        return named(QStringLiteral("squareshape.split.2x2.dotted.inside"), OverlayText);
    default:
        return named(QStringLiteral("questionmark.square"), NotAvailableText);
    }
}
