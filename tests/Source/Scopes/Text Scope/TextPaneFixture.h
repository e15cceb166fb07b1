/*
 * Lays out two text panes side by side in one 800 by 300 window and wires them to one set of
 * shared controllers. The constructor fills the markers, edits and change list first, then hands
 * them to both panes, links each pane to its sibling and sets the texts last, so the text arrives
 * in fully connected panes. Tests then draw a pane with render, which lets pending events run
 * before it looks.
 */
#pragma once

#include "TSArrayController.h"
#include "TSText2UpLayoutController.h"
#include "TSText2UpTextViewController.h"
#include "TSTextEditController.h"
#include "TSTextLayoutManager.h"
#include "TSTextLayoutMarkerController.h"
#include "VLTextEditPair.h"
#include "VLTextView.h"

#include <QApplication>
#include <QImage>
#include <QWidget>

#include <memory>

// Two side-by-side panes over a hand-made comparison, laid out in a window
// offscreen: the controllers every pane reads, and helpers that look at what
// a pane drew.
struct TextPaneFixture
{
    TSTextLayoutMarkerController markers;
    TSTextEditController edits;
    TSArrayController changes;
    TSText2UpTextViewController paneA;
    TSText2UpTextViewController paneB;
    // Built in the constructor body because it takes the addresses of both panes and of the
    // markers, which are filled by then.
    std::unique_ptr<TSText2UpLayoutController> layout;
    // Declared last, so it is destroyed first, while the controllers above still exist.
    QWidget window;

    TextPaneFixture(const QString &textA, const QString &textB, const TSTextLayoutMarkerPairList &pairs,
                    const TSTextEditController::EditPairList &editPairs)
    {
        markers.setLayoutMarkerPairs(pairs);
        edits.setEditPairs(editPairs);
        // The markers controller gets every pair, but only pairs of the change type can be
        // selected as changes.
        QVariantList changeList;
        for (const auto &pair : pairs)
            if (pair->type() == TSTextLayoutMarkerTypeChange)
                changeList.append(QVariant::fromValue(pair));
        changes.setContent(changeList);
        layout = std::make_unique<TSText2UpLayoutController>(&paneA, &paneB, &markers);
        for (auto [pane, index] : {std::pair{&paneA, "A"}, std::pair{&paneB, "B"}}) {
            pane->setComparisonIndex(QString::fromLatin1(index));
            pane->setLayoutMarkerController(&markers);
            pane->setEditController(&edits);
            pane->setChangeSelectionController(&changes);
            pane->setTextLayoutController(layout.get());
            pane->setScopeDefaults({{QStringLiteral("TSShowLineNumbersUserDefaultsKey"), true}});
        }
        paneA.setSiblingTextViewController(&paneB);
        paneB.setSiblingTextViewController(&paneA);
        window.resize(800, 300);
        paneA.view()->setParent(&window);
        paneB.view()->setParent(&window);
        paneA.view()->setGeometry(0, 0, 400, 300);
        paneB.view()->setGeometry(400, 0, 400, 300);
        paneA.textView()->setString(textA);
        paneB.textView()->setString(textB);
        window.show();
        settle();
    }

    static void settle()
    {
        // One pass may post further events, such as a layout request that leads to a paint, so
        // several passes run.
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }

    static QImage render(QWidget *widget)
    {
        settle();
        // A fixed 32-bit format lets callers read pixels the same way whatever format the grab
        // had.
        return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    static TSTextLayoutManager *layoutManager(TSText2UpTextViewController &pane) { return pane.tsLayoutManager(); }
};
