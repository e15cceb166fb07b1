#include "VLWordChunkNumbering.h"

#include "VLAsciiWordSegmenter.h"
#include "VLMemoryAdvice.h"
#include "VLStringEnumeration.h"
#include "VLStringTokenizer.h"
#include "VLTokenDictionary.h"

#include <QThread>

#include <algorithm>
#include <atomic>
#include <bit>
#include <future>
#include <stdexcept>
#include <vector>

namespace {

// Both sides together: below this, starting the threads costs about what
// they save.
constexpr VLInteger kChunkedMinimumUnits = VLInteger{1} << 19;
// About the length of a chunk. A chunk with a single character beyond ASCII
// goes whole to ICU, several times slower than the ASCII segmenter: short
// chunks keep the few such characters of a minified bundle from sending a
// whole thread's share of it there. The threads take the chunks in turn.
constexpr VLInteger kChunkUnits = VLInteger{1} << 14;
// How far past its planned end a chunk looks for a certain boundary; without
// one there, it runs on to the next planned end.
constexpr VLInteger kBoundarySearchUnits = VLInteger{1} << 12;
// Of a long range, one distinct text in about this many units: sizes the
// dictionaries, which grow when more come.
constexpr VLInteger kChunkUnitsPerDistinctWord = 16;
// Texts are numbered apart in 2^kShardBits shards by the last bits of the
// upper half of their hashes (the dictionaries place a hash by its first
// bits): one thread per shard, each with a table an eighth the size of one
// for all texts.
constexpr int kShardBits = 3;
constexpr std::size_t kShardCount = std::size_t{1} << kShardBits;
constexpr VLTokenNumber kShardMask = kShardCount - 1;
// Numbers a shard's token carries, as number << kShardBits | shard, while
// the shards work: below this one.
constexpr std::size_t kMaximumShardDistinctCount = std::size_t{1} << (32 - kShardBits);
// A shard picks its tokens from blocks of this many, and fetches the table
// slots of the tokens it picked this many ahead.
constexpr std::size_t kShardBlockTokens = 512;
constexpr std::size_t kShardPrefetchDistance = 8;

struct ChunkedSide
{
    const char16_t *units = nullptr;
    VLInteger length = 0;
    // What the word enumeration breaks into words without a flag: the lines
    // that hold the range, the last one's terminator left out (and the
    // whitespace at both ends) when whitespace is handled.
    VLRange piece;
    // The last line's terminator, a blank token after the piece's words
    // when whitespace is handled; empty otherwise.
    VLRange terminator;
    VLTokenHashInfo *info = nullptr;
};

struct WordChunk
{
    const ChunkedSide *side = nullptr;
    bool sideA = true;
    VLRange units;
    // Where the chunk's tokens start in its side's arrays, and how many.
    std::size_t firstToken = 0;
    std::size_t tokenCount = 0;
    // A chunk with text beyond ASCII is broken into words by ICU, once, when
    // they are counted: their ranges wait here to be hashed.
    bool ascii = true;
    std::vector<VLTokenRange> words;
};

// The texts whose hashes end in one pattern of kShardBits bits, numbered on a
// dictionary of their own: per number of the shard, in the order the shard met
// them, the index of its first token (A's tokens, then B's) and its counts;
// then the comparison's number for it.
struct WordShard
{
    std::vector<std::uint32_t> firstTokens;
    std::vector<VLTokenOccurrence> counts;
    std::vector<VLTokenNumber> numbers;
};

// Runs work(0) ... work(count - 1) on up to as many threads as the processor
// has, the calling thread among them; an exception of any rethrows here.
template <typename Work> void runOnChunkThreads(std::size_t count, Work &&work)
{
    std::atomic<std::size_t> next{0};
    const auto worker = [&] {
        for (std::size_t index; (index = next.fetch_add(1)) < count;)
            work(index);
    };
    const std::size_t threads = std::min<std::size_t>(count, std::max(1, QThread::idealThreadCount()));
    std::vector<std::future<void>> helpers;
    for (std::size_t thread = 1; thread < threads; ++thread)
        helpers.push_back(std::async(std::launch::async, worker));
    worker();
    for (std::future<void> &helper : helpers)
        helper.get();
}

// The side's lines as the word enumeration takes them.
ChunkedSide describeChunkedSide(QStringView string, VLRange range, VLInteger whitespaceHandling, VLTokenHashInfo &info)
{
    VLStringCheckRange(string, range);
    const VLLineBounds lines = VLStringGetLineBounds(string, range);
    const char16_t *units = string.utf16();
    if (whitespaceHandling == 0)
        return {units, VLInteger(string.size()), {lines.begin, lines.end - lines.begin}, {}, &info};
    VLInteger begin = lines.begin;
    VLInteger end = lines.contentsEnd;
    if (whitespaceHandling == 2) {
        while (begin < end && VLCharacterIsWhitespace(units[begin]))
            ++begin;
        while (end > begin && VLCharacterIsWhitespace(units[end - 1]))
            --end;
    }
    return {units,
            VLInteger(string.size()),
            {begin, end - begin},
            {lines.contentsEnd, lines.end - lines.contentsEnd},
            &info};
}

// Whether the side's lines begin and end at certain boundaries, so that its
// chunks' words are the words of the whole.
bool boundariesAreCertain(const ChunkedSide &side, const VLAsciiWordSegmenter &segmenter)
{
    return side.piece.length == 0
        || (segmenter.isCertainBoundary(side.units, side.length, side.piece.location)
            && segmenter.isCertainBoundary(side.units, side.length, side.piece.end()));
}

// Cuts the side's lines into about count chunks, each ending at a certain
// boundary, so that breaking each apart gives the words of the whole.
void appendWordChunks(const ChunkedSide &side, bool sideA, std::size_t count, const VLAsciiWordSegmenter &segmenter,
                      std::vector<WordChunk> &chunks)
{
    if (side.piece.length == 0)
        return;
    VLInteger begin = side.piece.location;
    const auto append = [&](VLInteger end) {
        WordChunk &chunk = chunks.emplace_back();
        chunk.side = &side;
        chunk.sideA = sideA;
        chunk.units = {begin, end - begin};
        begin = end;
    };
    for (std::size_t part = 1; part < count; ++part) {
        const VLInteger planned
            = side.piece.location + static_cast<VLInteger>(static_cast<std::size_t>(side.piece.length) * part / count);
        if (planned <= begin)
            continue;
        const VLInteger limit = std::min(side.piece.end(), planned + kBoundarySearchUnits);
        VLInteger end = planned;
        while (end < limit && !segmenter.isCertainBoundary(side.units, side.length, end))
            ++end;
        if (end < limit)
            append(end);
    }
    append(side.piece.end());
}

std::size_t chunkCountFor(VLInteger units)
{
    return std::max<std::size_t>(1, static_cast<std::size_t>(units / kChunkUnits));
}

std::size_t countChunkWords(WordChunk &chunk, const VLAsciiWordSegmenter &segmenter)
{
    chunk.ascii = VLAsciiWordSegmenter::isAscii(chunk.side->units, chunk.units.location, chunk.units.end());
    if (!chunk.ascii) {
        // ICU, on the whole text, from a certain boundary to another: the
        // same words as the enumeration of the whole line finds there.
        VLStringTokenizer tokenizer(QStringView(chunk.side->units, static_cast<qsizetype>(chunk.side->length)),
                                    VLStringTokenizer::Unit::WordBoundary);
        VLStringTokenizerEnumerateTokensInRange(
            tokenizer, chunk.units, VLEnumerationSubstringNotRequired,
            [&](QStringView, VLRange word, bool, VLInteger, bool &) { chunk.words.emplace_back(word); }, false);
        return chunk.words.size();
    }
    std::size_t count = 0;
    for (VLInteger begin = chunk.units.location; begin < chunk.units.end(); ++count)
        begin = segmenter.segmentEnd(chunk.side->units, begin, chunk.units.end());
    return count;
}

// Breaks the chunk into words straight into its side's arrays; each token
// holds the upper half of its text's hash for now.
void hashChunk(const WordChunk &chunk, const VLTokenDictionary &hasher, const VLAsciiWordSegmenter &segmenter)
{
    const char16_t *units = chunk.side->units;
    VLTokenNumber *numbers = chunk.side->info->tokenNumbers.data() + chunk.firstToken;
    VLTokenRange *ranges = chunk.side->info->tokenRanges.data() + chunk.firstToken;
    std::size_t token = 0;
    const auto hashOf = [&](VLInteger begin, VLInteger end) {
        return VLTokenDictionary::upperHalf(
            hasher.hashText(QStringView(units + begin, static_cast<qsizetype>(end - begin))));
    };
    if (!chunk.ascii) {
        for (const VLTokenRange word : chunk.words) {
            ranges[token] = word;
            numbers[token++] = hashOf(word.begin(), word.end());
        }
        return;
    }
    for (VLInteger begin = chunk.units.location; begin < chunk.units.end(); ++token) {
        const VLInteger end = segmenter.segmentEnd(units, begin, chunk.units.end());
        ranges[token] = VLTokenRange(begin, end - begin);
        numbers[token] = hashOf(begin, end);
        begin = end;
    }
}

// The tokens of both sides, named by their index in A followed by B.
class AllWordTokens
{
public:
    AllWordTokens(const ChunkedSide &sideA, const ChunkedSide &sideB)
        : m_sideA(sideA)
        , m_sideB(sideB)
        , m_countA(sideA.info->tokenNumbers.size())
    {
    }

    std::size_t countA() const { return m_countA; }
    std::size_t count() const { return m_countA + m_sideB.info->tokenNumbers.size(); }

    QStringView text(std::size_t reference) const
    {
        const bool inA = reference < m_countA;
        const ChunkedSide &side = inA ? m_sideA : m_sideB;
        const VLTokenRange range = side.info->tokenRanges[inA ? reference : reference - m_countA];
        return QStringView(side.units + range.begin(), static_cast<qsizetype>(range.length));
    }

    VLTokenNumber *numbersA() const { return m_sideA.info->tokenNumbers.data(); }
    VLTokenNumber *numbersB() const { return m_sideB.info->tokenNumbers.data(); }

private:
    const ChunkedSide &m_sideA;
    const ChunkedSide &m_sideB;
    std::size_t m_countA;
};

// Numbers the texts of one shard in the order of all tokens. Every thread
// reads every token's last bits, which no thread changes: a token of the
// shard gets the shard's number for its text in the bits above them.
void numberShard(const AllWordTokens &tokens, VLTokenNumber shardIndex, std::size_t expectedDistinctCount,
                 WordShard &shard)
{
    VLTokenDictionary dictionary(expectedDistinctCount);
    const auto textOf = [&tokens](std::size_t reference) { return tokens.text(reference); };
    const std::size_t count = tokens.count();
    // Room for the shard's share of the tokens and some, so that its lists
    // seldom copy themselves; room never written to costs no memory.
    const std::size_t room = count / kShardCount + count / (4 * kShardCount) + kShardCount;
    dictionary.reserveEntries(room);
    shard.firstTokens.reserve(room);
    // Each block's tokens of the shard are picked first, without a branch
    // per token, and their table slots fetched ahead among them.
    const auto numberSide = [&](VLTokenNumber *numbers, std::size_t sideCount, std::size_t referenceBase, bool sideA) {
        const auto cell = [numbers](std::size_t token) { return std::atomic_ref<VLTokenNumber>(numbers[token]); };
        std::uint32_t picked[kShardBlockTokens];
        for (std::size_t blockBegin = 0; blockBegin < sideCount; blockBegin += kShardBlockTokens) {
            const std::size_t blockEnd = std::min(sideCount, blockBegin + kShardBlockTokens);
            std::size_t pickedCount = 0;
            for (std::size_t token = blockBegin; token < blockEnd; ++token) {
                picked[pickedCount] = static_cast<std::uint32_t>(token);
                pickedCount += (cell(token).load(std::memory_order_relaxed) & kShardMask) == shardIndex;
            }
            for (std::size_t index = 0; index < pickedCount; ++index) {
                if (index + kShardPrefetchDistance < pickedCount) {
                    const VLTokenNumber ahead
                        = cell(picked[index + kShardPrefetchDistance]).load(std::memory_order_relaxed);
                    dictionary.prefetch(VLTokenDictionary::hashWithUpperHalf(ahead));
                }
                const std::atomic_ref<VLTokenNumber> token = cell(picked[index]);
                const std::size_t reference = referenceBase + picked[index];
                const VLTokenNumber number = dictionary.number(
                    tokens.text(reference), VLTokenDictionary::hashWithUpperHalf(token.load(std::memory_order_relaxed)),
                    reference, false, sideA, textOf);
                if (number == shard.firstTokens.size()) {
                    if (number >= kMaximumShardDistinctCount)
                        throw std::length_error("VLNumberWordsInChunks: too many distinct texts");
                    shard.firstTokens.push_back(static_cast<std::uint32_t>(reference));
                }
                token.store(number << kShardBits | shardIndex, std::memory_order_relaxed);
            }
        }
    };
    numberSide(tokens.numbersA(), tokens.countA(), 0, true);
    numberSide(tokens.numbersB(), count - tokens.countA(), tokens.countA(), false);
    VLTokenHashResult counts;
    dictionary.moveCountsInto(counts);
    shard.counts = std::move(counts.occurrences);
    shard.numbers.resize(shard.firstTokens.size());
}

// Gives every shard's texts their numbers in the order of their first tokens,
// as numbering every token in turn does, with their counts: a text's number
// is how many texts of all shards have their first token before its own,
// counted on a bitmap of the first tokens.
void numberShardsInOrder(std::vector<WordShard> &shards, std::size_t tokenCount, VLTokenHashResult &result)
{
    std::vector<std::uint64_t> firsts((tokenCount + 63) / 64);
    std::size_t distinct = 0;
    for (const WordShard &shard : shards) {
        distinct += shard.firstTokens.size();
        for (const std::uint32_t token : shard.firstTokens)
            firsts[token / 64] |= std::uint64_t{1} << (token % 64);
    }
    // Per word of the bitmap, the first tokens before it.
    std::vector<std::uint32_t> before(firsts.size());
    std::uint32_t counted = 0;
    for (std::size_t word = 0; word < firsts.size(); ++word) {
        before[word] = counted;
        counted += static_cast<std::uint32_t>(std::popcount(firsts[word]));
    }
    result.occurrences.reserve(distinct);
    VLAdviseHugePages(result.occurrences.data(), distinct * sizeof(VLTokenOccurrence));
    result.occurrences.resize(distinct);
    runOnChunkThreads(shards.size(), [&](std::size_t index) {
        WordShard &shard = shards[index];
        for (std::size_t number = 0; number < shard.firstTokens.size(); ++number) {
            const std::uint32_t token = shard.firstTokens[number];
            const std::uint64_t earlier = firsts[token / 64] & ((std::uint64_t{1} << (token % 64)) - 1);
            const auto global = static_cast<VLTokenNumber>(before[token / 64] + std::popcount(earlier));
            shard.numbers[number] = global;
            result.occurrences[global] = shard.counts[number];
        }
    });
    result.distinctCount = static_cast<VLTokenNumber>(distinct);
    result.blankNumber = 0;
}

// The number the first token of the side with the text holds; none when no
// token has it.
std::optional<VLTokenNumber> numberOfText(const ChunkedSide &side, QStringView text)
{
    const VLTokenHashInfo &info = *side.info;
    for (std::size_t token = 0; token < info.tokenRanges.size(); ++token) {
        const VLTokenRange range = info.tokenRanges[token];
        if (QStringView(side.units + range.begin(), static_cast<qsizetype>(range.length)) == text)
            return info.tokenNumbers[token];
    }
    return std::nullopt;
}

// Gives every number of the side at or above from the number plus shift.
void shiftNumbers(VLTokenHashInfo &info, VLTokenNumber from, int shift)
{
    for (VLTokenNumber &number : info.tokenNumbers) {
        if (number >= from && number != VLTokenHashBlankMarker)
            number = static_cast<VLTokenNumber>(static_cast<std::int64_t>(number) + shift);
    }
}

// Appends each side's last terminator, when whitespace is handled, as the
// blank token that numbering the words in turn gives it: A's after A's words,
// B's after B's. A text first met as a blank token becomes the blank number
// (the first such), and B's words of that text count there.
void appendBlankTerminators(const ChunkedSide &sideA, const ChunkedSide &sideB, VLTokenHashResult &result)
{
    bool blankSeen = false;
    // Where A's terminator text was numbered as a blank text, if it was.
    std::optional<VLTokenNumber> blankOfA;
    const auto append = [](const ChunkedSide &side) {
        side.info->tokenNumbers.push_back(VLTokenHashBlankMarker);
        side.info->tokenRanges.emplace_back(side.terminator);
    };
    const auto textOf = [](const ChunkedSide &side) {
        return QStringView(side.units + side.terminator.location, static_cast<qsizetype>(side.terminator.length));
    };
    if (sideA.terminator.length > 0) {
        const QStringView text = textOf(sideA);
        if (const std::optional<VLTokenNumber> number = numberOfText(sideA, text)) {
            ++result.occurrences[*number].countA;
        } else {
            // A new text after all of A's: B's texts first met later move up one.
            // A's texts are numbered from 0 in the order they came.
            VLTokenNumber distinctInA = 0;
            for (const VLTokenNumber each : result.infoA.tokenNumbers)
                distinctInA = std::max(distinctInA, each + 1);
            const std::optional<VLTokenNumber> inB = numberOfText(sideB, text);
            shiftNumbers(result.infoB, distinctInA, 1);
            result.occurrences.insert(result.occurrences.begin() + distinctInA, VLTokenOccurrence{1, 0});
            if (inB) {
                // B's words of the text count with the blank text, whose number they take.
                const VLTokenNumber moved = *inB + 1;
                result.occurrences[distinctInA].countB += result.occurrences[moved].countB;
                result.occurrences.erase(result.occurrences.begin() + moved);
                for (VLTokenNumber &each : result.infoB.tokenNumbers) {
                    if (each == moved)
                        each = distinctInA;
                }
                shiftNumbers(result.infoB, moved + 1, -1);
            }
            blankOfA = distinctInA;
            blankSeen = true;
            result.blankNumber = distinctInA;
        }
        append(sideA);
    }
    if (sideB.terminator.length > 0) {
        const QStringView text = textOf(sideB);
        std::optional<VLTokenNumber> number;
        if (blankOfA && textOf(sideA) == text)
            number = blankOfA;
        if (!number)
            number = numberOfText(sideA, text);
        if (!number)
            number = numberOfText(sideB, text);
        if (number) {
            ++result.occurrences[*number].countB;
        } else {
            const auto fresh = static_cast<VLTokenNumber>(result.occurrences.size());
            result.occurrences.push_back(VLTokenOccurrence{0, 1});
            if (!blankSeen)
                result.blankNumber = fresh;
        }
        append(sideB);
    }
    result.distinctCount = static_cast<VLTokenNumber>(result.occurrences.size());
}

} // namespace

std::optional<VLTokenHashResult> VLNumberWordsInChunks(QStringView stringA, VLRange rangeA, QStringView stringB,
                                                       VLRange rangeB, VLInteger whitespaceHandling)
{
    VLTokenHashResult result;
    const ChunkedSide sideA = describeChunkedSide(stringA, rangeA, whitespaceHandling, result.infoA);
    const ChunkedSide sideB = describeChunkedSide(stringB, rangeB, whitespaceHandling, result.infoB);
    if (sideA.piece.length + sideB.piece.length < kChunkedMinimumUnits)
        return std::nullopt;
    const VLAsciiWordSegmenter *segmenter = VLAsciiWordSegmenter::forDefaultLocale();
    if (!segmenter || !boundariesAreCertain(sideA, *segmenter) || !boundariesAreCertain(sideB, *segmenter))
        return std::nullopt;

    std::vector<WordChunk> chunks;
    appendWordChunks(sideA, true, chunkCountFor(sideA.piece.length), *segmenter, chunks);
    appendWordChunks(sideB, false, chunkCountFor(sideB.piece.length), *segmenter, chunks);
    runOnChunkThreads(chunks.size(), [&](std::size_t index) {
        chunks[index].tokenCount = countChunkWords(chunks[index], *segmenter);
    });
    std::size_t tokensA = 0, tokensB = 0;
    for (WordChunk &chunk : chunks) {
        std::size_t &tokens = chunk.sideA ? tokensA : tokensB;
        chunk.firstToken = tokens;
        tokens += chunk.tokenCount;
    }
    // The four arrays are sized at once: the first touch of their fresh pages
    // costs more than anything else done to them. One slot more holds the
    // side's blank terminator (appendBlankTerminators()), which would
    // otherwise move a full array of millions of tokens to fresh pages.
    const auto sized = [](auto &array, std::size_t count) {
        array.reserve(count + 1);
        VLAdviseHugePages(array.data(), (count + 1) * sizeof(array[0]));
        array.resize(count);
    };
    runOnChunkThreads(4, [&](std::size_t index) {
        switch (index) {
        case 0:
            sized(result.infoA.tokenNumbers, tokensA);
            break;
        case 1:
            sized(result.infoA.tokenRanges, tokensA);
            break;
        case 2:
            sized(result.infoB.tokenNumbers, tokensB);
            break;
        default:
            sized(result.infoB.tokenRanges, tokensB);
            break;
        }
    });
    // Any dictionary hashes alike: the seed is the process's.
    const VLTokenDictionary hasher;
    runOnChunkThreads(chunks.size(), [&](std::size_t index) { hashChunk(chunks[index], hasher, *segmenter); });

    const AllWordTokens tokens(sideA, sideB);
    std::vector<WordShard> shards(kShardCount);
    const std::size_t expectedDistinctCount = static_cast<std::size_t>((sideA.piece.length + sideB.piece.length)
                                                                       / kChunkUnitsPerDistinctWord / kShardCount);
    runOnChunkThreads(kShardCount, [&](std::size_t index) {
        numberShard(tokens, static_cast<VLTokenNumber>(index), expectedDistinctCount, shards[index]);
    });
    numberShardsInOrder(shards, tokens.count(), result);
    runOnChunkThreads(chunks.size(), [&](std::size_t index) {
        const WordChunk &chunk = chunks[index];
        VLTokenNumber *numbers = chunk.side->info->tokenNumbers.data() + chunk.firstToken;
        for (std::size_t token = 0; token < chunk.tokenCount; ++token)
            numbers[token] = shards[numbers[token] & kShardMask].numbers[numbers[token] >> kShardBits];
    });
    appendBlankTerminators(sideA, sideB, result);
    return result;
}
