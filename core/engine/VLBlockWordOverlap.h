#pragma once

#include "VLTokenHashResult.h"

#include <QStringView>

// Whether the words of a changed block barely occur on the other side at
// all: the cheap evidence, known once the block's words are numbered, that a
// word search of the block would spend its budget on matching stray
// punctuation and keywords between unrelated lines. It holds for a block of
// at least kVLBlockWordOverlapMinimumTokens tokens when, on each side, less
// than half of the characters of its words (blank tokens and whitespace left
// out) lie in words that the other side holds too. A side without words
// counts as fully shared, so a block that only inserts or only deletes is
// never given up this way.
inline constexpr VLInteger kVLBlockWordOverlapMinimumTokens = 256;

bool VLBlockWordsBarelyShared(const VLTokenHashResult &hash, QStringView stringA, QStringView stringB);
