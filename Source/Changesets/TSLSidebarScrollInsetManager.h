#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QAbstractItemView;

// Keeps a sidebar list's content insets matched to the chrome that lies over
// it: applies the top and bottom insets the sidebar answers on every layout
// until the user first scrolls the list (then only on reset), and reports the
// user's scrolling. Owned by its sidebar; main thread only.
class TSLSidebarScrollInsetManager : public QObject
{
    Q_OBJECT

public:
    using InsetBlock = std::function<int()>;

    TSLSidebarScrollInsetManager(QAbstractItemView *scrollView, InsetBlock topInset, InsetBlock bottomInset,
                                 QObject *parent = nullptr);
    ~TSLSidebarScrollInsetManager() override;

    QAbstractItemView *scrollView() const { return m_scrollView; }
    void setLayoutCallback(std::function<void()> callback) { m_layoutCallback = std::move(callback); }
    void setDidScroll(std::function<void()> callback) { m_didScroll = std::move(callback); }
    bool userHasScrolled() const { return m_userHasScrolled; }
    bool isValid() const { return m_valid; }

    // Brings the layout up to date first.
    void applyInsets();
    void refreshInsetsAfterLayout();
    // Forgets the user's scrolling and applies the insets again.
    void reset();
    // Stops observing; once.
    void invalidate();

private:
    bool canApply() const { return m_scrollView && m_valid && !m_userHasScrolled; }
    void applyInsetsCore();
    void handleLiveScroll();

    QPointer<QAbstractItemView> m_scrollView;
    InsetBlock m_topInset;
    InsetBlock m_bottomInset;
    std::function<void()> m_layoutCallback;
    std::function<void()> m_didScroll;
    QMetaObject::Connection m_liveScrollConnection;
    bool m_userHasScrolled = false;
    bool m_valid = true;
};
