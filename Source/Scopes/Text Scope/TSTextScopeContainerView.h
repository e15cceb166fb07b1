#pragma once

#include <QPointer>
#include <QWidget>

class QVBoxLayout;

// The single-file viewer's root view: the search bar (hidden until shown)
// above the content, the bottom toolbar below it. Main thread only.
class TSTextScopeContainerView : public QWidget
{
    Q_OBJECT

public:
    static TSTextScopeContainerView *containerView();
    explicit TSTextScopeContainerView(QWidget *parent = nullptr);

    QWidget *searchView() const { return m_searchView; }
    void setSearchView(QWidget *view);
    QWidget *contentView() const { return m_contentView; }
    void setContentView(QWidget *view);
    QWidget *toolbarView() const { return m_toolbarView; }
    void setToolbarView(QWidget *view);

private:
    void replace(QPointer<QWidget> &slot, QWidget *view, int index, int stretch);

    QVBoxLayout *m_layout = nullptr;
    QPointer<QWidget> m_searchView;
    QPointer<QWidget> m_contentView;
    QPointer<QWidget> m_toolbarView;
};
