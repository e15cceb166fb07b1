#pragma once

#include <QByteArray>
#include <QCborValue>
#include <QVariant>

#include <optional>

// The CBOR form of what the recents and favourites keep in the settings file
// (the entry lists and each entry's restorable state). The file may have
// been edited by the user or another program, so reading is strict: only
// maps with text keys, arrays, text, byte strings, integers, booleans and
// date-times are taken, input and nesting are bounded, and nothing is made
// by name from the data. Reentrant.
namespace TSLRecentsArchive {

// Beyond these the stored bytes are refused unread.
inline constexpr qsizetype MaximumStateBytes = 1 << 20;
inline constexpr qsizetype MaximumListBytes = 32 << 20;
inline constexpr int MaximumNesting = 8;

QByteArray archive(const QVariant &value);
// The one CBOR value of the bytes; nothing when they are longer than
// maximumBytes, are no CBOR or go on after the value.
std::optional<QCborValue> parse(const QByteArray &bytes, qsizetype maximumBytes);
// Nothing when the value holds one of another kind anywhere inside.
std::optional<QVariant> variantFromValue(const QCborValue &value);
// parse, then variantFromValue.
std::optional<QVariant> unarchive(const QByteArray &bytes, qsizetype maximumBytes);

} // namespace TSLRecentsArchive
