#pragma once

#include <QString>
#include <QVariantMap>

// The attributes of a run of characters: attribute name to value. The kit's
// text system knows the names below; any other name is carried along for the
// application (its values must be comparable with == to merge equal runs).
using VLTextAttributes = QVariantMap;

// QFont: the font of the characters.
inline const QString VLFontAttributeName = QStringLiteral("NSFont");
// QColor: the colour the characters are drawn in.
inline const QString VLForegroundColorAttributeName = QStringLiteral("NSColor");
// QColor: the colour behind the characters.
inline const QString VLBackgroundColorAttributeName = QStringLiteral("NSBackgroundColor");
// VLParagraphStyle: spacing and tab stops; the value at a line's first
// character applies to the whole line.
inline const QString VLParagraphStyleAttributeName = QStringLiteral("NSParagraphStyle");
// An attachment object drawn in place of the character.
inline const QString VLAttachmentAttributeName = QStringLiteral("NSAttachment");
// QString: the tooltip shown while the pointer rests on the character.
inline const QString VLToolTipAttributeName = QStringLiteral("NSToolTip");
// QCursor: the pointer's shape over the character.
inline const QString VLCursorAttributeName = QStringLiteral("NSCursor");
