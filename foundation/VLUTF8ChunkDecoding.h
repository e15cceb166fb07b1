#pragma once

#include <QChar>
#include <QtGlobal>

#include <functional>
#include <optional>

// How many bytes at the end of bytes[0, length) begin a UTF-8 sequence that
// they do not finish (0 to 3): what a block read from a file carries over to
// the next. Any thread.
qsizetype VLUTF8UnfinishedSequenceLength(const char *bytes, qsizetype length);

// The bytes one thread decodes as one piece: a file of no more gains nothing
// from several threads.
inline constexpr qint64 VLUTF8FileChunkByteCount = qint64{4} << 20;

// Decodes the first size bytes of the open file fd, all UTF-8, into out (room
// for size units), in chunks of a few megabytes cut where a character starts,
// on several threads at once. The page faults of a fresh text of a hundred
// megabytes cost more than the decoding, and taken on several threads they end
// several times sooner. Each chunk is read (a block at a time, never the whole
// file) and decoded where its bytes lie in out, since no UTF-8 takes fewer
// bytes than UTF-16 units; then the chunks move down into place, which for
// ASCII text moves nothing. A byte order mark is kept as U+FEFF. The number of
// units written; nothing, with out overwritten, when a byte is not UTF-8, a
// sequence is cut short or the file ends before size bytes, and nothing once
// stopped answers true (the reader's window closed), which each thread asks
// before each block it reads, from any thread. The file's offset does not
// move. Any thread.
std::optional<qint64> VLDecodeUTF8FileInParallel(int fd, qint64 size, QChar *out,
                                                 const std::function<bool()> &stopped = {});
