/*
 * Builds a row of two momentary segments and links them to a delegate in both directions. A press
 * arrives at the action method, which turns the selected index into a direction for the delegate;
 * validation turns a segment's index into the same direction and asks whether that move is
 * possible. Both depend on the order in which viewDidLoad() adds the segments: 0 is previous, 1 is
 * next.
 */
#include "TSChangesetFileStepperViewController.h"

#include "TSChangesetFileStepperDelegate.h"
#include "TSLSymbolImage.h"
#include "TSToolbarSegmentedControl.h"
#include "TSToolbarSegmentedControlSegment.h"

#include <QHBoxLayout>

TSChangesetFileStepperViewController *TSChangesetFileStepperViewController::newViewController()
{
    return new TSChangesetFileStepperViewController;
}

TSChangesetFileStepperViewController::TSChangesetFileStepperViewController(QObject *parent)
    : TSViewController(parent)
{
}

void TSChangesetFileStepperViewController::loadView()
{
    // The layout made here must exist before viewDidLoad() runs, which adds the control through
    // view()->layout().
    auto *stack = new QWidget;
    auto *layout = new QHBoxLayout(stack);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setAlignment(Qt::AlignVCenter);
    stack->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    setView(stack);
}

void TSChangesetFileStepperViewController::viewDidLoad()
{
    TSViewController::viewDidLoad();
    m_segmentedControl = new TSToolbarSegmentedControl;
    m_segmentedControl->setControlType(TSToolbarSegmentedControl::Momentary);
    auto *previous = new TSToolbarSegmentedControlSegment;
    auto *next = new TSToolbarSegmentedControlSegment;
    configureSegment(previous, true);
    configureSegment(next, false);
    // The order of these two calls gives the segments their meaning: index == 1 is read as forward
    // both when a segment is pressed and when it is validated.
    m_segmentedControl->addSegment(previous);
    m_segmentedControl->addSegment(next);
    m_segmentedControl->setTarget(this);
    // The action is named by a string, so it has to change together with the Q_INVOKABLE method of
    // that name.
    m_segmentedControl->setAction("fileNavigationSegmentedControlAction");
    m_segmentedControl->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    view()->layout()->addWidget(m_segmentedControl);
    view()->adjustSize();
    // Measured only after the segments have their labels, images and minimum widths. A hint of
    // zero or less is not used, since it would pin the row to no width.
    if (view()->sizeHint().width() > 0)
        view()->setFixedWidth(view()->sizeHint().width());
}

void TSChangesetFileStepperViewController::configureSegment(TSToolbarSegmentedControlSegment *segment,
                                                            bool previousNotNext)
{
    segment->setLabel(previousNotNext ? tr("Previous File") : tr("Next File"));
    segment->setToolTip(segment->label());
    segment->setButtonImage(TSLSymbolImage::iconForSymbol(previousNotNext
                                                              ? QStringLiteral("BottomToolbar/Text/PreviousChange")
                                                              : QStringLiteral("BottomToolbar/Text/NextChange")));
    segment->setMinWidth(SegmentMinimumWidth);
}

void TSChangesetFileStepperViewController::refreshEnabledState()
{
    if (m_segmentedControl)
        m_segmentedControl->validateImmediately();
}

void TSChangesetFileStepperViewController::fileNavigationSegmentedControlAction(QObject *)
{
    const int index = m_segmentedControl->selectedIndex();
    // Without a delegate, or with a selection that is neither segment, a press does nothing.
    if ((index != 0 && index != 1) || !m_delegate)
        return;
    m_delegate->changesetFileStepperNavigateForward(this, index == 1);
}

bool TSChangesetFileStepperViewController::validateUserInterfaceItem(QObject *item)
{
    if (!m_delegate)
        return false;
    // Until the view is loaded there is no control to look the item up in, so the index is
    // NotFound.
    const int index = m_segmentedControl
        ? m_segmentedControl->indexForSegment(qobject_cast<TSToolbarSegmentedControlSegment *>(item))
        : TSToolbarSegmentedControl::NotFound;
    if (index == 0 || index == 1)
        return m_delegate->changesetFileStepperCanNavigateForward(this, index == 1);
    // An item that is neither segment is not this controller's to disable, as long as a delegate
    // is set.
    return true;
}
