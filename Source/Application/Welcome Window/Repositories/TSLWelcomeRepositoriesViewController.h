#pragma once

#include "QKViewController.h"
#include "TSLWelcomeRepositoriesEntry.h"
#include "TSLWelcomeRepositoryCollectionViewItem.h"

#include <QEasingCurve>
#include <QList>
#include <QPointer>
#include <QSizeF>

class QMenu;
class QPushButton;
class QScrollArea;
class TSLWelcomeHeaderViewController;
class TSLWelcomeRepositoriesNavigationController;

// The grid of the Repositories page: under the welcome header, one tile per
// recent repository, two a row, then the add tile; a placeholder with an
// add button when there are none. A click on a tile (or Return on the
// selected one) opens the repository's detail page; Delete removes the
// selected one from the list without asking; Ctrl+H, J, K, L move the
// selection. Main thread only.
class TSLWelcomeRepositoriesViewController : public QKViewController,
                                             public TSLWelcomeRepositoryCollectionViewItemDelegate
{
    Q_OBJECT

public:
    static constexpr double SectionInset = 10;
    static constexpr double InteritemSpacing = 10;
    static constexpr double TileHeight = 80;
    static constexpr int HeaderHeightWithRecentDocuments = 195;
    static constexpr int HeaderHeightWithoutRecentDocuments = 285;
    static constexpr int AnimationMilliseconds = 250;
    static constexpr int PlaceholderCrossFadeMilliseconds = 2000;
    static inline const QString SectionIdentifier = QStringLiteral("RecentRepositories");
    static inline const QString AddRepositoryTitle = QStringLiteral("Add Repository…");
    static inline const QString ClearRecentRepositoriesTitle = QStringLiteral("Clear Recent Repositories…");
    static inline const QString ClearAlertTitle = QStringLiteral("Clear all Recent Repositories?");
    static inline const QString ClearAlertText = QStringLiteral(
        "This will remove all recent repositories. Starting with the next run of Tessellarium, they will re-appear as "
        "you open files within git working directories.");
    static inline const QString PlaceholderText = QStringLiteral("No Recent Repositories");

    explicit TSLWelcomeRepositoriesViewController(QObject *parent = nullptr);
    ~TSLWelcomeRepositoriesViewController() override;

    // A tile's size in a grid that wide, in a page that wide, whose scroll
    // area starts after that left inset: two a row with their spacing.
    static QSizeF tileSizeForGridWidth(double gridWidth, double pageWidth, double leftContentInset);

    void setNavigationController(TSLWelcomeRepositoriesNavigationController *controller);
    TSLWelcomeHeaderViewController *headerViewController() const { return m_headerViewController; }
    const QList<std::shared_ptr<TSLGitRepository>> &recentRepositories() const { return m_recentRepositories; }
    // The grid's entries in order, the add entry last.
    const QList<TSLWelcomeRepositoriesEntry::Pointer> &entries() const { return m_entries; }
    QList<TSLWelcomeRepositoryCollectionViewItem *> items() const;
    QScrollArea *collectionView() const;
    QWidget *placeholderView() const;
    QWidget *topContainerView() const;
    QMenu *contextMenu() const;
    int selectedIndex() const { return m_selectedIndex; }
    void selectIndex(int index);

    void addRepository(QObject *sender);
    void openRepositoryDetailForEntry(const TSLWelcomeRepositoriesEntry::Pointer &entry) override;
    void removeRepositoryForEntry(const TSLWelcomeRepositoriesEntry::Pointer &entry) override;
    void openSelectedItem();
    void removeSelectedItem();
    void clearRecentRepositories();
    void recentRepositoriesDidChange();
    void recentDocumentsDidChange();

protected:
    void loadView() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void updateEntries(const QList<TSLWelcomeRepositoriesEntry::Pointer> &entries,
                       const QList<TSLWelcomeRepositoriesEntry::Pointer> &selectedEntries);
    void layoutItems();
    void moveSelection(int dx, int dy);
    void crossFadeToPlaceholder();
    void tileClicked(TSLWelcomeRepositoryCollectionViewItem *item);

    QPointer<TSLWelcomeRepositoriesNavigationController> m_navigationController;
    TSLWelcomeHeaderViewController *m_headerViewController = nullptr;
    QWidget *m_topContainerView = nullptr;
    QScrollArea *m_collectionView = nullptr;
    QWidget *m_gridContent = nullptr;
    QWidget *m_placeholderView = nullptr;
    QPushButton *m_addWorkingDirectoryButton = nullptr;
    QMenu *m_contextMenu = nullptr;
    QList<std::shared_ptr<TSLGitRepository>> m_recentRepositories;
    QList<TSLWelcomeRepositoriesEntry::Pointer> m_entries;
    QList<TSLWelcomeRepositoryCollectionViewItem *> m_items;
    int m_selectedIndex = -1;
    QEasingCurve m_timingFunction{QEasingCurve::OutCubic};
};
