#pragma once

#include <QPointer>
#include <QWidget>

// The three columns of a folder comparison: side A, the staging gutter and
// side B. The gutter keeps its own width; the two sides share the rest, side
// A taking the odd point. Without side B, side A takes everything. A side's
// placeholder takes the side's place. Main thread only.
class TSFolderABView : public QWidget
{
    Q_OBJECT

public:
    struct SideWidths
    {
        int a = 0;
        int b = 0;
        bool operator==(const SideWidths &) const = default;
    };
    static SideWidths sideWidths(int width, int gutterWidth, bool hasContentViewB);

    explicit TSFolderABView(QWidget *parent = nullptr);

    QWidget *contentViewA() const { return m_contentViewA; }
    QWidget *gutterView() const { return m_gutterView; }
    QWidget *contentViewB() const { return m_contentViewB; }
    // Each becomes a child of this view.
    void setContentViewA(QWidget *view) { adopt(m_contentViewA, view); }
    void setGutterView(QWidget *view) { adopt(m_gutterView, view); }
    void setContentViewB(QWidget *view) { adopt(m_contentViewB, view); }
    void setPlaceholderViewA(QWidget *view) { adopt(m_placeholderViewA, view); }
    void setPlaceholderViewB(QWidget *view) { adopt(m_placeholderViewB, view); }
    void layoutColumns();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void adopt(QPointer<QWidget> &slot, QWidget *view);

    QPointer<QWidget> m_contentViewA;
    QPointer<QWidget> m_gutterView;
    QPointer<QWidget> m_contentViewB;
    QPointer<QWidget> m_placeholderViewA;
    QPointer<QWidget> m_placeholderViewB;
};
