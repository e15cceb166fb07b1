#pragma once

#include <QPointer>
#include <QWidget>

class QVBoxLayout;

// The root view of the text scope and of the single-file viewer: the search
// bar (hidden until shown) above the content, the bottom toolbar below it
// (hidden in reader mode). Main thread only.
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
    bool isToolbarHidden() const { return m_toolbarHidden; }
    void setToolbarHidden(bool hidden);

private:
    void replace(QPointer<QWidget> &slot, QWidget *view, int index, int stretch);

    QVBoxLayout *m_layout = nullptr;
    QPointer<QWidget> m_searchView;
    QPointer<QWidget> m_contentView;
    QPointer<QWidget> m_toolbarView;
    bool m_toolbarHidden = false;
};
