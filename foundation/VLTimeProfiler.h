#pragma once

#include <QDateTime>
#include <QString>

#include <chrono>
#include <functional>

// Measures the wall-clock time of a block, optionally over many iterations,
// for logs and quick checks (benchmarks proper live in bench/). One thread.
class VLTimeProfiler
{
public:
    explicit VLTimeProfiler(QString name);

    const QString &name() const { return m_name; }
    // When the last measurement began.
    const QDateTime &start() const { return m_start; }
    // Seconds of the last measurement.
    double duration() const { return m_duration; }
    // Iterations of the last measurement; 1 until one is made.
    quint64 normalizationFactor() const { return m_normalizationFactor; }
    // Seconds per iteration; not a number after a measurement of no iterations.
    double normalizedDuration() const;

    void beginProfile();
    void endProfile();
    void timeProfileUsingBlock(const std::function<void()> &block);
    void timeProfileIterations(quint64 iterations, const std::function<void()> &block);

    // "{\n\t<VLTimeProfiler: address> name\n\tDuration: ... sec\n\tNormalized duration: ... sec/iteration\n}"
    QString description() const;

private:
    QString m_name;
    QDateTime m_start;
    std::chrono::steady_clock::time_point m_steadyStart;
    double m_duration = 0;
    quint64 m_normalizationFactor = 1;
};
