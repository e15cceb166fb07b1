#pragma once

#include <QFile>
#include <QObject>
#include <QSet>

class QWidget;

// Writes, for each comparison that comes on screen, the moment its text
// panes first painted their texts ("texts") and the moment they first painted
// with the comparison's changes ("changes"), one line each:
// "texts|changes NANOSECONDS_SINCE_THE_EPOCH". A moment is taken once every
// shown pane of the window has got there, after that paint is over.
// Benchmarks time the program from its start, or from a tool's call, to the
// comparison on screen with it. Made on the main thread when the environment
// asks for it (see installIfAsked); it watches every paint of the application.
class TSFirstPaintStamps : public QObject
{
public:
    // The environment variable naming the file the moments are appended to.
    static constexpr const char *FileEnvironmentKey = "TESSELLARIUM_PAINT_STAMPS";

    // Starts watching when the variable names a file that can be opened;
    // nothing otherwise. Needs the application object.
    static void installIfAsked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit TSFirstPaintStamps(const QString &fileName);
    enum class Moment { Texts, Changes };
    void notePane(QWidget *pane, QSet<const QObject *> &paintedPanes, QSet<const QObject *> &stampedPanes, Moment moment);
    void forget(const QObject *pane);
    void write(Moment moment);

    QFile m_file;
    QSet<const QObject *> m_panesWithTexts;
    QSet<const QObject *> m_panesWithChanges;
    QSet<const QObject *> m_stampedTexts;
    QSet<const QObject *> m_stampedChanges;
};
