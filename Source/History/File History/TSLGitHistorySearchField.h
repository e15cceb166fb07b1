#pragma once

#include <QObject>
#include <QStringList>

class QLineEdit;
class QMenu;
class TSLGitHistoryViewController;

// The file history footer's filter field: its text filters the panel's list
// as it is typed, and Return keeps it among the recent searches that the
// field's clock button offers. Owned by its panel; main thread only.
class TSLGitHistorySearchField : public QObject
{
    Q_OBJECT

public:
    explicit TSLGitHistorySearchField(TSLGitHistoryViewController &panel);

    QLineEdit *makeLineEdit();
    QLineEdit *lineEdit() const { return m_lineEdit; }
    QMenu *recentsMenu() const { return m_recentsMenu; }

private:
    void installRecentsMenu();
    void rememberRecentSearch(const QString &text);

    TSLGitHistoryViewController &m_panel;
    QLineEdit *m_lineEdit = nullptr;
    QMenu *m_recentsMenu = nullptr;
    QStringList m_recentSearches;
};
