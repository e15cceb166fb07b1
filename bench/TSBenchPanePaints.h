#pragma once

// What the benchmarks that start the application and wait for a comparison
// on screen share: a clock that may have started before main(), and a
// watcher of the text panes' paints that takes two moments.

#include "TSTextLayoutMarkerController.h"
#include "TSTextView.h"
#include "TSTextViewController.h"

#include <QEvent>
#include <QEventLoop>
#include <QObject>
#include <QSet>
#include <QTimer>

#include <ctime>

// Milliseconds since the clock's start, which may lie before main().
class TSBenchClock
{
public:
    explicit TSBenchClock(qint64 startedAtNanoseconds)
        : m_startedAt(startedAtNanoseconds > 0 ? startedAtNanoseconds : nowNanoseconds())
    {
    }
    qint64 elapsed() const { return (nowNanoseconds() - m_startedAt) / 1000000; }

    static qint64 nowNanoseconds()
    {
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
    }

private:
    qint64 m_startedAt;
};

// Watches every paint of the application's shown text panes. A pane counts as
// showing its text once it paints more than the padding lines, and as showing
// the regions once it paints with the comparison's markers (pairs of a
// two-way comparison, triplets of a merge); each moment is taken when the
// last of the layout's panes gets there, after that paint (and the window's
// flush) is over. The event loop ends with the second moment.
class TSBenchPanePaints : public QObject
{
public:
    enum class Markers { Pairs, Triplets };

    TSBenchPanePaints(const TSBenchClock &clock, QEventLoop &loop, qsizetype paneCount, Markers markers)
        : m_clock(clock)
        , m_loop(loop)
        , m_paneCount(paneCount)
        , m_markers(markers)
    {
    }
    qint64 textsMilliseconds = -1;
    qint64 regionsMilliseconds = -1;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Paint || regionsMilliseconds >= 0)
            return false;
        auto *pane = qobject_cast<TSTextView *>(watched);
        if (!pane || !pane->isVisible() || pane->string().size() <= 2)
            return false;
        noteOnce(m_panesWithText, pane, textsMilliseconds, false);
        const auto *controller = dynamic_cast<TSTextViewController *>(pane->tsDelegate());
        const TSTextLayoutMarkerController *markers = controller ? controller->layoutMarkerController() : nullptr;
        if (markers && hasMarkers(*markers))
            noteOnce(m_panesWithRegions, pane, regionsMilliseconds, true);
        return false;
    }

private:
    bool hasMarkers(const TSTextLayoutMarkerController &markers) const
    {
        return m_markers == Markers::Pairs ? !markers.layoutMarkerPairs().isEmpty()
                                           : !markers.layoutMarkerTriplets().isEmpty();
    }
    void noteOnce(QSet<QObject *> &panes, QObject *pane, qint64 &moment, bool last)
    {
        panes.insert(pane);
        if (panes.size() != m_paneCount || moment >= 0 || m_pending.contains(&moment))
            return;
        m_pending.insert(&moment);
        // Runs once the paint that is about to happen, and the window's flush, are over.
        QTimer::singleShot(0, this, [this, &moment, last] {
            moment = m_clock.elapsed();
            if (last)
                m_loop.quit();
        });
    }

    const TSBenchClock &m_clock;
    QEventLoop &m_loop;
    qsizetype m_paneCount;
    Markers m_markers;
    QSet<QObject *> m_panesWithText;
    QSet<QObject *> m_panesWithRegions;
    QSet<qint64 *> m_pending;
};
