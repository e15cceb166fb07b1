#include "TSComparisonPaints.h"

#include "TSLGitHistoryTableView.h"
#include "TSLGitNotifications.h"
#include "TSMainWindow.h"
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

// The comparison window the pane is in: a tab of a window of tabs is a window
// of its own, and searching only it keeps a paint from walking every tab.
static const QWidget &comparisonWindow(const QWidget &pane)
{
    for (const QWidget *ancestor = pane.parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        if (qobject_cast<const TSMainWindow *>(ancestor))
            return *ancestor;
    }
    return *pane.window();
}

static QList<TSTextView *> shownPanes(const QWidget &pane)
{
    QList<TSTextView *> panes = comparisonWindow(pane).findChildren<TSTextView *>();
    panes.removeIf([](const TSTextView *pane) { return !pane->isVisible(); });
    return panes;
}

TSComparisonPaints::TSComparisonPaints(QObject *parent)
    : QObject(parent)
{
    QCoreApplication::instance()->installEventFilter(this);
}

bool TSComparisonPaints::stampInto(const QString &fileName)
{
    m_stampFile.setFileName(fileName);
    if (!m_stampFile.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        return false;
    connect(&TSLGitNotifications::defaultCenter(), &TSLGitNotifications::TSLGitFileHistoryWillRequestItems, this,
            [this] { tell(Moment::HistoryAsked); });
    return true;
}

void TSComparisonPaints::watchForNextChanges()
{
    // Installing the filter again only moves it to the front of the list.
    QCoreApplication::instance()->installEventFilter(this);
}

bool TSComparisonPaints::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::Paint || m_changesShown.contains(watched))
        return false;
    if (m_stampFile.isOpen() && !m_historyCompleteShown.contains(watched)
        && qobject_cast<TSLGitHistoryTableView *>(watched->parent()))
        noteHistoryList(watched);
    auto *pane = qobject_cast<TSTextView *>(watched);
    // A pane shows its text once it paints more than its padding lines.
    if (!pane || !pane->isVisible() || pane->string().size() <= 2)
        return false;
    if (!m_panesWithTexts.contains(pane) && !m_panesWithChanges.contains(pane))
        connect(pane, &QObject::destroyed, this, &TSComparisonPaints::forget);
    notePane(pane, m_panesWithTexts, m_textsShown, Moment::Texts);
    if (showsChanges(*pane))
        notePane(pane, m_panesWithChanges, m_changesShown, Moment::Changes);
    return false;
}

// Told on the next turn, as the panes' moments are. The list's rows are widgets
// of its viewport: they paint in the viewport's turn.
void TSComparisonPaints::noteHistoryList(QObject *viewport)
{
    const auto *list = static_cast<TSLGitHistoryTableView *>(viewport->parent());
    if (list->viewport() != viewport || !list->showsScreenOfRows())
        return;
    if (!m_historyRowsShown.contains(viewport)) {
        m_historyRowsShown.insert(viewport);
        connect(viewport, &QObject::destroyed, this, &TSComparisonPaints::forget);
        QTimer::singleShot(0, this, [this] { tell(Moment::HistoryRows); });
    }
    if (list->isListComplete()) {
        m_historyCompleteShown.insert(viewport);
        QTimer::singleShot(0, this, [this] { tell(Moment::HistoryComplete); });
    }
}

// The moment comes once every shown pane of the pane's window has painted so;
// it is told on the next turn, once this paint and the window's flush are over.
void TSComparisonPaints::notePane(QWidget *pane, QSet<const QObject *> &paintedPanes, QSet<const QObject *> &shownPanes,
                                  Moment moment)
{
    if (shownPanes.contains(pane))
        return;
    paintedPanes.insert(pane);
    const QList<TSTextView *> panes = ::shownPanes(*pane);
    if (!std::ranges::all_of(panes, [&paintedPanes](const TSTextView *shown) { return paintedPanes.contains(shown); }))
        return;
    for (const TSTextView *shown : panes)
        shownPanes.insert(shown);
    QTimer::singleShot(0, this, [this, moment] { tell(moment); });
}

void TSComparisonPaints::forget(const QObject *pane)
{
    for (QSet<const QObject *> *panes : {&m_panesWithTexts, &m_panesWithChanges, &m_textsShown, &m_changesShown,
                                         &m_historyRowsShown, &m_historyCompleteShown})
        panes->remove(pane);
}

void TSComparisonPaints::tell(Moment moment)
{
    if (m_stampFile.isOpen()) {
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        const qint64 nanoseconds = qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
        static constexpr const char *names[]
            = {"texts ", "changes ", "history-rows ", "history-complete ", "history-asked "};
        m_stampFile.write(names[int(moment)] + QByteArray::number(nanoseconds) + '\n');
    }
    if (moment == Moment::HistoryRows || moment == Moment::HistoryComplete || moment == Moment::HistoryAsked)
        return;
    if (moment == Moment::Texts) {
        emit textsShown();
        return;
    }
    emit changesShown();
    // Without stamps only the first changes on screen after the start or a
    // hand-over matter: the paints in between go unwatched.
    if (!m_stampFile.isOpen())
        QCoreApplication::instance()->removeEventFilter(this);
}
