#pragma once

#include <QFrame>

// A small pop-up panel shown above a control (its arrow edge at the bottom,
// pointing at the control), closed by a click outside it, as the settings'
// help and restart explanations use. Deletes itself once hidden and reports
// that through closed(). Main thread.
class TSLPopover : public QFrame
{
    Q_OBJECT

public:
    // content becomes the popover's child.
    TSLPopover(QWidget *content, QWidget *anchor);

    // Shows the popover centred above the anchor (below it when there is no room above).
    void showAtAnchor();

signals:
    void closed();

protected:
    void hideEvent(QHideEvent *event) override;

private:
    QWidget *m_anchor;
};
