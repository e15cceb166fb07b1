/*
 * Builds a main window around one comparison view and wires the toolbar to it. A mode button
 * passes its index to the view, while the alignment item gets the window as its source and opens
 * its popover through the view.
 */
#pragma once

#include "TSLActiveImageComparisonViewSource.h"
#include "TSLImageAlignmentToolbarItem.h"
#include "TSLImageComparisonView.h"

#include <QAction>
#include <QActionGroup>
#include <QMainWindow>
#include <QToolBar>

// A window showing two images in a comparison view, with a toolbar of the
// four modes and the alignment item: what the image scope's window will
// hold, without the document around it.
class ImageComparisonDemoWindow : public QMainWindow, public TSLActiveImageComparisonViewSource
{
public:
    ImageComparisonDemoWindow()
    {
        m_view = new TSLImageComparisonView;
        setCentralWidget(m_view);
        m_toolbar = addToolBar(QStringLiteral("Comparison"));
        m_toolbar->setMovable(false);
        auto *modes = new QActionGroup(this);
        const char *names[] = {"Two-Up", "One-Up", "Split", "Difference"};
        // The index doubles as the mode number given to the view, so the order of names matters:
        // "Split" sends 2. setChecked emits no triggered signal, so ticking the first button does
        // not call setComparisonMode.
        for (quint64 mode = 0; mode < 4; ++mode) {
            QAction *action = m_toolbar->addAction(QString::fromLatin1(names[mode]));
            action->setCheckable(true);
            action->setChecked(mode == 0);
            modes->addAction(action);
            connect(action, &QAction::triggered, this, [this, mode] { m_view->setComparisonMode(mode); });
        }
        m_toolbar->addSeparator();
        m_alignmentItem = new TSLImageAlignmentToolbarItem;
        m_alignmentItem->setSource(this);
        m_alignmentItem->setAction([this](QWidget *sender) { m_view->showImageAlignmentPopover(sender); });
        m_toolbar->addWidget(m_alignmentItem);
        m_alignmentItem->validate();
    }

    TSLImageComparisonView *activeImageComparisonView() const override { return m_view; }
    TSLImageComparisonView *view() const { return m_view; }
    TSLImageAlignmentToolbarItem *alignmentItem() const { return m_alignmentItem; }
    QToolBar *toolbar() const { return m_toolbar; }

private:
    // Qt parents own all three: the window owns the view and the toolbar, and the toolbar owns the
    // item.
    TSLImageComparisonView *m_view;
    QToolBar *m_toolbar;
    TSLImageAlignmentToolbarItem *m_alignmentItem;
};
