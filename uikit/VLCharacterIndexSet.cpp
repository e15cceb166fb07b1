/*
 * Set arithmetic on sorted, disjoint ranges. Union pools the ranges of both operands and
 * normalises them again, and the inverse is a subtraction from one range that covers the whole
 * length. Subtraction walks both operands in step, so it relies on their being normalised.
 */
#include "VLCharacterIndexSet.h"

#include <algorithm>

VLCharacterIndexSet VLCharacterIndexSetFromRanges(std::vector<VLRange> ranges)
{
    std::erase_if(ranges, [](VLRange range) { return range.length <= 0; });
    std::ranges::sort(ranges, {}, &VLRange::location);
    VLCharacterIndexSet merged;
    for (VLRange range : ranges) {
        // With <=, touching ranges merge as well: {0, 3} and {3, 2} become {0, 5}. Taking the
        // larger end keeps a range that lies inside its predecessor from shortening it.
        if (!merged.empty() && range.location <= merged.back().end()) {
            merged.back().length = std::max(merged.back().end(), range.end()) - merged.back().location;
            continue;
        }
        merged.push_back(range);
    }
    return merged;
}

VLCharacterIndexSet VLCharacterIndexSetUnion(const VLCharacterIndexSet &a, const VLCharacterIndexSet &b)
{
    std::vector<VLRange> all = a;
    all.insert(all.end(), b.begin(), b.end());
    return VLCharacterIndexSetFromRanges(std::move(all));
}

VLCharacterIndexSet VLCharacterIndexSetSubtracting(const VLCharacterIndexSet &a, const VLCharacterIndexSet &b)
{
    VLCharacterIndexSet result;
    std::size_t cut = 0;
    for (VLRange range : a) {
        VLInteger start = range.location;
        // Cuts that end before this range cannot meet later ones either, so they are dropped for
        // good. The inner loop uses its own index because one cut may reach into the next range.
        // For example, {0, 10} less {3, 2} gives {0, 3} and {5, 5}.
        while (cut < b.size() && b[cut].end() <= start)
            ++cut;
        for (std::size_t index = cut; index < b.size() && b[index].location < range.end(); ++index) {
            if (b[index].location > start)
                result.push_back({start, b[index].location - start});
            start = std::max(start, b[index].end());
        }
        if (start < range.end())
            result.push_back({start, range.end() - start});
    }
    return result;
}

VLCharacterIndexSet VLCharacterIndexSetInverse(const VLCharacterIndexSet &set, VLInteger length)
{
    if (length <= 0)
        return {};
    return VLCharacterIndexSetSubtracting({{0, length}}, set);
}
