/*
 * Times a block on the steady clock and divides the seconds by the iteration count, while the date
 * and time are kept only to tell when the measurement began.
 */
#include "VLTimeProfiler.h"

#include <limits>

VLTimeProfiler::VLTimeProfiler(QString name)
    : m_name(std::move(name))
{
}

double VLTimeProfiler::normalizedDuration() const
{
    if (m_normalizationFactor == 0)
        return std::numeric_limits<double>::quiet_NaN();
    // 3 seconds over 4 iterations give 0.75.
    return m_duration / double(m_normalizationFactor);
}

void VLTimeProfiler::beginProfile()
{
    m_start = QDateTime::currentDateTime();
    // Taken after the date, so that reading the date is not measured.
    m_steadyStart = std::chrono::steady_clock::now();
}

void VLTimeProfiler::endProfile()
{
    m_duration = std::chrono::duration<double>(std::chrono::steady_clock::now() - m_steadyStart).count();
}

void VLTimeProfiler::timeProfileUsingBlock(const std::function<void()> &block)
{
    timeProfileIterations(1, block);
}

void VLTimeProfiler::timeProfileIterations(quint64 iterations, const std::function<void()> &block)
{
    beginProfile();
    for (quint64 i = 0; i < iterations; ++i)
        block();
    endProfile();
    // Set only here: a bare beginProfile and endProfile pair divides by whatever count was stored
    // last.
    m_normalizationFactor = iterations;
}

QString VLTimeProfiler::description() const
{
    const QString base = QString::asprintf("<VLTimeProfiler: %p>", static_cast<const void *>(this));
    return QString::asprintf("{\n\t%s %s\n\tDuration: %f sec\n\tNormalized duration: %f sec/iteration\n}",
                             qUtf8Printable(base), qUtf8Printable(m_name), m_duration, normalizedDuration());
}
