#pragma once

#include "TSViewController.h"

#include <QPointer>

class QFrame;
class TSLBlurBackgroundView;
class TSLSidebarScrollInsetManager;
class QAbstractItemView;

// The base of a changeset window's sidebars: a list between a strip of
// chrome at the top and optionally one at the bottom, and a separator line
// under the top chrome that shows once the list has scrolled more than 2
// points. Each chrome strip lies on a blurred backdrop that lets clicks
// through. Subclasses supply the content and the chrome, and connect the list
// whenever the shown list changes. Main thread only.
class TSLSidebarBaseViewController : public TSViewController
{
    Q_OBJECT

public:
    static constexpr int TopSeparatorScrollThreshold = 2;

    explicit TSLSidebarBaseViewController(QObject *parent = nullptr);
    ~TSLSidebarBaseViewController() override;

    void connectScrollView(QAbstractItemView *scrollView);
    void disconnectScrollView();
    TSLSidebarScrollInsetManager *insetManager() const { return m_insetManager; }

    // The heights of the chrome strips without their separators (0 without a chrome).
    int sidebarTopInset() const;
    int sidebarBottomInset() const;
    QFrame *topSeparatorLine() const { return m_topSeparatorLine; }
    QFrame *bottomSeparatorLine() const { return m_bottomSeparatorLine; }
    // The bottom one only with a bottom chrome.
    TSLBlurBackgroundView *topBackdropView() const { return m_topBackdropView; }
    TSLBlurBackgroundView *bottomBackdropView() const { return m_bottomBackdropView; }
    bool isTopSeparatorShown() const;
    void showTopSeparator();
    void hideTopSeparator();

protected:
    void loadView() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    virtual QWidget *makeSidebarContentView() = 0;
    virtual QWidget *makeTopChromeContentView() = 0;
    virtual QWidget *makeBottomChromeContentView() { return nullptr; }
    virtual void sidebarDidScroll() { }

private:
    void updateTopSeparatorFromScroll();

    QPointer<QWidget> m_topChrome;
    QPointer<QWidget> m_topChromeContent;
    QPointer<QWidget> m_bottomChrome;
    QFrame *m_topSeparatorLine = nullptr;
    QFrame *m_bottomSeparatorLine = nullptr;
    TSLBlurBackgroundView *m_topBackdropView = nullptr;
    TSLBlurBackgroundView *m_bottomBackdropView = nullptr;
    TSLSidebarScrollInsetManager *m_insetManager = nullptr;
    QPointer<QAbstractItemView> m_managedScrollView;
};
