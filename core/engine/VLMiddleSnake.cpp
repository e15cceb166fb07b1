#include "VLMiddleSnake.h"

#include "TSCancelableTask.h"

#include <QtGlobal>

#include <algorithm>
#include <cmath>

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
        const auto root = static_cast<std::int64_t>(std::sqrt(static_cast<double>(std::max<std::int64_t>(0, *limits.workLeft))));
        deepest = std::min(deepest, root + 1);
    }
    return deepest;
}

// Myers, "An O(ND) Difference Algorithm and Its Variations" (1986), section
// 4b. N and M are the lengths of a and b; x indexes a, y indexes b, and
// diagonal k holds the points with x - y = k. Row entry i of step d belongs to
// diagonal 2i - d (forward) or delta + 2i - d (reverse). Points outside the
// grid are kept as the paper computes them: the snake loops never read there
// and no overlap is detected on them.
template <typename T>
VLMiddleSnake middleSnake(const T *a, std::int64_t N, const T *b, std::int64_t M,
                          VLMiddleSnakeWorkspace &workspace, const TSCancelableTask *owner,
                          VLMiddleSnakeLimits limits)
{
    const std::int64_t delta = N - M;
    const bool odd = (delta & 1) != 0;
    const std::int64_t maxD = (N + M + 1) / 2;
    workspace.reserveForMaxD(deepestStep(maxD, limits));

    std::int64_t step = 0;
    const auto cancelled = [&step, owner] {
        return step++ % kStepsPerCancellationPoll == 0 && owner && owner->isCancelled();
    };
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

    for (std::int64_t d = 0;; ++d) {
        Q_ASSERT_X(d <= maxD, "_MiddleSnake", "no overlap within the bound: element equality is inconsistent");
        std::int64_t *forward = workspace.forwardRow(d);
        const std::int64_t *previousForward = workspace.forwardRow(d - 1);
        std::int64_t *reverse = workspace.reverseRow(d);
        const std::int64_t *previousReverse = workspace.reverseRow(d - 1);

        if (cancelled())
            return charge(MiddleSnakeZero);
        for (std::int64_t i = 0; i <= d; ++i) {
            const std::int64_t k = 2 * i - d;
            std::int64_t x;
            if (d == 0)
                x = 0;
            else if (i == 0)
                x = previousForward[0];
            else if (i == d)
                x = previousForward[d - 1] + 1;
            else
                x = std::max(previousForward[i - 1] + 1, previousForward[i]);
            const std::int64_t startX = x;
            const std::int64_t startY = x - k;
            std::int64_t y = startY;
            while (x < N && y < M && a[x] == b[y]) {
                ++x;
                ++y;
            }
            work += 1 + (x - startX);
            forward[i] = x;
            if (odd && d > 0 && k >= delta - (d - 1) && k <= delta + (d - 1)
                && previousReverse[(k - delta + d - 1) / 2] <= x)
                return charge({startX, startY, x, y, 2 * d - 1});
        }
        if (overBudget())
            return charge(outOfBudget);

        if (cancelled())
            return charge(MiddleSnakeZero);
        for (std::int64_t i = 0; i <= d; ++i) {
            const std::int64_t k = delta + 2 * i - d;
            std::int64_t x;
            if (d == 0)
                x = N;
            else if (i == d)
                x = previousReverse[d - 1];
            else if (i == 0)
                x = previousReverse[0] - 1;
            else
                x = std::min(previousReverse[i - 1], previousReverse[i] - 1);
            const std::int64_t endX = x;
            const std::int64_t endY = x - k;
            std::int64_t y = endY;
            while (x > 0 && y > 0 && a[x - 1] == b[y - 1]) {
                --x;
                --y;
            }
            work += 1 + (endX - x);
            reverse[i] = x;
            if (!odd && k >= -d && k <= d && x <= forward[(k + d) / 2])
                return charge({x, y, endX, endY, 2 * d});
        }
        if (overBudget())
            return charge(outOfBudget);
        if (limits.costCap > 0 && d >= limits.costCap)
            return charge(cappedSplit(forward, reverse, d, N, M));
    }
}

template <typename T>
VLMiddleSnake absoluteMiddleSnake(std::span<const T> arrayA, VLRange rangeA, std::span<const T> arrayB,
                                  VLRange rangeB, VLMiddleSnakeWorkspace &workspace, const TSCancelableTask *owner,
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
    return {snake.x + rangeA.location, snake.y + rangeB.location, snake.u + rangeA.location,
            snake.v + rangeB.location, snake.D};
}

} // namespace

VLMiddleSnake VLMiddleSnakeGenericArray(std::span<const VLTokenNumber> arrayA, VLRange rangeA,
                                        std::span<const VLTokenNumber> arrayB, VLRange rangeB,
                                        VLMiddleSnakeWorkspace &workspace, const TSCancelableTask *owner,
                                        VLMiddleSnakeLimits limits)
{
    return absoluteMiddleSnake(arrayA, rangeA, arrayB, rangeB, workspace, owner, limits);
}

VLMiddleSnake VLMiddleSnakeUniChar(std::span<const char16_t> arrayA, VLRange rangeA,
                                   std::span<const char16_t> arrayB, VLRange rangeB,
                                   VLMiddleSnakeWorkspace &workspace, const TSCancelableTask *owner,
                                   VLMiddleSnakeLimits limits)
{
    return absoluteMiddleSnake(arrayA, rangeA, arrayB, rangeB, workspace, owner, limits);
}
