#pragma once

#include "TSTextLayoutMarker.h"

#include <QCoreApplication>
#include <QList>
#include <QPointer>
#include <QString>

class QAction;
class QObject;
class QWidget;

// The merge choices that a text pane's context menu offers for the change
// under the pointer, worded by the pane's side and by whether it shows a
// merge; the items send their actions up the responder chain from the
// pane's text. Made by the pane for one menu; main thread only.
class TSTextPaneChoiceMenu
{
    Q_DECLARE_TR_FUNCTIONS(TSTextPaneChoiceMenu)

public:
    // side: the pane's comparison index, null or unified for the unified pane.
    TSTextPaneChoiceMenu(QString side, bool isMerge, QWidget *chain);

    // The choice items for the marker (disabled without one), then a separator; parented to the given object.
    QList<QAction *> itemsForLayoutMarker(const TSTextLayoutMarker::Pointer &marker, QObject *parent) const;

private:
    QString m_side;
    bool m_isMerge;
    QPointer<QWidget> m_chain;
};
