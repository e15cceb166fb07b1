#pragma once

#include "QKViewController.h"
#include "TSLResettableViewController.h"
#include "TSLWelcomeMainTabChildViewController.h"
#include "TSLWelcomeRepositoryPickRefsController.h"

#include <QPointer>

#include <memory>

class QLineEdit;
class QMenu;
class QStackedWidget;
class QToolButton;
class TSLGitRepository;
class TSLPopover;
class TSLWelcomeRepositoriesViewController;
class TSLWelcomeRepositoryDetailViewController;

// The holder of tab 1: shows whichever detail page the navigation gives it.
class TSLWelcomeRepositoriesNavigationItemWrapper : public QKViewController
{
    Q_OBJECT

public:
    explicit TSLWelcomeRepositoriesNavigationItemWrapper(QObject *parent = nullptr);
    // The previous page leaves (and is deleted); the new one fills the wrapper.
    void setDisplayedViewController(QKViewController *controller);

protected:
    void loadView() override;

private:
    QPointer<QKViewController> m_displayedViewController;
};

// The Repositories page of the welcome window: the grid of recent
// repositories (tab 0) and one repository's detail page (tab 1), which
// slides in and out. It answers the window's questions about title and
// toolbar for both states, builds the detail page's toolbar items (reveal,
// terminal, custom comparison, commit search), shows the comparison picker
// in a popover that can become a window of its own, and stores the open
// repository's Git folder so that the next launch shows its page again at
// once. Main thread only.
class TSLWelcomeRepositoriesNavigationController : public QKViewController,
                                                   public TSLWelcomeMainTabChildViewController,
                                                   public TSLResettableViewController,
                                                   public TSLWelcomeRepositoryPickRefsControllerDelegate
{
    Q_OBJECT

public:
    static inline const QString RestorableStateKey
        = QStringLiteral("TSLWelcomeRepositoriesNavigationControllerRestorableState");
    static inline const QString WindowTitle = QStringLiteral("Repositories");
    static inline const QString RepositoryDetailToolbarIdentifier = QStringLiteral("RepositoryDetail");
    static inline const QString RepositoriesToolbarIdentifier = QStringLiteral("Repositories");
    static inline const QString CompareItemIdentifier = QStringLiteral("TSToolbarRepositoryCompareItemIdentifier");
    static inline const QString SearchItemIdentifier = QStringLiteral("TSToolbarRepositorySearchItemIdentifier");
    static inline const QString FlexibleSpaceItemIdentifier = QStringLiteral("NSToolbarFlexibleSpaceItemIdentifier");
    static inline const QString FilterCommitsPlaceholder = QStringLiteral("Filter Commits");
    static inline const QString SelectCommitsPlaceholder = QStringLiteral("Select Commits in List");
    static inline const QString SearchFieldPlaceholder = QStringLiteral("Filter or Select Commits");
    static inline const QString CustomComparisonTitle = QStringLiteral("Custom Comparison");
    static constexpr int SearchFieldWidth = 230;
    static constexpr int TransitionMilliseconds = 400;
    // How the last tab change went: sliding forward or backward with a cross-fade, or at once.
    enum TransitionOptions : int {
        TransitionNone = 0,
        TransitionSlideForward = 0x141,
        TransitionSlideBackward = 0x181
    };

    explicit TSLWelcomeRepositoriesNavigationController(QObject *parent = nullptr);
    ~TSLWelcomeRepositoriesNavigationController() override;

    TSLWelcomeRepositoriesViewController *repositoriesViewController() const { return m_repositoriesViewController; }
    TSLWelcomeRepositoriesNavigationItemWrapper *itemWrapper() const { return m_itemWrapper; }
    const std::shared_ptr<TSLGitRepository> &selectedRepository() const { return m_selectedRepository; }
    TSLWelcomeRepositoryDetailViewController *currentDetailViewController() const;
    int selectedTabViewItemIndex() const;
    int transitionOptions() const { return m_transitionOptions; }
    QLineEdit *toolbarSearchField() const;
    TSLPopover *refsPickPopover() const;
    TSLWelcomeRepositoryPickRefsController *refsPickController() const;
    QMenu *searchMenuTemplate();

    void pushDetailViewController(TSLWelcomeRepositoryDetailViewController *detail);
    void restoreStateFromUserDefaults();
    void saveStateToUserDefaults() const;

    Q_INVOKABLE void popDetailViewController(QObject *sender = nullptr);
    Q_INVOKABLE void revealInFinder(QObject *sender);
    Q_INVOKABLE void openInTerminal(QObject *sender);
    Q_INVOKABLE void customComparison(QObject *sender);
    void searchMenuSetType(quint64 type);
    void searchFieldAction();
    void updateSearchField();

    // TSLWelcomeMainTabChildViewController
    std::optional<QString> windowTitle() const override { return WindowTitle; }
    std::optional<QString> subtitle() const override;
    std::optional<bool> titlebarAppearsTransparent() const override { return !m_selectedRepository; }
    std::optional<QString> toolbarIdentifier() const override;
    std::optional<QStringList> itemIdentifiersForToolbarWithIdentifier(const QString &identifier) const override;
    QAction *toolbarItemForChildItemIdentifier(TSLToolbar &toolbar, const QString &identifier,
                                               bool willBeInserted) override;
    bool respondsToBackButtonAction() const override { return true; }
    void backButtonAction() override { popDetailViewController(); }
    // TSLResettableViewController
    void resetContent() override;
    // TSLWelcomeRepositoryPickRefsControllerDelegate
    void detachController(TSLWelcomeRepositoryPickRefsController *picker) override;

protected:
    void loadView() override;

private:
    void selectTab(int index, bool animated);
    void updateTitlebar();
    void validateCompareButton();

    TSLWelcomeRepositoriesViewController *m_repositoriesViewController = nullptr;
    TSLWelcomeRepositoriesNavigationItemWrapper *m_itemWrapper = nullptr;
    QStackedWidget *m_tabView = nullptr;
    std::shared_ptr<TSLGitRepository> m_selectedRepository;
    QPointer<TSLWelcomeRepositoryDetailViewController> m_currentDetailViewController;
    QPointer<QLineEdit> m_toolbarSearchField;
    QPointer<QToolButton> m_compareButton;
    QPointer<TSLPopover> m_refsPickPopover;
    QPointer<TSLWelcomeRepositoryPickRefsController> m_refsPickController;
    QPointer<QMenu> m_searchMenu;
    int m_transitionOptions = TransitionNone;
};
