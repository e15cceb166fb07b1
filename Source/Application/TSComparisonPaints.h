#pragma once

#include <QFile>
#include <QObject>
#include <QSet>

class QWidget;

// Tells when each comparison that comes on screen has first painted its
// texts and first painted its changes: once every shown text pane of its
// window has got there, after that paint and the window's flush are over.
// The start holds back what the first window does not need until then, and
// benchmarks time the program from its start, or a tool's call, to these
// moments (stampInto). When it stamps, it also stamps each history list's
// first paint of a screenful of rows and its first paint of the complete
// list, and each request of a file's history. One per process, made on the
// main thread after the application object; it watches the application's
// paints until the first changes are on screen (and again after
// watchForNextChanges), or for the whole run when it stamps.
class TSComparisonPaints : public QObject
{
    Q_OBJECT

public:
    // The environment variable naming the file stampInto is given at start.
    static constexpr const char *StampFileEnvironmentKey = "TESSELLARIUM_PAINT_STAMPS";

    explicit TSComparisonPaints(QObject *parent = nullptr);

    // From now on each moment is also appended to the file as a line "texts|changes|
    // history-rows|history-complete|history-asked NANOSECONDS_SINCE_THE_EPOCH"; false when it
    // cannot be opened.
    bool stampInto(const QString &fileName);
    // Watches the paints again until the next changes on screen (a comparison
    // handed over to the running application).
    void watchForNextChanges();

signals:
    void textsShown();
    void changesShown();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class Moment { Texts, Changes, HistoryRows, HistoryComplete, HistoryAsked };
    void noteHistoryList(QObject *viewport);
    void notePane(QWidget *pane, QSet<const QObject *> &paintedPanes, QSet<const QObject *> &shownPanes, Moment moment);
    void forget(const QObject *pane);
    void tell(Moment moment);

    QFile m_stampFile;
    QSet<const QObject *> m_panesWithTexts;
    QSet<const QObject *> m_panesWithChanges;
    QSet<const QObject *> m_textsShown;
    QSet<const QObject *> m_changesShown;
    // The viewports of the history lists that have stamped each moment.
    QSet<const QObject *> m_historyRowsShown;
    QSet<const QObject *> m_historyCompleteShown;
};
