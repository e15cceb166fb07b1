#include "VLBlockWordOverlap.h"

namespace {

// Whether at least half of the characters of the side's words lie in words
// whose numbers also occur on the other side.
bool mostlyShared(const VLTokenHashInfo &info, const VLTokenHashResult &hash, QStringView string, bool sideA)
{
    VLInteger wordCharacters = 0;
    VLInteger sharedCharacters = 0;
    for (std::size_t index = 0; index < info.tokenNumbers.size(); ++index) {
        const VLTokenNumber number = info.tokenNumbers[index];
        const VLTokenRange range = info.tokenRanges[index];
        if (number == VLTokenHashBlankMarker || range.length == 0 || string[range.location].isSpace())
            continue;
        wordCharacters += range.length;
        const VLTokenOccurrence &occurrence = hash.occurrences[number];
        if ((sideA ? occurrence.countB : occurrence.countA) > 0)
            sharedCharacters += range.length;
    }
    return 2 * sharedCharacters >= wordCharacters;
}

} // namespace

bool VLBlockWordsBarelyShared(const VLTokenHashResult &hash, QStringView stringA, QStringView stringB)
{
    if (hash.infoA.count() + hash.infoB.count() < kVLBlockWordOverlapMinimumTokens)
        return false;
    return !mostlyShared(hash.infoA, hash, stringA, true) && !mostlyShared(hash.infoB, hash, stringB, false);
}
