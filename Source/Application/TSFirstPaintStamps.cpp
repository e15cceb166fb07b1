/*
 * Filters the application's events for paints of text panes and appends one timestamp line when
 * all visible panes of a window have painted their texts, and another when all have painted with
 * change markers. Each moment has two sets: the panes that have painted so, and those whose moment
 * is already taken. A paint puts its pane in the first set, and the paint that completes the
 * window puts all its visible panes in the second. Destroyed panes leave every set, so a new pane
 * at the same address starts afresh.
 */
#include "TSFirstPaintStamps.h"

#include "TSTextLayoutManagerDatasource.h"
#include "TSTextLayoutMarkerController.h"
#include "TSTextView.h"
#include "TSTextViewDelegate.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>

#include <algorithm>
#include <ctime>

static bool showsChanges(const TSTextView &pane)
{
    const auto *controller = dynamic_cast<TSTextLayoutManagerDatasource *>(pane.tsDelegate());
    const TSTextLayoutMarkerController *markers = controller ? controller->layoutMarkerController() : nullptr;
    return markers && (!markers->layoutMarkerPairs().isEmpty() || !markers->layoutMarkerTriplets().isEmpty());
}

static QList<TSTextView *> shownPanes(const QWidget &window)
{
    QList<TSTextView *> panes = window.findChildren<TSTextView *>();
    // Hidden panes get no paint, so counting them would hold the window's moment back.
    panes.removeIf([](const TSTextView *pane) { return !pane->isVisible(); });
    return panes;
}

void TSFirstPaintStamps::installIfAsked()
{
    const QString fileName = qEnvironmentVariable(FileEnvironmentKey);
    if (fileName.isEmpty())
        return;
    // The application object becomes the parent and owns the filter. The constructor has already
    // tried to open the file, so its state tells whether to go on.
    auto *stamps = new TSFirstPaintStamps(fileName);
    if (!stamps->m_file.isOpen()) {
        qWarning("Cannot write the paint moments to %s: %s", qUtf8Printable(fileName), qUtf8Printable(stamps->m_file.errorString()));
        delete stamps;
        return;
    }
    QCoreApplication::instance()->installEventFilter(stamps);
}

TSFirstPaintStamps::TSFirstPaintStamps(const QString &fileName)
    : QObject(QCoreApplication::instance())
    , m_file(fileName)
{
    // Unbuffered, so each line is handed to the system as it is written; appending keeps the lines
    // of earlier runs.
    m_file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered);
}

bool TSFirstPaintStamps::eventFilter(QObject *watched, QEvent *event)
{
    // Changes are the last moment of a pane, so once they are stamped its paints need no further
    // look.
    if (event->type() != QEvent::Paint || m_stampedChanges.contains(watched))
        return false;
    auto *pane = qobject_cast<TSTextView *>(watched);
    // A pane shows its text once it paints more than its padding lines.
    if (!pane || !pane->isVisible() || pane->string().size() <= 2)
        return false;
    // The first notePane call below puts the pane in m_panesWithTexts, so this connection is made
    // once per pane.
    if (!m_panesWithTexts.contains(pane) && !m_panesWithChanges.contains(pane))
        connect(pane, &QObject::destroyed, this, &TSFirstPaintStamps::forget);
    notePane(pane, m_panesWithTexts, m_stampedTexts, Moment::Texts);
    if (showsChanges(*pane))
        notePane(pane, m_panesWithChanges, m_stampedChanges, Moment::Changes);
    return false;
}

// The moment comes once every shown pane of the pane's window has painted so;
// it is written on the next turn, once this paint and the window's flush are over.
void TSFirstPaintStamps::notePane(QWidget *pane, QSet<const QObject *> &paintedPanes, QSet<const QObject *> &stampedPanes,
                                  Moment moment)
{
    if (stampedPanes.contains(pane))
        return;
    paintedPanes.insert(pane);
    const QList<TSTextView *> panes = shownPanes(*pane->window());
    // With two panes, the left one's paint leaves the right one missing and returns here; the
    // right one's paint then stamps both and writes a single line.
    if (!std::ranges::all_of(panes, [&paintedPanes](const TSTextView *shown) { return paintedPanes.contains(shown); }))
        return;
    for (const TSTextView *shown : panes)
        stampedPanes.insert(shown);
    QTimer::singleShot(0, this, [this, moment] { write(moment); });
}

void TSFirstPaintStamps::forget(const QObject *pane)
{
    // The pane is already being destroyed here, so its pointer serves only as a key and must not
    // be dereferenced.
    for (QSet<const QObject *> *panes : {&m_panesWithTexts, &m_panesWithChanges, &m_stampedTexts, &m_stampedChanges})
        panes->remove(pane);
}

void TSFirstPaintStamps::write(Moment moment)
{
    timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    // Seconds are widened to 64 bits before multiplying: 2 s and 5 ns give 2000000005.
    const qint64 nanoseconds = qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
    m_file.write((moment == Moment::Texts ? "texts " : "changes ") + QByteArray::number(nanoseconds) + '\n');
}
