#pragma once

#include "QKViewController.h"
#include "TSLRecentDocumentsManager.h"
#include "TSLVimKeyTableViewDelegate.h"
#include "TSLWelcomeMainTabChildViewController.h"

#include <QEasingCurve>
#include <QPointer>
#include <QStringList>
#include <QTimer>

class QMenu;
class QStandardItemModel;
class TGCDifftoolConfiguration;
class TSLVimKeyTableView;
class TSLWelcomeHeaderViewController;
class TSLWelcomeRecentsCellView;
class TSLWelcomeRecentsRowView;

// The welcome window's page of recent comparisons: the banner above one
// rounded group of rows, newest first, or, without recents, the banner at
// full height over an empty state; the two fade into each other while the
// window shows. A row opens on a double click or Return, and its context
// menu opens it (also with the window's other closing behaviour, or with
// the sides swapped for a git run) and removes it; its star adds it to the
// favourites or takes it out again; Ctrl+Backspace removes
// the selected row. Relative times are redrawn every minute while the page
// shows. Main thread only.
class TSLWelcomeRecentsViewController : public QKViewController,
                                        public TSLWelcomeMainTabChildViewController,
                                        public TSLVimKeyTableViewDelegate
{
    Q_OBJECT

public:
    static inline const QString WindowTitle = QStringLiteral("Recent Comparisons");
    static inline const QString RecentSection = QStringLiteral("TSLWelcomeRecentsRecentSection");
    static inline const QString OpenTitle = QStringLiteral("Open");
    static inline const QString OpenInvertedTitle = QStringLiteral("Open Inverted");
    static inline const QString EditAndOpenTitle = QStringLiteral("Edit and Open…");
    static inline const QString RemoveFromRecentsTitle = QStringLiteral("Remove from Recents");
    static inline const QString ClearRecentsTitle = QStringLiteral("Clear Recents");
    static inline const QString EmptyStateText = QStringLiteral("No Recent Comparisons");
    static constexpr int TopContainerHeightWithEntries = 195;
    static constexpr int TopContainerHeightEmpty = 285;
    static constexpr int AnimationMilliseconds = 250;
    static constexpr int MinuteMilliseconds = 60 * 1000;
    static constexpr int RowHeight = 54;

    enum class MenuAction { Open, OpenInvertClosing, Invert, Modify, Separator, Remove, ClearRecents };
    struct MenuItem
    {
        QString title;
        MenuAction action;
    };

    explicit TSLWelcomeRecentsViewController(QObject *parent = nullptr);
    ~TSLWelcomeRecentsViewController() override;

    // The context menu for an entry under the click, or for empty space.
    static QList<MenuItem> contextMenuItems(const TSLRecentDocument *entry);
    // Kind of the row at the index among count rows.
    static int rowKindForRow(int row, int count);
    // The entries in order, without one equal to an earlier one or of the same hash.
    static TSLRecentDocumentsManager::List uniqueRecentDocuments(const TSLRecentDocumentsManager::List &entries);

    std::optional<QString> windowTitle() const override { return WindowTitle; }
    std::optional<bool> titlebarAppearsTransparent() const override { return true; }

    const TSLRecentDocumentsManager::List &recentDocuments() const { return m_recentDocuments; }
    TSLRecentDocument::Pointer recentDocumentForRow(int row) const;
    TSLWelcomeHeaderViewController *headerViewController() const { return m_headerViewController; }
    QWidget *topContainerView() const { return m_topContainer; }
    QWidget *bottomContainerView() const { return m_bottomContainer; }
    TSLVimKeyTableView *tableView() const { return m_tableView; }
    TSLWelcomeRecentsRowView *rowViewAtRow(int row) const;
    TSLWelcomeRecentsCellView *cellViewAtRow(int row) const;
    bool isMinuteTimerRunning() const { return m_minuteTimer.isActive(); }

    void recentDocumentsDidChange();
    void updateDataAnimated(bool animated);
    void updateTimeDisplayAnimated(bool animated);

    // Actions on the entry of the clicked row (else the selected one).
    void openAction();
    void openInvertClosingAction();
    void invertAction();
    // "Edit and Open…": the clicked comparison in the comparison picker.
    void modifyAction();
    void removeFromRecentsAction();
    void clearRecents();
    // The star of a row: adds its entry to the favourites, or removes a favourite.
    void favoriteButtonAction(int row);
    void openDocumentFromConfiguration(const std::shared_ptr<TGCDifftoolConfiguration> &configuration);

    // TSLVimKeyTableViewDelegate
    void openSelectedItem(TSLVimKeyTableView &table) override;
    void removeSelectedItem(TSLVimKeyTableView &table) override;

    // Fades the view's opacity over the time with the curve, then runs the
    // completion; without animation the completion runs at once.
    static void fadeView(QWidget *view, qreal from, qreal to, bool animated, int milliseconds,
                         const QEasingCurve &curve, std::function<void()> completion);

protected:
    void loadView() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TSLRecentDocument::Pointer clickedRowRecentDocument() const;
    void showContextMenu(const QPoint &position);
    // The row whose star lies under the point of the table's viewport; -1 when none.
    int favoriteButtonRowAt(const QPoint &position) const;
    void updateRowSelection();
    void fade(QWidget *view, qreal from, qreal to, bool animated, std::function<void()> completion);

    TSLWelcomeHeaderViewController *m_headerViewController = nullptr;
    QWidget *m_topContainer = nullptr;
    QWidget *m_bottomContainer = nullptr;
    TSLVimKeyTableView *m_tableView = nullptr;
    QStandardItemModel *m_model = nullptr;
    TSLRecentDocumentsManager::List m_recentDocuments;
    TSLRecentDocumentsManager::List m_listedDocuments;
    QTimer m_minuteTimer;
    QEasingCurve m_timingFunction{QEasingCurve::OutCubic};
    int m_clickedRow = -1;
};
