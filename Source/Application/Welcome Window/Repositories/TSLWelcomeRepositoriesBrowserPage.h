#pragma once

#include "QKViewController.h"
#include "TSLResettableViewController.h"
#include "TSLWelcomeMainTabChildViewController.h"
#include "TSLWelcomeRepositoriesEntry.h"

#include <QPointer>

class QComboBox;
class QLineEdit;
class QListWidget;
class QStackedWidget;
class TSLWelcomeRepositoryDetailViewController;

// The welcome window's Repositories page in its plain form: the recent
// repositories as a list with "Add Repository…", and a repository's detail
// page behind a bar with Back, the search field and its Filter or Select
// mode. Choosing the sidebar row again goes back to the list. Main thread only.
class TSLWelcomeRepositoriesBrowserPage : public QKViewController,
                                          public TSLWelcomeMainTabChildViewController,
                                          public TSLResettableViewController
{
    Q_OBJECT

public:
    static inline const QString WindowTitle = QStringLiteral("Repositories");
    static inline const QString AddRepositoryTitle = QStringLiteral("Add Repository…");
    static inline const QString BackTitle = QStringLiteral("Back");
    static inline const QString SearchPlaceholder = QStringLiteral("Search Commits");
    static inline const QString FilterModeTitle = QStringLiteral("Filter");
    static inline const QString SelectModeTitle = QStringLiteral("Select");

    explicit TSLWelcomeRepositoriesBrowserPage(QObject *parent = nullptr);

    std::optional<QString> windowTitle() const override { return WindowTitle; }
    void resetContent() override;

    void reloadRepositories();
    void showDetailForEntry(const TSLWelcomeRepositoriesEntry::Pointer &entry);
    TSLWelcomeRepositoryDetailViewController *detailViewController() const;
    QListWidget *repositoryList() const { return m_repositoryList; }
    QLineEdit *searchField() const { return m_searchField; }
    QComboBox *searchModePopUp() const { return m_searchModePopUp; }

protected:
    void loadView() override;
    // Each time the list comes on screen, its number of repositories goes to the usage events.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QStackedWidget *m_stack = nullptr;
    QWidget *m_listPage = nullptr;
    QListWidget *m_repositoryList = nullptr;
    QWidget *m_detailContainer = nullptr;
    QLineEdit *m_searchField = nullptr;
    QComboBox *m_searchModePopUp = nullptr;
    QList<TSLWelcomeRepositoriesEntry::Pointer> m_entries;
    QPointer<TSLWelcomeRepositoryDetailViewController> m_detail;
};
