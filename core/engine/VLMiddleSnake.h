#pragma once

#include "VLMiddleSnakeWorkspace.h"
#include "VLRange.h"
#include "VLTokenHashInfo.h"

#include <cstdint>
#include <span>

class TSCancelableTask;

// The middle snake of two ranges: the stretch of matching elements from (x, y)
// to (u, v) (u - x = v - y) that lies in the middle of a shortest edit script,
// and D, the length of that script: 2d - 1 when the forward search found it in
// its step d, 2d when the reverse search did. Positions are absolute indexes
// into the two arrays. Plain value.
struct VLMiddleSnake
{
    std::int64_t x = 0;
    std::int64_t y = 0;
    std::int64_t u = 0;
    std::int64_t v = 0;
    std::int64_t D = 0;

    constexpr bool operator==(const VLMiddleSnake &) const = default;
};

// All five fields 0; also what a cancelled search returns.
inline constexpr VLMiddleSnake MiddleSnakeZero{};

// What one middle-snake search may spend. workLeft, when given, counts the
// diagonals visited plus the element pairs compared; a search that would
// drive it below 0 stops and answers with a D of VLMiddleSnakeOutOfBudget.
// A costCap above 0 ends the search after that many steps at the point that
// reaches furthest from either corner (an empty snake there, with a D of
// VLMiddleSnakeCapped), so that the two parts around it can be searched on
// their own: the script found that way is valid but no longer the shortest.
struct VLMiddleSnakeLimits
{
    std::int64_t *workLeft = nullptr;
    std::int64_t costCap = 0;
};

inline constexpr std::int64_t VLMiddleSnakeOutOfBudget = -1;
inline constexpr std::int64_t VLMiddleSnakeCapped = -2;

// The least work a search of two ranges whose shortest script takes `edits`
// edits spends before its last budget check: its middle snake cannot be found
// before step ceil(edits / 2), and every step d before that one visits d + 1
// diagonals forward and as many in reverse, with the budget checked after
// each half step.
constexpr std::int64_t VLMiddleSnakeLeastCheckedWork(std::int64_t edits)
{
    const std::int64_t steps = (edits + 1) / 2;
    return steps * (steps + 1);
}

// Myers' linear-space middle snake of rangeA of arrayA and rangeB of arrayB,
// both non-empty. Of several minimal snakes, the one on the lowest diagonal
// wins, and within one step the forward search is tried before the reverse.
// The owner (may be null, then never cancelled) is polled on the first step
// and then every 1024 steps, forward and reverse together; when it is
// cancelled the result is MiddleSnakeZero. Throws std::bad_alloc when the
// workspace cannot grow. Reentrant with one workspace per thread.
VLMiddleSnake VLMiddleSnakeGenericArray(std::span<const VLTokenNumber> arrayA, VLRange rangeA,
                                        std::span<const VLTokenNumber> arrayB, VLRange rangeB,
                                        VLMiddleSnakeWorkspace &workspace, const TSCancelableTask *owner,
                                        VLMiddleSnakeLimits limits = {});

// The same over UTF-16 code units.
VLMiddleSnake VLMiddleSnakeUniChar(std::span<const char16_t> arrayA, VLRange rangeA, std::span<const char16_t> arrayB,
                                   VLRange rangeB, VLMiddleSnakeWorkspace &workspace, const TSCancelableTask *owner,
                                   VLMiddleSnakeLimits limits = {});
