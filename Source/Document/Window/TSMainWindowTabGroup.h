#pragma once

#include <QEvent>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

class QStackedWidget;
class QTabBar;
class TSMainWindow;

// One top-level window that shows several document windows as tabs, in
// place of the platform's window tabs: a tab bar over the selected document
// window, each tab with its window's title and tab accessory view. Only the
// selected tab of an active group is the key window: switching tabs tells
// the old and the new tab as if they were windows of their own. A group
// exists only while it holds two windows or more; when one is left, that
// window takes the group's frame as a window of its own again and the group
// deletes itself. The group owns the windows (and shows their accessory
// views) while they are its tabs. Main thread only.
class TSMainWindowTabGroup : public QWidget
{
    Q_OBJECT

public:
    // Makes a group in place of the first window, at its frame.
    explicit TSMainWindowTabGroup(TSMainWindow *first);
    // Lets go of the windows it still holds; their controllers own them.
    ~TSMainWindowTabGroup() override;

    QList<TSMainWindow *> windows() const;
    TSMainWindow *selectedWindow() const;
    void selectWindow(TSMainWindow *window);
    // Adds the window as the last tab and selects it.
    void addWindow(TSMainWindow *window);
    // Takes the window out; it becomes a hidden window of its own.
    void removeWindow(TSMainWindow *window);
    // Shows the window's current tab accessory view in its tab.
    void updateTabAccessoryView(TSMainWindow *window);
    QTabBar *tabBar() const { return m_tabBar; }

    // Asks about the tabs' unsaved edits, one tab at a time, before a close
    // of the whole group closes any tab; false (a Cancel) keeps them all
    // open. The application sets it; without one each tab asks for itself.
    using CloseReview = std::function<bool(const QList<TSMainWindow *> &tabs)>;
    static void setCloseReview(CloseReview review);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void selectedTabDidChange(int index);
    void dissolveIfAlone();
    // Gives the tab's accessory view back to its window, hidden.
    void takeBackTabAccessoryView(int index, TSMainWindow *window);
    // The window's key state changed without the group's activation changing.
    static void keyStateDidChange(TSMainWindow *window, QEvent::Type activation);

    QTabBar *m_tabBar = nullptr;
    QStackedWidget *m_stack = nullptr;
    QList<QPointer<TSMainWindow>> m_windows;
    QPointer<TSMainWindow> m_selectedWindow;
    bool m_isReviewingClose = false;
};
