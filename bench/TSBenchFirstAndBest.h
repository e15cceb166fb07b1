#pragma once

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <functional>

// Runs a measured question `repeats` times and prints one line: its name,
// the first (cold) and best times in milliseconds, and the count it answered,
// for the side-by-side scripts to read.
inline void tsBenchMeasureFirstAndBest(const char *name, int repeats, const std::function<qint64()> &run)
{
    double first = 0;
    double best = 1e300;
    qint64 count = 0;
    for (int round = 0; round < repeats; ++round) {
        QElapsedTimer timer;
        timer.start();
        count = run();
        const double milliseconds = double(timer.nsecsElapsed()) / 1e6;
        if (round == 0)
            first = milliseconds;
        best = std::min(best, milliseconds);
    }
    std::printf("%s %.1f %.1f %lld\n", name, first, best, static_cast<long long>(count));
    std::fflush(stdout);
}
