#pragma once

#include "PLUserDefaultsCoding.h"

#include <QString>

#include <array>
#include <optional>

// The enumerations of the multiple-choice settings. Their raw values are a
// stored format: they sit in the user's settings file and the readers of the
// settings compare them as plain numbers (or, for WindowTabbingMode, strings),
// so they never change. fromRawValue() gives none for a raw value outside an
// enumeration's table, and a typed key then reads its default. They live
// together because each is only a table; any thread.

enum class AppearanceOverride : qint64 { followSystem = 0, light = 1, dark = 2 };
enum class WindowTabbingMode { system, manual, always, fullscreen };
enum class FileShelfBehavior : qint64 { automatic = 0, alwaysShow = 1, keepClosed = 2 };
enum class SidebarViewMode : qint64 { flatList = 0, outline = 1 };
// The raw values are the toolkit's table row sizes; 0 is no case.
enum class SidebarIconSize : qint64 { system = -1, small = 1, medium = 2, large = 3 };
enum class TextScopeThemeTextStyleTag : qint64 { light = 0, dark = 1, followAppearance = 2 };
enum class ImageScopeBackgroundRendering : qint64 { followAppearance = 0, specificValue = 1 };
enum class ImageScopeZoomBehavior : qint64 { actualPixels = 0, adaptive = 1, zoomToFit = 2 };
enum class ImageScopeRenderTransparency : qint64 { checkerPattern = 0, solidColor = 1 };
enum class ImageScopeCheckerPatternSize : qint64 { small = 0, medium = 1, large = 2 };
enum class ImageScopeDifferenceMaskType : qint64 { absolute = 0, proportional = 1 };
// The raw value is the icon size in points.
enum class FolderScopeDisplayIconSize : qint64 { small = 16, large = 32 };

// Every case of an integer enumeration, in declaration order.
template <typename E> struct TSLSettingsEnumCases;

template <> struct TSLSettingsEnumCases<AppearanceOverride>
{
    static constexpr std::array cases{AppearanceOverride::followSystem, AppearanceOverride::light,
                                      AppearanceOverride::dark};
};
template <> struct TSLSettingsEnumCases<FileShelfBehavior>
{
    static constexpr std::array cases{FileShelfBehavior::automatic, FileShelfBehavior::alwaysShow,
                                      FileShelfBehavior::keepClosed};
};
template <> struct TSLSettingsEnumCases<SidebarViewMode>
{
    static constexpr std::array cases{SidebarViewMode::flatList, SidebarViewMode::outline};
};
template <> struct TSLSettingsEnumCases<SidebarIconSize>
{
    static constexpr std::array cases{SidebarIconSize::system, SidebarIconSize::small, SidebarIconSize::medium,
                                      SidebarIconSize::large};
};
template <> struct TSLSettingsEnumCases<TextScopeThemeTextStyleTag>
{
    static constexpr std::array cases{TextScopeThemeTextStyleTag::light, TextScopeThemeTextStyleTag::dark,
                                      TextScopeThemeTextStyleTag::followAppearance};
};
template <> struct TSLSettingsEnumCases<ImageScopeBackgroundRendering>
{
    static constexpr std::array cases{ImageScopeBackgroundRendering::followAppearance,
                                      ImageScopeBackgroundRendering::specificValue};
};
template <> struct TSLSettingsEnumCases<ImageScopeZoomBehavior>
{
    static constexpr std::array cases{ImageScopeZoomBehavior::actualPixels, ImageScopeZoomBehavior::adaptive,
                                      ImageScopeZoomBehavior::zoomToFit};
};
template <> struct TSLSettingsEnumCases<ImageScopeRenderTransparency>
{
    static constexpr std::array cases{ImageScopeRenderTransparency::checkerPattern,
                                      ImageScopeRenderTransparency::solidColor};
};
template <> struct TSLSettingsEnumCases<ImageScopeCheckerPatternSize>
{
    static constexpr std::array cases{ImageScopeCheckerPatternSize::small, ImageScopeCheckerPatternSize::medium,
                                      ImageScopeCheckerPatternSize::large};
};
template <> struct TSLSettingsEnumCases<ImageScopeDifferenceMaskType>
{
    static constexpr std::array cases{ImageScopeDifferenceMaskType::absolute,
                                      ImageScopeDifferenceMaskType::proportional};
};
template <> struct TSLSettingsEnumCases<FolderScopeDisplayIconSize>
{
    static constexpr std::array cases{FolderScopeDisplayIconSize::small, FolderScopeDisplayIconSize::large};
};

template <typename E>
concept TSLIntegerSettingsEnum = requires
{
    TSLSettingsEnumCases<E>::cases;
};

template <TSLIntegerSettingsEnum E> constexpr qint64 rawValue(E value)
{
    return static_cast<qint64>(value);
}

template <TSLIntegerSettingsEnum E> constexpr std::optional<E> fromRawValue(PLRawValueTag<E>, qint64 raw)
{
    for (E candidate : TSLSettingsEnumCases<E>::cases) {
        if (rawValue(candidate) == raw)
            return candidate;
    }
    return std::nullopt;
}

QString rawValue(WindowTabbingMode mode);
std::optional<WindowTabbingMode> fromRawValue(PLRawValueTag<WindowTabbingMode>, const QString &raw);

// The case of a raw value, or none.
template <typename E, typename Raw> std::optional<E> TSLSettingsEnumFromRawValue(const Raw &raw)
{
    return fromRawValue(PLRawValueTag<E>{}, raw);
}

// The texts that the settings panes show for the cases.
QString TSLLabel(AppearanceOverride value);
QString TSLLabel(FileShelfBehavior value);
QString TSLLabel(SidebarViewMode value);
QString TSLLabel(SidebarIconSize value);
QString TSLLabel(ImageScopeBackgroundRendering value);
QString TSLLabel(ImageScopeRenderTransparency value);
QString TSLLabel(ImageScopeCheckerPatternSize value);
QString TSLLabel(ImageScopeDifferenceMaskType value);
QString TSLLabel(ImageScopeZoomBehavior value);
// The symbol that the settings show beside a sidebar view mode.
QString TSLSymbolName(SidebarViewMode value);
// The explanations that the settings panes show under a choice.
QString TSLPaneDescription(ImageScopeZoomBehavior value);
QString TSLPaneDescription(ImageScopeDifferenceMaskType value);
// The name of a text style in the settings summary: "Light", "Dark" or "App".
QString TSLAnalyticsName(TextScopeThemeTextStyleTag value);

inline const QString TSLFileShelfBehaviorAutomaticHelpText
    = QStringLiteral("Automatic will show the File Shelf only if a document has more than 2 items.");
