/*
 * Turns the keys A and B into requests to the delegate for side 1 or 2; the view keeps no side
 * itself, and without a delegate the key is still consumed.
 */
#include "TSLGitCommitDetailView.h"

#include <QKeyEvent>

TSLGitCommitDetailView::TSLGitCommitDetailView(QWidget *parent)
    : QWidget(parent)
{
    // A plain QWidget takes no focus and would get no key presses.
    setFocusPolicy(Qt::StrongFocus);
}

void TSLGitCommitDetailView::setA()
{
    if (m_delegate)
        m_delegate->detailViewSwitchTo(this, 1);
}

void TSLGitCommitDetailView::setB()
{
    if (m_delegate)
        m_delegate->detailViewSwitchTo(this, 2);
}

// The key without Shift, whatever else is held: Shift+A is another character.
void TSLGitCommitDetailView::keyPressEvent(QKeyEvent *event)
{
    const bool shifted = event->modifiers().testFlag(Qt::ShiftModifier);
    if (!shifted && event->key() == Qt::Key_A) {
        setA();
        return;
    }
    if (!shifted && event->key() == Qt::Key_B) {
        setB();
        return;
    }
    QWidget::keyPressEvent(event);
}
