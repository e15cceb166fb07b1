/*
 * Turns the cases of the settings enumerations into text: pane labels, explanations, a symbol
 * name, summary names and, for window tabbing alone, the stored string and the way back from it.
 * The functions keep no state and don't call one another, except that fromRawValue() tests its
 * input against rawValue(). The overloads are told apart by the enumeration's type, and a plain
 * number matches none of them, so a stored number has to become a case first.
 */
#include "TSLSettingsEnumerations.h"

// WindowTabbingMode has no TSLSettingsEnumCases table, so the header's integer templates don't
// accept it and it needs this pair of its own. The strings are the stored format: rewording one
// would make values already saved under it unreadable.
QString rawValue(WindowTabbingMode mode)
{
    // There is no default branch, so a compiler that checks switches over enumerations can point
    // out a case added later but not handled here.
    switch (mode) {
    case WindowTabbingMode::system:
        return QString(QLatin1String(""));
    case WindowTabbingMode::manual:
        return QStringLiteral("manual");
    case WindowTabbingMode::always:
        return QStringLiteral("always");
    case WindowTabbingMode::fullscreen:
        return QStringLiteral("fullscreen");
    }
    return QString(QLatin1String(""));
}

std::optional<WindowTabbingMode> fromRawValue(PLRawValueTag<WindowTabbingMode>, const QString &raw)
{
    // A new mode must be added to this list as well, or rawValue() would write a string that reads
    // back as none.
    for (WindowTabbingMode mode : {WindowTabbingMode::system, WindowTabbingMode::manual, WindowTabbingMode::always,
                                   WindowTabbingMode::fullscreen}) {
        // The match is exact and case-sensitive: "manual" gives manual, while "Manual" runs
        // through all four modes and ends as none.
        if (rawValue(mode) == raw)
            return mode;
    }
    return std::nullopt;
}

QString TSLLabel(AppearanceOverride value)
{
    switch (value) {
    case AppearanceOverride::followSystem:
        return QStringLiteral("System");
    case AppearanceOverride::light:
        return QStringLiteral("Light");
    case AppearanceOverride::dark:
        return QStringLiteral("Dark");
    }
    // Reached only by a number cast to the type without being a case, such as 3; the label is then
    // a null string.
    return {};
}

QString TSLLabel(FileShelfBehavior value)
{
    switch (value) {
    case FileShelfBehavior::automatic:
        return QStringLiteral("Automatic");
    case FileShelfBehavior::alwaysShow:
        return QStringLiteral("Always Show");
    case FileShelfBehavior::keepClosed:
        return QStringLiteral("Keep Closed");
    }
    return {};
}

QString TSLLabel(SidebarViewMode value)
{
    // With a two-way test everything but flatList reads "Outline", so a third case would silently
    // take that label.
    return value == SidebarViewMode::flatList ? QStringLiteral("Flat List") : QStringLiteral("Outline");
}

QString TSLLabel(SidebarIconSize value)
{
    switch (value) {
    case SidebarIconSize::system:
        return QStringLiteral("System");
    case SidebarIconSize::small:
        return QStringLiteral("Small");
    case SidebarIconSize::medium:
        return QStringLiteral("Medium");
    case SidebarIconSize::large:
        return QStringLiteral("Large");
    }
    // A raw 0 cast straight to the type would end here, since the cases are -1, 1, 2 and 3;
    // fromRawValue() turns 0 away beforehand.
    return {};
}

QString TSLLabel(ImageScopeBackgroundRendering value)
{
    return value == ImageScopeBackgroundRendering::followAppearance ? QStringLiteral("Follow Appearance")
                                                                    : QStringLiteral("Specific Value");
}

QString TSLLabel(ImageScopeRenderTransparency value)
{
    return value == ImageScopeRenderTransparency::checkerPattern ? QStringLiteral("Checker Pattern")
                                                                 : QStringLiteral("Solid Color");
}

QString TSLLabel(ImageScopeCheckerPatternSize value)
{
    switch (value) {
    case ImageScopeCheckerPatternSize::small:
        return QStringLiteral("Small");
    case ImageScopeCheckerPatternSize::medium:
        return QStringLiteral("Medium");
    case ImageScopeCheckerPatternSize::large:
        return QStringLiteral("Large");
    }
    return {};
}

QString TSLLabel(ImageScopeDifferenceMaskType value)
{
    return value == ImageScopeDifferenceMaskType::absolute ? QStringLiteral("Absolute")
                                                           : QStringLiteral("Proportional");
}

QString TSLSymbolName(SidebarViewMode value)
{
    return value == SidebarViewMode::flatList ? QStringLiteral("list.bullet") : QStringLiteral("list.bullet.indent");
}

// Every word capitalised, as the zoom picker's segments read.
QString TSLLabel(ImageScopeZoomBehavior value)
{
    // The labels differ from the case names: actualPixels, raw value 0, reads "Fixed".
    switch (value) {
    case ImageScopeZoomBehavior::actualPixels:
        return QStringLiteral("Fixed");
    case ImageScopeZoomBehavior::adaptive:
        return QStringLiteral("Adaptive");
    case ImageScopeZoomBehavior::zoomToFit:
        return QStringLiteral("Fit To View");
    }
    return {};
}

QString TSLPaneDescription(ImageScopeZoomBehavior value)
{
    switch (value) {
    case ImageScopeZoomBehavior::actualPixels:
        return QStringLiteral("Initially, images are shown at actual pixels. Zoom in and out manually.");
    case ImageScopeZoomBehavior::adaptive:
        return QStringLiteral("Images are scaled up to actual pixels, but always fit the window.");
    case ImageScopeZoomBehavior::zoomToFit:
        return QStringLiteral("Independent of their actual size, images are scaled to fit the window.");
    }
    return {};
}

QString TSLPaneDescription(ImageScopeDifferenceMaskType value)
{
    // Makes the same test as the label of this type, so label and explanation stay paired.
    return value == ImageScopeDifferenceMaskType::absolute
        ? QStringLiteral("Any difference between two pixels is highlighted at full color intensity.")
        : QStringLiteral("The Highlight intensity is proportional to the change between the pixels.");
}

// These words go into the settings summary, not onto a pane, so rewording one changes what is
// reported.
QString TSLAnalyticsName(TextScopeThemeTextStyleTag value)
{
    switch (value) {
    case TextScopeThemeTextStyleTag::light:
        return QStringLiteral("Light");
    case TextScopeThemeTextStyleTag::dark:
        return QStringLiteral("Dark");
    case TextScopeThemeTextStyleTag::followAppearance:
        return QStringLiteral("App");
    }
    return {};
}
