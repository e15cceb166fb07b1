#pragma once

#include "QKViewController.h"
#include "TSTextFilter.h"

#include <QList>

class QListWidget;
class QMenu;

// "TSLTextFiltersWindowSelectionDidChangeNotification": the filter selected in
// the text filters window's sidebar (null when none is), which the editor and
// the sample follow.
class TSLTextFiltersWindowSelection : public QObject
{
    Q_OBJECT

public:
    static TSLTextFiltersWindowSelection &defaultCenter();

signals:
    void selectionDidChange(const TSTextFilterPtr &filter);
};

// The text filters window's list: the user's filters under "User" and the
// filters that come with the application under "Built-in" (headers that
// cannot be selected), each group in the filter manager's order. Its
// selection is broadcast to the editor and the sample; its context menu
// duplicates a filter into a new user filter or removes a user filter at
// once. A renamed filter's row follows the update. Main thread only.
class TSLTextFiltersSidebarViewController : public QKViewController
{
    Q_OBJECT

public:
    static QString userHeaderName() { return QStringLiteral("User"); }
    static QString builtInHeaderName() { return QStringLiteral("Built-in"); }

    explicit TSLTextFiltersSidebarViewController(QObject *parent = nullptr);

    QListWidget *tableView() const { return m_tableView; }
    // Lists the manager's filters again and selects the given filter, or with
    // none the row selected before (row 1, the first filter, when none was);
    // a changed selection is broadcast.
    void updateData(const TSTextFilterPtr &selectFilter);
    // The filter of a row; null for a header row or a row past the list.
    TSTextFilterPtr filterAtRow(int row) const;
    TSTextFilterPtr selectedFilter() const;
    void postSelectionDidChangeNotification();
    // The context menu for the row: duplicate, and for a user filter remove; empty for a header or no row.
    void fillMenuForRow(QMenu *menu, int row);

signals:
    // The context menu's commands, handled by the window controller; the filter is the row's.
    void duplicateRequested(const TSTextFilterPtr &filter);
    void removeRequested(const TSTextFilterPtr &filter);

protected:
    void loadView() override;

private:
    void customTextFilterDidChange(const TSTextFilterPtr &filter, const TSTextFilterPtr &oldFilter);

    QListWidget *m_tableView = nullptr;
    QList<TSTextFilterPtr> m_rowFilters;
    TSTextFilterPtr m_lastPostedFilter;
    bool m_posted = false;
};
