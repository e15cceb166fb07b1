#include "TSLSidebarScrollInsetManager.h"

#include "TSLVimKeyTableView.h"

#include <QScrollBar>

TSLSidebarScrollInsetManager::TSLSidebarScrollInsetManager(QAbstractItemView *scrollView, InsetBlock topInset,
                                                           InsetBlock bottomInset, QObject *parent)
    : QObject(parent)
    , m_scrollView(scrollView)
    , m_topInset(std::move(topInset))
    , m_bottomInset(std::move(bottomInset))
{
    // Actions are what the user does to the scroll bar (dragging, the wheel,
    // the keys); setting the value from code triggers none.
    if (scrollView)
        m_liveScrollConnection = connect(scrollView->verticalScrollBar(), &QAbstractSlider::actionTriggered, this,
                                         &TSLSidebarScrollInsetManager::handleLiveScroll);
}

TSLSidebarScrollInsetManager::~TSLSidebarScrollInsetManager()
{
    invalidate();
}

void TSLSidebarScrollInsetManager::applyInsets()
{
    if (!canApply())
        return;
    if (m_layoutCallback)
        m_layoutCallback();
    applyInsetsCore();
}

void TSLSidebarScrollInsetManager::refreshInsetsAfterLayout()
{
    if (canApply())
        applyInsetsCore();
}

void TSLSidebarScrollInsetManager::reset()
{
    m_userHasScrolled = false;
    applyInsets();
}

void TSLSidebarScrollInsetManager::invalidate()
{
    if (!m_valid)
        return;
    m_valid = false;
    disconnect(m_liveScrollConnection);
    m_scrollView = nullptr;
}

void TSLSidebarScrollInsetManager::applyInsetsCore()
{
    const QMargins insets(0, m_topInset ? m_topInset() : 0, 0, m_bottomInset ? m_bottomInset() : 0);
    // Only the vim-key table keeps content insets; other lists lie clear of the chrome by layout alone.
    auto *table = qobject_cast<TSLVimKeyTableView *>(m_scrollView.data());
    if (table && table->contentInsets() != insets)
        table->setContentInsets(insets);
}

void TSLSidebarScrollInsetManager::handleLiveScroll()
{
    m_userHasScrolled = true;
    if (m_didScroll)
        m_didScroll();
}
