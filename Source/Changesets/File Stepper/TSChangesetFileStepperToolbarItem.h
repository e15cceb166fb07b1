#pragma once

#include "TSToolbarItem.h"

#include <QPointer>

class TSChangesetFileStepperViewController;

// The toolbar item that holds a changeset file stepper; it keeps its width
// and never goes into the toolbar's overflow menu. Main thread only.
class TSChangesetFileStepperToolbarItem : public TSToolbarItem
{
    Q_OBJECT

public:
    explicit TSChangesetFileStepperToolbarItem(QWidget *parent = nullptr);

    TSChangesetFileStepperViewController *fileStepperViewController() const { return m_fileStepperViewController; }
    void setFileStepperViewController(TSChangesetFileStepperViewController *controller)
    {
        m_fileStepperViewController = controller;
    }
    QList<QAction *> menuItemsForOverflowMenu() override { return {}; }

private:
    QPointer<TSChangesetFileStepperViewController> m_fileStepperViewController;
};
