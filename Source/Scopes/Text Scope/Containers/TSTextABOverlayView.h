#pragma once

#include <QWidget>

// The transparent view laid over a whole text layout, which the progress
// cover is shown in. Only where one of its subviews is shown does it take
// the mouse; everywhere else clicks reach the panes below (it masks itself to
// its shown subviews and hides while it has none). Never takes the keyboard.
// Owned by its container; main thread only.
class TSTextABOverlayView : public QWidget
{
    Q_OBJECT

public:
    explicit TSTextABOverlayView(QWidget *parent = nullptr);

    // The subview under the point (in the superview's coordinates) that takes
    // the click, in subview order; null when the click goes through.
    QWidget *hitTest(QPointF point) const;

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void updateMouseRegion();
};
