#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

class QStackedWidget;
class QTabBar;
class TSMainWindow;

// One top-level window that shows several document windows as tabs, in
// place of the platform's window tabs: a tab bar over the selected document
// window. A group exists only while it holds two windows or more; when one
// is left, that window takes the group's frame as a window of its own again
// and the group deletes itself. The group owns the windows while they are
// its tabs. Main thread only.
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

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void selectedTabDidChange(int index);
    void dissolveIfAlone();

    QTabBar *m_tabBar = nullptr;
    QStackedWidget *m_stack = nullptr;
    QList<QPointer<TSMainWindow>> m_windows;
};
