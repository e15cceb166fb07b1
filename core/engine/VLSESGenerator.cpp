#include "VLSESGenerator.h"

#include "TSCancelableTask.h"
#include "VLMiddleSnake.h"

#include <QStringView>
#include <QtGlobal>

#include <algorithm>

namespace {

template <typename T>
VLUInteger commonPrefixLength(const T *a, VLRange rangeA, const T *b, VLRange rangeB)
{
    const VLUInteger limit = std::min(rangeA.length, rangeB.length);
    const T *left = a + rangeA.location;
    const T *right = b + rangeB.location;
    VLUInteger count = 0;
    while (count < limit && left[count] == right[count])
        ++count;
    return count;
}

template <typename T>
VLUInteger commonSuffixLength(const T *a, VLRange rangeA, const T *b, VLRange rangeB)
{
    const VLUInteger limit = std::min(rangeA.length, rangeB.length);
    const T *leftEnd = a + rangeA.end();
    const T *rightEnd = b + rangeB.end();
    VLUInteger count = 0;
    while (count < limit && leftEnd[-1 - count] == rightEnd[-1 - count])
        ++count;
    return count;
}

VLMiddleSnake middleSnake(std::span<const std::uint64_t> arrayA, VLRange rangeA, std::span<const std::uint64_t> arrayB,
                          VLRange rangeB, VLMiddleSnakeWorkspace &workspace, const TSCancelableTask *owner)
{
    return VLMiddleSnakeGenericArray(arrayA, rangeA, arrayB, rangeB, workspace, owner);
}

VLMiddleSnake middleSnake(std::span<const char16_t> arrayA, VLRange rangeA, std::span<const char16_t> arrayB,
                          VLRange rangeB, VLMiddleSnakeWorkspace &workspace, const TSCancelableTask *owner)
{
    return VLMiddleSnakeUniChar(arrayA, rangeA, arrayB, rangeB, workspace, owner);
}

bool rangeLiesIn(VLRange range, std::size_t size)
{
    return range.location >= 0 && range.length >= 0 && range.end() <= static_cast<VLUInteger>(size);
}

// One script search over two whole arrays: the workspace its middle snakes
// share and the edits found so far. Plain recursion is enough: every middle
// snake leaves at most half of the edit distance (rounded up) on each side,
// so the depth stays within about log2 of the edit distance plus two.
template <typename T>
class ScriptSearch
{
public:
    ScriptSearch(std::span<const T> arrayA, std::span<const T> arrayB, const VLSESGenerator &generator)
        : m_arrayA(arrayA), m_arrayB(arrayB), m_generator(generator)
    {
    }

    void appendScript(VLRange rangeA, VLRange rangeB)
    {
        if (m_generator.isCancelled())
            return;
        if (rangeA.length > 0 && rangeB.length > 0) {
            const VLUInteger prefix = commonPrefixLength(m_arrayA.data(), rangeA, m_arrayB.data(), rangeB);
            rangeA = {rangeA.location + prefix, rangeA.length - prefix};
            rangeB = {rangeB.location + prefix, rangeB.length - prefix};
            const VLUInteger suffix = commonSuffixLength(m_arrayA.data(), rangeA, m_arrayB.data(), rangeB);
            rangeA.length -= suffix;
            rangeB.length -= suffix;
        }
        if (rangeA.length == 0 && rangeB.length == 0)
            return;
        if (rangeA.length == 0) {
            m_diffs.append(VLTextDiff::diffWithRangeA(rangeA, rangeB, VLTextDiffTypeInsert));
            return;
        }
        if (rangeB.length == 0) {
            m_diffs.append(VLTextDiff::diffWithRangeA(rangeA, rangeB, VLTextDiffTypeDelete));
            return;
        }
        const VLMiddleSnake snake =
            middleSnake(m_arrayA, rangeA, m_arrayB, rangeB, m_workspace, m_generator.cancelableOwner());
        if (m_generator.isCancelled())
            return;
        appendScript({rangeA.location, snake.x - rangeA.location}, {rangeB.location, snake.y - rangeB.location});
        appendScript({snake.u, rangeA.end() - snake.u}, {snake.v, rangeB.end() - snake.v});
    }

    VLTextDiffList takeDiffs() { return std::move(m_diffs); }

private:
    std::span<const T> m_arrayA;
    std::span<const T> m_arrayB;
    const VLSESGenerator &m_generator;
    VLMiddleSnakeWorkspace m_workspace;
    VLTextDiffList m_diffs;
};

VLTextDiff equalDiff(VLUInteger locationA, VLUInteger locationB, VLUInteger length)
{
    return VLTextDiff::diffWithRange({locationA, length}, {locationB, length}, QString(), VLTextDiffTypeEqual);
}

} // namespace

VLSESGenerator::VLSESGenerator(const TSCancelableTask *owningTask)
    : m_cancelableOwner(owningTask)
{
}

bool VLSESGenerator::isCancelled() const
{
    return m_cancelableOwner && m_cancelableOwner->isCancelled();
}

VLTextDiffList VLSESGenerator::sesArrayA(std::span<const std::uint64_t> arrayA, VLRange rangeA,
                                         std::span<const std::uint64_t> arrayB, VLRange rangeB,
                                         bool generateEqualityDiffs) const
{
    Q_ASSERT_X(rangeLiesIn(rangeA, arrayA.size()), "VLSESGenerator::sesArrayA", "range A lies outside array A");
    Q_ASSERT_X(rangeLiesIn(rangeB, arrayB.size()), "VLSESGenerator::sesArrayA", "range B lies outside array B");
    const VLUInteger prefix = commonPrefixLength(arrayA.data(), rangeA, arrayB.data(), rangeB);
    const VLUInteger suffix =
        commonSuffixLength(arrayA.data(), {rangeA.location + prefix, rangeA.length - prefix}, arrayB.data(),
                           {rangeB.location + prefix, rangeB.length - prefix});
    if (rangeA.length == prefix + suffix && rangeB.length == prefix + suffix) {
        if (!generateEqualityDiffs)
            return {};
        return {equalDiff(rangeA.location, rangeB.location, rangeA.length)};
    }

    ScriptSearch<std::uint64_t> search(arrayA, arrayB, *this);
    search.appendScript({rangeA.location + prefix, rangeA.length - prefix - suffix},
                        {rangeB.location + prefix, rangeB.length - prefix - suffix});
    if (isCancelled())
        return {};
    VLTextDiffList diffs = search.takeDiffs();
    if (!generateEqualityDiffs)
        return diffs;
    if (prefix > 0)
        diffs.prepend(equalDiff(rangeA.location, rangeB.location, prefix));
    if (suffix > 0)
        diffs.append(equalDiff(rangeA.end() - suffix, rangeB.end() - suffix, suffix));
    return diffs;
}

VLTextDiffList VLSESGenerator::sesStringA(const QString &stringA, VLRange rangeA, const QString &stringB,
                                          VLRange rangeB) const
{
    Q_ASSERT_X(rangeLiesIn(rangeA, stringA.size()), "VLSESGenerator::sesStringA", "range A lies outside string A");
    Q_ASSERT_X(rangeLiesIn(rangeB, stringB.size()), "VLSESGenerator::sesStringA", "range B lies outside string B");
    const QStringView viewA(stringA);
    const QStringView viewB(stringB);
    ScriptSearch<char16_t> search({viewA.utf16(), static_cast<std::size_t>(viewA.size())},
                                  {viewB.utf16(), static_cast<std::size_t>(viewB.size())}, *this);
    search.appendScript(rangeA, rangeB);
    if (isCancelled())
        return {};
    return search.takeDiffs();
}
