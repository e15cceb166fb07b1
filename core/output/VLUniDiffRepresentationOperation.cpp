/*
 * Keeps its own copies of both texts and their differences, so main() can build the patch text
 * without relying on the caller's objects.
 */
#include "VLUniDiffRepresentationOperation.h"

#include "VLUniDiffRepresentationGenerator.h"

VLUniDiffRepresentationOperation::VLUniDiffRepresentationOperation(const VLTextDiffList &lineDiffs,
                                                                   const QString &stringA, VLRange rangeA,
                                                                   const QString &stringB, VLRange rangeB)
    : m_lineDiffs(lineDiffs)
    , m_stringA(stringA)
    , m_stringB(stringB)
    , m_rangeA(rangeA)
    , m_rangeB(rangeB)
{
}

void VLUniDiffRepresentationOperation::main()
{
    // The export rethrows on its own thread; nothing may leave the queue's thread.
    try {
        // Hunks accumulate inside a generator, so each run needs a new one.
        VLUniDiffRepresentationGenerator generator(this);
        setResult(
            generator.calculateUniDiffRepresentationForDiffs(m_lineDiffs, m_stringA, m_rangeA, m_stringB, m_rangeB));
    } catch (...) {
        // The result stays without a value here, just as after cancellation; a non-null
        // exception() tells the two apart.
        setException(std::current_exception());
    }
}
