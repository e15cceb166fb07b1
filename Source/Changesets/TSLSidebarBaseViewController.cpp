/*
 * Lays out a sidebar in three grid rows, with chrome above and below a content view that takes the
 * remaining height, and shows a line under the top chrome once the list is scrolled. The chrome
 * and content come from the make functions, which loadView calls. connectScrollView ties one list
 * at a time to an inset manager, whose scroll callback updates the line and then calls
 * sidebarDidScroll. The event filter on the root view passes layout changes on to that manager,
 * and disconnectScrollView ends the tie.
 */
#include "TSLSidebarBaseViewController.h"

#include "TSLBlurBackgroundView.h"
#include "TSLSidebarScrollInsetManager.h"
#include "TSLVimKeyTableView.h"
#include "TSThemeColors.h"

#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

TSLSidebarBaseViewController::TSLSidebarBaseViewController(QObject *parent)
    : TSViewController(parent)
{
}

TSLSidebarBaseViewController::~TSLSidebarBaseViewController()
{
    // Ends the manager's work while this controller's members still exist.
    disconnectScrollView();
}

static QFrame *sidebarSeparatorLine()
{
    auto *line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setFixedHeight(1);
    const QColor divider = assetColorNamed(QStringLiteral("General/Divider"));
    // Without a valid divider colour the line keeps the palette's own text colour.
    if (divider.isValid()) {
        QPalette palette = line->palette();
        palette.setColor(QPalette::WindowText, divider);
        line->setPalette(palette);
    }
    return line;
}

// The chrome strips with their separators lie above and below the content:
// a Qt list keeps no content insets, so the list is placed clear of the chrome.
void TSLSidebarBaseViewController::loadView()
{
    auto *root = new QWidget;
    auto *grid = new QGridLayout(root);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    grid->addWidget(makeSidebarContentView(), 1, 0);
    grid->setRowStretch(1, 1);

    // Each backdrop shares its chrome's cell and lies behind it.
    m_topBackdropView = new TSLBlurBackgroundView;
    m_topBackdropView->setPassesThroughHitTesting(true);
    grid->addWidget(m_topBackdropView, 0, 0);
    auto *top = new QWidget;
    auto *topLayout = new QVBoxLayout(top);
    topLayout->setContentsMargins(0, 0, 0, 0);
    topLayout->setSpacing(0);
    m_topChromeContent = makeTopChromeContentView();
    // Top chrome is optional: without it the row holds just the separator and sidebarTopInset
    // gives 0.
    if (m_topChromeContent)
        topLayout->addWidget(m_topChromeContent);
    m_topSeparatorLine = sidebarSeparatorLine();
    // Starts hidden because an unscrolled list has nothing under the chrome; the bottom line below
    // is not tied to scrolling.
    m_topSeparatorLine->hide();
    topLayout->addWidget(m_topSeparatorLine);
    m_topChrome = top;
    // Added after the backdrop in the same cell, so it is stacked above it.
    grid->addWidget(top, 0, 0);

    auto *bottom = new QWidget;
    auto *bottomLayout = new QVBoxLayout(bottom);
    bottomLayout->setContentsMargins(0, 0, 0, 0);
    bottomLayout->setSpacing(0);
    m_bottomSeparatorLine = sidebarSeparatorLine();
    bottomLayout->addWidget(m_bottomSeparatorLine);
    // Without bottom chrome there is no backdrop either, but the separator line stays.
    if (QWidget *chrome = makeBottomChromeContentView()) {
        bottomLayout->addWidget(chrome);
        m_bottomChrome = chrome;
        m_bottomBackdropView = new TSLBlurBackgroundView;
        m_bottomBackdropView->setPassesThroughHitTesting(true);
        grid->addWidget(m_bottomBackdropView, 2, 0);
    }
    grid->addWidget(bottom, 2, 0);
    root->installEventFilter(this);
    setView(root);
}

// Until the user scrolls, every layout of the sidebar reaches the list's insets.
bool TSLSidebarBaseViewController::eventFilter(QObject *watched, QEvent *event)
{
    // Before a list is connected there is no manager to tell. The loaded check comes before
    // view(), so that filtering an event does not itself load the view.
    if (m_insetManager && isViewLoaded() && watched == view()
        && (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Resize))
        m_insetManager->refreshInsetsAfterLayout();
    return TSViewController::eventFilter(watched, event);
}

int TSLSidebarBaseViewController::sidebarTopInset() const
{
    // Takes the larger of hint and minimum height: a hint of 30 with a minimum of 44 gives 44. A
    // plain widget's hint of -1 with a minimum of 0 gives 0. The separator's own pixel is not
    // counted.
    return m_topChromeContent
        ? std::max(0, m_topChromeContent->sizeHint().expandedTo(m_topChromeContent->minimumSize()).height())
        : 0;
}

int TSLSidebarBaseViewController::sidebarBottomInset() const
{
    return m_bottomChrome ? std::max(0, m_bottomChrome->sizeHint().expandedTo(m_bottomChrome->minimumSize()).height())
                          : 0;
}

void TSLSidebarBaseViewController::connectScrollView(QAbstractItemView *scrollView)
{
    // Drops the previous manager first, so two lists are not followed at once; passing null just
    // disconnects.
    disconnectScrollView();
    m_managedScrollView = scrollView;
    if (!scrollView)
        return;
    // Makes the scroll bar count pixels instead of rows, which the separator's threshold is
    // compared with.
    scrollView->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    QPointer<TSLSidebarBaseViewController> weakSelf = this;
    // The list lies clear of the chrome by layout, so it needs no insets of its own.
    m_insetManager = new TSLSidebarScrollInsetManager(
        scrollView, [] { return 0; }, [] { return 0; }, this);
    m_insetManager->setLayoutCallback([weakSelf] {
        if (weakSelf && weakSelf->isViewLoaded() && weakSelf->view()->layout())
            weakSelf->view()->layout()->activate();
    });
    m_insetManager->setDidScroll([weakSelf] {
        if (!weakSelf)
            return;
        // The line is updated first, so sidebarDidScroll sees its new state.
        weakSelf->updateTopSeparatorFromScroll();
        weakSelf->sidebarDidScroll();
    });
    // The first insets are applied from the event loop, after the caller has finished. By then
    // m_insetManager may be a different one, so the call keeps its own pointer and skips a manager
    // that is gone.
    QPointer<TSLSidebarScrollInsetManager> manager = m_insetManager;
    QMetaObject::invokeMethod(
        this,
        [manager] {
            if (manager)
                manager->applyInsets();
        },
        Qt::QueuedConnection);
}

void TSLSidebarBaseViewController::disconnectScrollView()
{
    if (m_insetManager) {
        m_insetManager->invalidate();
        // Deletion is deferred because this may run inside one of the manager's own callbacks;
        // clearing the member stops the event filter from using it at once.
        m_insetManager->deleteLater();
        m_insetManager = nullptr;
    }
    m_managedScrollView = nullptr;
}

bool TSLSidebarBaseViewController::isTopSeparatorShown() const
{
    // isHidden tells the line's own state; isVisible would also be false while the window is not
    // shown.
    return m_topSeparatorLine && !m_topSeparatorLine->isHidden();
}

void TSLSidebarBaseViewController::showTopSeparator()
{
    // Before the view is loaded there is no line, and the request is not remembered.
    if (m_topSeparatorLine)
        m_topSeparatorLine->show();
}

void TSLSidebarBaseViewController::hideTopSeparator()
{
    if (m_topSeparatorLine)
        m_topSeparatorLine->hide();
}

// The list's scroll position counts from its first row, below the chrome; a
// user's action has moved the slider but not yet the value when it is told.
void TSLSidebarBaseViewController::updateTopSeparatorFromScroll()
{
    if (!m_managedScrollView)
        return;
    const int position = m_managedScrollView->verticalScrollBar()->sliderPosition();
    // A position exactly at the threshold still counts as unscrolled. The line is touched just
    // when its state has to change, not on each scroll step.
    if (position > TopSeparatorScrollThreshold && !isTopSeparatorShown())
        showTopSeparator();
    else if (position <= TopSeparatorScrollThreshold && isTopSeparatorShown())
        hideTopSeparator();
}
