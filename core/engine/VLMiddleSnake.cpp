#include "VLMiddleSnake.h"

#include "TSCancelableTask.h"

#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace {

// Polling the owner costs a virtual call and an atomic read; one step scans up
// to d diagonals, so this keeps the check off the profile and still stops a
// long search soon after its owner is cancelled.
constexpr std::int64_t kStepsPerCancellationPoll = 1024;

// Where a search capped after step d splits: of the furthest-reaching forward
// points (measured from (0, 0)) and reverse points (measured from (N, M)),
// the one that got furthest, clipped to the grid. Always strictly between the
// corners, so both parts around it are smaller than the whole.
inline VLMiddleSnake cappedSplit(const std::int64_t *forward, const std::int64_t *reverse, std::int64_t d,
                                 std::int64_t N, std::int64_t M)
{
    const std::int64_t delta = N - M;
    std::int64_t bestX = 0, bestY = 0, bestReach = -1;
    for (std::int64_t i = 0; i <= d; ++i) {
        const std::int64_t k = 2 * i - d;
        if (k < -M || k > N)
            continue;
        const std::int64_t x = std::clamp(forward[i], std::max<std::int64_t>(0, k), std::min(N, M + k));
        if (x + (x - k) > bestReach) {
            bestReach = x + (x - k);
            bestX = x;
            bestY = x - k;
        }
    }
    for (std::int64_t i = 0; i <= d; ++i) {
        const std::int64_t k = delta + 2 * i - d;
        if (k < -M || k > N)
            continue;
        const std::int64_t x = std::clamp(reverse[i], std::max<std::int64_t>(0, k), std::min(N, M + k));
        if ((N - x) + (M - (x - k)) > bestReach) {
            bestReach = (N - x) + (M - (x - k));
            bestX = x;
            bestY = x - k;
        }
    }
    if (bestX + bestY <= 0 || bestX + bestY >= N + M) {
        bestX = (N + 1) / 2;
        bestY = M / 2;
    }
    return {bestX, bestY, bestX, bestY, VLMiddleSnakeCapped};
}

// The last step a search can reach: the cost cap ends it there, and a
// budget ends it after the first step d whose d + 1 diagonals each way bring
// the work above what is left, so no step past the square root of it starts.
inline std::int64_t deepestStep(std::int64_t maxD, VLMiddleSnakeLimits limits)
{
    std::int64_t deepest = maxD;
    if (limits.costCap > 0)
        deepest = std::min(deepest, limits.costCap);
    if (limits.workLeft) {
        const auto root
            = static_cast<std::int64_t>(std::sqrt(static_cast<double>(std::max<std::int64_t>(0, *limits.workLeft))));
        deepest = std::min(deepest, root + 1);
    }
    return deepest;
}

// One stretch [from, to) of the inner entries of a half step, on plain
// arguments so that the loop keeps its values in registers: each entry's
// starting point from the previous row, its snake, its place in the row and,
// when checked, the overlap test against the other search's entry
// i - overlapShift. Returns the entry that overlaps, or to; adds to work one
// per entry visited (the overlapping one too) and the element pairs matched.
template <bool checked, typename T>
[[gnu::always_inline]] inline std::int64_t
forwardStretch(const T *a, std::int64_t N, const T *b, std::int64_t M, const std::int64_t *previous, std::int64_t *row,
               std::int64_t from, std::int64_t to, std::int64_t d, const std::int64_t *overlapRow,
               std::int64_t overlapShift, std::int64_t &work)
{
    std::int64_t matched = 0;
    std::int64_t i = from;
    for (; i < to; ++i) {
        std::int64_t x = std::max(previous[i - 1] + 1, previous[i]);
        std::int64_t y = x - (2 * i - d);
        const std::int64_t startX = x;
        while (x < N && y < M && a[x] == b[y]) {
            ++x;
            ++y;
        }
        matched += x - startX;
        row[i] = x;
        if (checked && overlapRow[i - overlapShift] <= x)
            break;
    }
    work += (i - from) + (i < to ? 1 : 0) + matched;
    return i;
}

template <bool checked, typename T>
[[gnu::always_inline]] inline std::int64_t
reverseStretch(const T *a, const T *b, const std::int64_t *previous, std::int64_t *row, std::int64_t from,
               std::int64_t to, std::int64_t d, std::int64_t delta, const std::int64_t *overlapRow,
               std::int64_t overlapShift, std::int64_t &work)
{
    std::int64_t matched = 0;
    std::int64_t i = from;
    for (; i < to; ++i) {
        std::int64_t x = std::min(previous[i - 1], previous[i] - 1);
        std::int64_t y = x - (delta + 2 * i - d);
        const std::int64_t endX = x;
        while (x > 0 && y > 0 && a[x - 1] == b[y - 1]) {
            --x;
            --y;
        }
        matched += endX - x;
        row[i] = x;
        if (checked && x <= overlapRow[i - overlapShift])
            break;
    }
    work += (i - from) + (i < to ? 1 : 0) + matched;
    return i;
}

// Myers, "An O(ND) Difference Algorithm and Its Variations" (1986), section
// 4b. N and M are the lengths of a and b; x indexes a, y indexes b, and
// diagonal k holds the points with x - y = k. Row entry i of step d belongs to
// diagonal 2i - d (forward) or delta + 2i - d (reverse). Points outside the
// grid are kept as the paper computes them: the snake loops never read there
// and no overlap is detected on them.
template <typename T>
VLMiddleSnake middleSnake(const T *a, std::int64_t N, const T *b, std::int64_t M, VLMiddleSnakeWorkspace &workspace,
                          const TSCancelableTask *owner, VLMiddleSnakeLimits limits)
{
    const std::int64_t delta = N - M;
    const bool odd = (delta & 1) != 0;
    const std::int64_t maxD = (N + M + 1) / 2;
    workspace.reserveForMaxD(deepestStep(maxD, limits));

    std::int64_t step = 0;
    const auto cancelled
        = [&step, owner] { return step++ % kStepsPerCancellationPoll == 0 && owner && owner->isCancelled(); };
    // Diagonals visited plus element pairs compared, charged to the budget
    // once per half step: the loops themselves only add.
    std::int64_t work = 0;
    const auto charge = [&work, &limits](VLMiddleSnake snake) {
        if (limits.workLeft)
            *limits.workLeft -= work;
        return snake;
    };
    const auto overBudget = [&work, &limits] { return limits.workLeft && work > *limits.workLeft; };
    constexpr VLMiddleSnake outOfBudget{0, 0, 0, 0, VLMiddleSnakeOutOfBudget};
    // Entries 1 ... d - 1 of a half step, in three stretches of which only
    // the middle one, the entries checkedFrom ... checkedTo, is checked for
    // overlap: the entry that overlaps there, or d.
    const auto innerEntries = [](std::int64_t d, std::int64_t checkedFrom, std::int64_t checkedTo, auto &&stretch)
        __attribute__((always_inline))
    {
        const std::int64_t checkedBegin = std::clamp<std::int64_t>(checkedFrom, 1, d);
        const std::int64_t checkedEnd = std::clamp<std::int64_t>(checkedTo + 1, checkedBegin, d);
        stretch(1, checkedBegin, std::false_type());
        const std::int64_t overlapping = stretch(checkedBegin, checkedEnd, std::true_type());
        if (overlapping < checkedEnd)
            return overlapping;
        stretch(checkedEnd, d, std::false_type());
        return d;
    };

    for (std::int64_t d = 0;; ++d) {
        Q_ASSERT_X(d <= maxD, "_MiddleSnake", "no overlap within the bound: element equality is inconsistent");
        std::int64_t *forward = workspace.forwardRow(d);
        const std::int64_t *previousForward = workspace.forwardRow(d - 1);
        std::int64_t *reverse = workspace.reverseRow(d);
        const std::int64_t *previousReverse = workspace.reverseRow(d - 1);
        VLMiddleSnake found;

        // Forward: with an odd delta, the entries on the diagonals
        // delta - (d - 1) ... delta + (d - 1), which the reverse search of
        // step d - 1 reached, are checked for overlap; reverse entry
        // i - firstOverlapping lies on the diagonal of forward entry i.
        if (cancelled())
            return charge(MiddleSnakeZero);
        const std::int64_t firstOverlapping = (delta + 1) / 2;
        const std::int64_t checkedFrom = odd && d > 0 ? std::max<std::int64_t>(0, firstOverlapping) : d + 1;
        const std::int64_t checkedTo = std::min(d, (delta - 1) / 2 + d);
        // The first and last diagonals extend the only neighbour they have;
        // the inner ones run in stretches.
        const auto forwardSnake = [&](std::int64_t i, std::int64_t x) __attribute__((always_inline))
        {
            const std::int64_t startX = x;
            const std::int64_t startY = x - (2 * i - d);
            std::int64_t y = startY;
            while (x < N && y < M && a[x] == b[y]) {
                ++x;
                ++y;
            }
            work += 1 + (x - startX);
            forward[i] = x;
            if (i >= checkedFrom && i <= checkedTo && previousReverse[i - firstOverlapping] <= x) {
                found = {startX, startY, x, y, 2 * d - 1};
                return true;
            }
            return false;
        };
        const auto forwardStretchOf
            = [&](std::int64_t from, std::int64_t to, auto checked) __attribute__((always_inline))
        {
            return forwardStretch<decltype(checked)::value>(a, N, b, M, previousForward, forward, from, to, d,
                                                            previousReverse, firstOverlapping, work);
        };
        const auto innerForwardOverlap = [&] {
            const std::int64_t i = innerEntries(d, checkedFrom, checkedTo, forwardStretchOf);
            if (i == d)
                return false;
            const std::int64_t startX = std::max(previousForward[i - 1] + 1, previousForward[i]);
            const std::int64_t k = 2 * i - d;
            found = {startX, startX - k, forward[i], forward[i] - k, 2 * d - 1};
            return true;
        };
        if (d == 0 ? forwardSnake(0, 0)
                   : forwardSnake(0, previousForward[0]) || innerForwardOverlap()
                    || forwardSnake(d, previousForward[d - 1] + 1))
            return charge(found);
        if (overBudget())
            return charge(outOfBudget);

        // Reverse: with an even delta, the entries on the diagonals -d ... d,
        // which the forward search of this step reached, are checked for
        // overlap; forward entry i - firstMeeting lies on the diagonal of
        // reverse entry i.
        if (cancelled())
            return charge(MiddleSnakeZero);
        const std::int64_t firstMeeting = -delta / 2;
        const std::int64_t meetingFrom = odd ? d + 1 : std::max<std::int64_t>(0, firstMeeting);
        const std::int64_t meetingTo = std::min(d, d - delta / 2);
        const auto reverseSnake = [&](std::int64_t i, std::int64_t x) __attribute__((always_inline))
        {
            const std::int64_t endX = x;
            const std::int64_t endY = x - (delta + 2 * i - d);
            std::int64_t y = endY;
            while (x > 0 && y > 0 && a[x - 1] == b[y - 1]) {
                --x;
                --y;
            }
            work += 1 + (endX - x);
            reverse[i] = x;
            if (i >= meetingFrom && i <= meetingTo && x <= forward[i - firstMeeting]) {
                found = {x, y, endX, endY, 2 * d};
                return true;
            }
            return false;
        };
        const auto reverseStretchOf
            = [&](std::int64_t from, std::int64_t to, auto checked) __attribute__((always_inline))
        {
            return reverseStretch<decltype(checked)::value>(a, b, previousReverse, reverse, from, to, d, delta, forward,
                                                            firstMeeting, work);
        };
        const auto innerReverseMeeting = [&] {
            const std::int64_t i = innerEntries(d, meetingFrom, meetingTo, reverseStretchOf);
            if (i == d)
                return false;
            const std::int64_t endX = std::min(previousReverse[i - 1], previousReverse[i] - 1);
            const std::int64_t k = delta + 2 * i - d;
            found = {reverse[i], reverse[i] - k, endX, endX - k, 2 * d};
            return true;
        };
        if (d == 0 ? reverseSnake(0, N)
                   : reverseSnake(0, previousReverse[0] - 1) || innerReverseMeeting()
                    || reverseSnake(d, previousReverse[d - 1]))
            return charge(found);
        if (overBudget())
            return charge(outOfBudget);
        if (limits.costCap > 0 && d >= limits.costCap)
            return charge(cappedSplit(forward, reverse, d, N, M));
    }
}

template <typename T>
VLMiddleSnake absoluteMiddleSnake(std::span<const T> arrayA, VLRange rangeA, std::span<const T> arrayB, VLRange rangeB,
                                  VLMiddleSnakeWorkspace &workspace, const TSCancelableTask *owner,
                                  VLMiddleSnakeLimits limits)
{
    Q_ASSERT_X(rangeA.length > 0 && rangeB.length > 0, "_MiddleSnake", "both ranges must hold elements");
    Q_ASSERT_X(rangeA.location >= 0 && rangeA.end() <= static_cast<std::int64_t>(arrayA.size()), "_MiddleSnake",
               "range A lies outside array A");
    Q_ASSERT_X(rangeB.location >= 0 && rangeB.end() <= static_cast<std::int64_t>(arrayB.size()), "_MiddleSnake",
               "range B lies outside array B");
    const VLMiddleSnake snake = middleSnake(arrayA.data() + rangeA.location, rangeA.length,
                                            arrayB.data() + rangeB.location, rangeB.length, workspace, owner, limits);
    if (snake == MiddleSnakeZero || snake.D == VLMiddleSnakeOutOfBudget)
        return snake;
    return {snake.x + rangeA.location, snake.y + rangeB.location, snake.u + rangeA.location, snake.v + rangeB.location,
            snake.D};
}

} // namespace

VLMiddleSnake VLMiddleSnakeGenericArray(std::span<const VLTokenNumber> arrayA, VLRange rangeA,
                                        std::span<const VLTokenNumber> arrayB, VLRange rangeB,
                                        VLMiddleSnakeWorkspace &workspace, const TSCancelableTask *owner,
                                        VLMiddleSnakeLimits limits)
{
    return absoluteMiddleSnake(arrayA, rangeA, arrayB, rangeB, workspace, owner, limits);
}

VLMiddleSnake VLMiddleSnakeUniChar(std::span<const char16_t> arrayA, VLRange rangeA, std::span<const char16_t> arrayB,
                                   VLRange rangeB, VLMiddleSnakeWorkspace &workspace, const TSCancelableTask *owner,
                                   VLMiddleSnakeLimits limits)
{
    return absoluteMiddleSnake(arrayA, rangeA, arrayB, rangeB, workspace, owner, limits);
}
