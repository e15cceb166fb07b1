#pragma once

#include "VLRange.h"
#include "VLTokenHashResult.h"

#include <QStringView>

#include <optional>

// The word tokens of two long ranges, numbered on several threads,
// with the very result that numbering every word in turn gives (the numbers in
// the order their texts first appear, all of A before B, and their counts).
// Each side's lines are cut into chunks at places where a word boundary is
// certain whatever the context, and the chunks are broken into words and
// hashed at once (plain ASCII chunks by the ASCII word segmenter, others by
// ICU). Then the texts are numbered in eight shards by the last bits
// of their hashes, one thread each, every shard in token order; a text's
// number is how many texts of all shards came first, which the shards' first
// tokens tell. On a line of megabytes (a source map's mappings, a minified
// bundle) breaking and numbering the words one after the other took most of
// a comparison's time.
//
// Whitespace handling 0 takes whole lines, terminators included, with no
// blank token; 1 and 2 leave the last line's terminator out of the words and
// append it as a blank token, 2 leaving out the whitespace at both ends too,
// as the word enumeration does. Empty when the ranges are too short to gain from it, when a
// side's lines do not begin and end where a word surely does, or when the
// word segmenter of the default locale is not the plain ASCII one: the caller
// then numbers the words in turn. Throws
// as VLDiffTokenizer::createWordHashForStringA() does.
std::optional<VLTokenHashResult> VLNumberWordsInChunks(QStringView stringA, VLRange rangeA, QStringView stringB,
                                                       VLRange rangeB, VLInteger whitespaceHandling);
