#pragma once

#include <QString>
#include <QtGlobal>

// How the alignment of an image comparison is named to the user: the texts
// and symbol names of the toolbar item and its tool tip, from the effective
// mode (0 while no alignment has completed), the requested mode, whether the
// anchor matters (both images present, sizes differ) and the anchor. Any thread.
class TSLImageAlignmentSummary
{
public:
    static inline const QString PerspectiveText = QStringLiteral("Perspective");
    static inline const QString OffsetText = QStringLiteral("Offset");
    static inline const QString OverlayText = QStringLiteral("Overlay");
    static inline const QString NotAvailableText = QStringLiteral("N/A");
    static inline const QString AutomaticSuffix = QStringLiteral(" (Automatic)");
    static inline const QString AutomaticDisabledSuffix = QStringLiteral(" (Automatic Disabled)");

    // The preference TSImageScopeAutomaticAlignmentEnabled, read at each call.
    static bool automaticAlignmentEnabled();

    // "Offset (Automatic)", "Top Left", "Overlay (Automatic Disabled)", …
    static QString summary(quint64 effectiveMode, quint64 requestedMode, bool adjustable, quint64 anchor,
                           bool automaticEnabled);
    // The symbol name of the effective alignment, with its accessibility
    // description in description (empty for an anchor's picture).
    static QString symbolName(quint64 effectiveMode, bool adjustable, quint64 anchor, QString *description = nullptr);
};
