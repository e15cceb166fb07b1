#pragma once

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

// The median, not the best, of a measurement's runs: one lucky run on a
// shared machine says little of what a user sees.
inline double tsBenchMedian(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::ranges::sort(values);
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// One line for the side-by-side scripts to read: the measurement's name, the
// first (cold) and the median of its runs' milliseconds, and its count.
inline void tsBenchPrintFirstAndMedian(const char *name, const std::vector<double> &milliseconds, qint64 count)
{
    std::printf("%s %.1f %.1f %lld\n", name, milliseconds.empty() ? 0.0 : milliseconds.front(),
                tsBenchMedian(milliseconds), static_cast<long long>(count));
    std::fflush(stdout);
}

// Runs a measured question `repeats` times and prints its line.
inline void tsBenchMeasureFirstAndMedian(const char *name, int repeats, const std::function<qint64()> &run)
{
    std::vector<double> milliseconds;
    qint64 count = 0;
    for (int round = 0; round < repeats; ++round) {
        QElapsedTimer timer;
        timer.start();
        count = run();
        milliseconds.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    tsBenchPrintFirstAndMedian(name, milliseconds, count);
}
