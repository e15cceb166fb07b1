/*
 * Gives the text view's settings fixed string names, plus a size limit and the key for the old
 * selection. Being inline, each constant is one object shared by all source files that include it.
 * The user-defaults strings have to stay as they are, since a value stored under an old string is
 * not found under a new one. The old-selection key at the end follows neither naming rule: its
 * string is not the constant's name.
 */
#pragma once

#include <QString>

// The text view's settings as keys, binding names and user-defaults keys.
// Key and binding name equal the property's name; a user-defaults key's value
// is the constant's own name. The font has keys but no binding.

inline const QString VLTextViewTabWidthKey = QStringLiteral("tabWidth");
// Equal in content to the key above, so comparing strings cannot tell a key from a binding name.
inline const QString VLTextViewTabWidthBinding = QStringLiteral("tabWidth");
inline const QString VLTextViewTabWidthUserDefaultsKey = QStringLiteral("VLTextViewTabWidthUserDefaultsKey");

// The string follows the property, wrapsLines, and not the constant's LineWraps; building it from
// the constant's name would give a wrong key.
inline const QString VLTextViewLineWrapsKey = QStringLiteral("wrapsLines");
inline const QString VLTextViewLineWrapsBinding = QStringLiteral("wrapsLines");
inline const QString VLTextViewLineWrapsUserDefaultsKey = QStringLiteral("VLTextViewLineWrapsUserDefaultsKey");

// Name and size are two separate settings, so a change of font can involve both keys.
inline const QString VLTextViewFontNameKey = QStringLiteral("fontName");
inline const QString VLTextViewFontNameUserDefaultsKey = QStringLiteral("VLTextViewFontNameUserDefaultsKey");

inline const QString VLTextViewFontSizeKey = QStringLiteral("fontSize");
inline const QString VLTextViewFontSizeUserDefaultsKey = QStringLiteral("VLTextViewFontSizeUserDefaultsKey");

inline const QString VLTextViewLineHeightMultipleKey = QStringLiteral("lineHeightMultiple");
inline const QString VLTextViewLineHeightMultipleBinding = QStringLiteral("lineHeightMultiple");
inline const QString VLTextViewLineHeightMultipleUserDefaultsKey
    = QStringLiteral("VLTextViewLineHeightMultipleUserDefaultsKey");

inline const QString VLTextViewLineSpacingKey = QStringLiteral("lineSpacing");
inline const QString VLTextViewLineSpacingBinding = QStringLiteral("lineSpacing");
inline const QString VLTextViewLineSpacingUserDefaultsKey = QStringLiteral("VLTextViewLineSpacingUserDefaultsKey");

// This string is also the beginning of "paragraphSpacingBefore", so keys have to be compared whole
// and not by prefix.
inline const QString VLTextViewParagraphSpacingKey = QStringLiteral("paragraphSpacing");
inline const QString VLTextViewParagraphSpacingBinding = QStringLiteral("paragraphSpacing");
inline const QString VLTextViewParagraphSpacingUserDefaultsKey
    = QStringLiteral("VLTextViewParagraphSpacingUserDefaultsKey");

inline const QString VLTextViewParagraphSpacingBeforeKey = QStringLiteral("paragraphSpacingBefore");
inline const QString VLTextViewParagraphSpacingBeforeBinding = QStringLiteral("paragraphSpacingBefore");
inline const QString VLTextViewParagraphSpacingBeforeUserDefaultsKey
    = QStringLiteral("VLTextViewParagraphSpacingBeforeUserDefaultsKey");

// The switch for indenting wrapped lines; the width is a setting of its own under
// wrappedLinesIndentWidth.
inline const QString VLTextViewIndentsWrappedLinesKey = QStringLiteral("indentsWrappedLines");
inline const QString VLTextViewIndentsWrappedLinesBinding = QStringLiteral("indentsWrappedLines");
inline const QString VLTextViewIndentsWrappedLinesUserDefaultsKey
    = QStringLiteral("VLTextViewIndentsWrappedLinesUserDefaultsKey");

inline const QString VLTextViewWrappedLinesIndentWidthKey = QStringLiteral("wrappedLinesIndentWidth");
inline const QString VLTextViewWrappedLinesIndentWidthBinding = QStringLiteral("wrappedLinesIndentWidth");
inline const QString VLTextViewWrappedLinesIndentWidthUserDefaultsKey
    = QStringLiteral("VLTextViewWrappedLinesIndentWidthUserDefaultsKey");

inline const QString VLTextViewLiveSearchEnabledKey = QStringLiteral("liveSearchEnabled");
inline const QString VLTextViewLiveSearchEnabledBinding = QStringLiteral("liveSearchEnabled");
inline const QString VLTextViewLiveSearchEnabledUserDefaultsKey
    = QStringLiteral("VLTextViewLiveSearchEnabledUserDefaultsKey");

// The largest width or height, in points, given to the text view's container.
inline constexpr double VLTextViewMaxSize = 10000000;

// The user-info key of a selection change: the selection before it.
inline const QString VLTextViewOldSelectedCharacterRangeKey = QStringLiteral("NSOldSelectedCharacterRange");
