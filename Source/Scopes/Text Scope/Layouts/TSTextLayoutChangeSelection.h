#pragma once

#include "TSTextLayoutMarkerPair.h"

#include <QList>
#include <QMetaObject>
#include <QObject>

class TSTextABViewController;

// A layout's following of the change selection: the changes it leaves and
// enters are redrawn and the new one is scrolled to, after the live resize
// under way when there is one, and stepping against either end asks for the
// interaction overlay. Owned by its layout; main thread only.
class TSTextLayoutChangeSelection final : public QObject
{
    Q_OBJECT

public:
    explicit TSTextLayoutChangeSelection(TSTextABViewController &layout);

    // The change the change selection holds; null without one.
    TSTextLayoutMarkerPair::Pointer selectedChangePair() const;
    void startObserving();
    void stopObserving();
    // True, and the scroll deferred to the end of the live resize, while the first pane's layout is off.
    bool neededToScheduleScrollToChangeSelection(const TSTextLayoutMarkerPair::Pointer &pair, bool didLoop);
    // Each pane lays out its text through a screenful below the change and
    // takes the height of what it then lays out: panes folded anew (a switch
    // of layout with unchanged lines collapsed) estimate a folded run by all
    // its characters until it is laid out, and a scroll to a change near the
    // end would otherwise stand past the end of the text.
    void sizePanesToFitThroughChange(const TSTextLayoutMarkerPair &pair);

private:
    void selectionDidChange(bool madeInLineNumbersView);
    void selectionDidChangeFrom(qsizetype previousIndex, qsizetype currentIndex);

    TSTextABViewController &m_layout;
    QList<QMetaObject::Connection> m_connections;
};
