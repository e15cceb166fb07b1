#pragma once

#include "QKViewController.h"
#include "TSLRecentDocument.h"
#include "TSLVimKeyCollectionView.h"
#include "TSLWelcomeMainTabChildViewController.h"

#include <QPointer>

class QAbstractListModel;
class TSLWelcomeFavoritesDelegate;
class TSLWelcomeFavoritesModel;

// The welcome window's page of favourite comparisons: a grid of tiles two
// a row, refilled whenever the page shows and whenever the favourites
// change. A tile opens on a double click, Return or its context menu's
// Open, and leaves the favourites on Ctrl+Backspace or the menu's Remove.
// An action that finds no entry beeps. Main thread only.
class TSLWelcomeFavoritesViewController : public QKViewController,
                                          public TSLWelcomeMainTabChildViewController,
                                          public TSLVimKeyCollectionViewKeyboardActions
{
    Q_OBJECT

public:
    static inline const QString WindowTitle = QStringLiteral("Favorites");
    static inline const QString OpenMenuTitle = QStringLiteral("Open");
    static inline const QString RemoveMenuTitle = QStringLiteral("Remove from Favorites");

    explicit TSLWelcomeFavoritesViewController(QObject *parent = nullptr);
    ~TSLWelcomeFavoritesViewController() override;

    std::optional<QString> windowTitle() const override { return WindowTitle; }
    std::optional<bool> titlebarAppearsTransparent() const override { return false; }

    TSLVimKeyCollectionView *collectionView();
    const TSLRecentDocument::List &favoriteDocuments() const { return m_favoriteDocuments; }
    TSLRecentDocument::Pointer entryAtRow(int row) const;

    void openFavorite(const TSLRecentDocument::Pointer &entry);
    void removeFromFavorites(const TSLRecentDocument::Pointer &entry);
    void openSelectedItem(TSLVimKeyCollectionView *sender) override;
    void removeSelectedItem(TSLVimKeyCollectionView *sender) override;
    // Reads the favourites again and refills the grid.
    void favoriteDocumentsDidChange();

protected:
    void loadView() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TSLRecentDocument::Pointer selectedEntry();
    void showContextMenu(const QPoint &position);

    TSLRecentDocument::List m_favoriteDocuments;
    TSLWelcomeFavoritesModel *m_model = nullptr;
    TSLWelcomeFavoritesDelegate *m_delegate = nullptr;
    QPointer<TSLVimKeyCollectionView> m_collectionView;
};
