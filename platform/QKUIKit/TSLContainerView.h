#pragma once

#include <QPointer>
#include <QWidget>

// The imported kit's container: one content view filling it, and an optional
// placeholder view that fills it above the content. A view that is replaced
// is taken out and left to its owner (its view controller). Main thread only.
class TSLContainerView : public QWidget
{
    Q_OBJECT

public:
    explicit TSLContainerView(QWidget *parent = nullptr);

    // The kit's maker of an empty container.
    static TSLContainerView *containerView();

    QWidget *contentView() const { return m_contentView; }
    virtual void setContentView(QWidget *view);
    QWidget *contentPlaceholderView() const { return m_contentPlaceholderView; }
    virtual void setContentPlaceholderView(QWidget *view);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void install(QPointer<QWidget> &slot, QWidget *view);

    QPointer<QWidget> m_contentView;
    QPointer<QWidget> m_contentPlaceholderView;
};
