#pragma once

#include <QWidget>

class QMimeData;
class DropView;

// Receives what happens over the drop view.
class DropViewDelegate
{
public:
    virtual ~DropViewDelegate() = default;
    // Whether the drag is taken (as a copy).
    virtual bool draggingEnteredForDropView(DropView &view, Qt::DropActions possibleActions) = 0;
    virtual void draggingExitedForDropView(DropView &view) = 0;
    virtual void draggingEndedForDropView(DropView &view) = 0;
    // Whether the drop was taken.
    virtual bool performDragOperationForDropView(DropView &view, const QMimeData &data) = 0;
    virtual void mousePointerEnteredForDropView(DropView &view) = 0;
    virtual void mousePointerExitedForDropView(DropView &view) = 0;
};

// The drop panel's target: accepts the helper's readable types, outlined
// and filled in the accent colour while a taken drag is over it. A press on
// it moves the panel. Main thread.
class DropView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int BorderWidth = 4;
    static constexpr int CornerRadius = 8;
    static constexpr double HighlightFillAlpha = 0.15;

    explicit DropView(QWidget *parent = nullptr);

    // A press on the panel's background, picture or drop view moves the panel.
    static void startMovingWindowOf(QWidget *widget);

    void setDelegate(DropViewDelegate *delegate) { m_delegate = delegate; }
    bool isHighlighted() const { return m_highlighted; }
    bool mousePointerInside() const { return m_mousePointerInside; }
    // Tells the delegate every time, also when the value stays.
    void setMousePointerInside(bool inside);

protected:
    void paintEvent(QPaintEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void setHighlighted(bool highlighted);

    DropViewDelegate *m_delegate = nullptr;
    bool m_highlighted = false;
    bool m_dragTaken = false;
    bool m_mousePointerInside = true;
};
