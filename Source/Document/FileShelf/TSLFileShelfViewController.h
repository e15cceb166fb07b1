#pragma once

#include "TSComparisonAccessoryPanel.h"
#include "TSViewController.h"
#include "TSWindowStateChange.h"

#include <QList>
#include <QMetaObject>
#include <QPixmap>
#include <QPointer>
#include <QSize>

#include <functional>
#include <memory>

class QAction;
class QDrag;
class QDropEvent;
class QMenu;
class QScrollArea;
class TSFile;
class TSFileArrayController;
class TSLFileShelfCollectionView;
class TSLFileShelfCollectionViewItem;
class TSLShelfHeightAnimator;

// The strip of a comparison window that lists every file of the document,
// left to right in the order of its file list, and marks the files in A and
// B. It shows the file list's own files (never a copy): every choice made
// here (A and B, order, removal) is made on the file list, which then tells
// the shelf. The user picks A and B (the A mark wins for a file that is
// both; making B's file A swaps the sides), reorders by dragging (a gap
// shows where the file lands, the order is written back as sort indexes),
// drags files to another comparison window (where they move) or out of the
// application (which receives a copy), drops files in, and adds a file by
// a double click on empty space. Owned by the comparison view; main thread only.
class TSLFileShelfViewController : public TSViewController,
                                   public TSComparisonAccessoryPanel,
                                   public TSWindowStateChange
{
    Q_OBJECT

public:
    static constexpr int FileShelfItemHeight = 44;
    static constexpr int FileShelfDesiredHeight = 60;
    static constexpr int DefaultItemWidth = 260;
    static constexpr int MaximumItemWidth = 400;
    static constexpr int InterItemSpacing = 8;
    static constexpr int SectionInsetTop = 3;
    static constexpr int SectionInsetLeft = 8;
    static constexpr int SectionInsetBottom = 3;
    static constexpr int SectionInsetRight = 8;
    // Up to this many files share the shelf's width; more keep the default width and scroll.
    static constexpr int StretchedItemCountLimit = 4;
    static inline const QString AddFileTitle = QStringLiteral("Add File\u2026");
    static inline const QString AccessibilityLabelFormat = QStringLiteral("File Shelf, %1 items");

    explicit TSLFileShelfViewController(QObject *parent = nullptr);
    ~TSLFileShelfViewController() override;

    // Moves files into a new comparison; the application fills it in at
    // start-up (the intake lives above the documents), nothing happens before.
    using FileMover = std::function<void(const QList<std::shared_ptr<TSFile>> &files)>;
    static void setFileMover(FileMover mover);
    static void moveFilesToNewComparison(const QList<std::shared_ptr<TSFile>> &files);
    // The shelf whose file list view the widget is or lies in; null for others.
    static TSLFileShelfViewController *shelfForWidget(const QObject *widget);

    TSFileArrayController *fileArrayController() const;
    void setFileArrayController(TSFileArrayController *controller);
    // Where "Show File History" goes (the comparison's file history panel).
    void setFileHistoryHandler(std::function<void(const std::shared_ptr<TSFile> &)> handler)
    {
        m_fileHistoryHandler = std::move(handler);
    }

    // The item size for n items in a shelf of the width.
    static QSize proposedItemSizeForCount(int shelfWidth, qsizetype count);
    QSize proposedItemSize() const;

    // The first listed file with the GUID; null when none.
    std::shared_ptr<TSFile> fileForGUID(const QString &GUID) const;
    // The tiles in order (the gap is none of them).
    QList<TSLFileShelfCollectionViewItem *> items() const;
    TSLFileShelfCollectionViewItem *itemForFile(const TSFile *file) const;
    QWidget *collectionView() const;
    QScrollArea *scrollView() const { return m_scrollView; }
    // The gap's place among the shown files while a file of this shelf is dragged over it; -1 otherwise.
    int gapIndex() const { return m_gapIndex; }
    bool isDark() const { return m_isDark; }
    bool windowStateActive() const { return m_windowStateActive; }
    // Acts only for the shelf's own window and a change of its active look.
    void updateAppearanceForWindow(QWidget *window, bool renderAsActive) override;

    // Choosing B's file as A swaps the sides; choosing A's again changes nothing.
    void setA(const std::shared_ptr<TSFile> &file);
    void setB(const std::shared_ptr<TSFile> &file);
    // Asks to save first when the file is shown; a declined prompt keeps it.
    void removeFile(const std::shared_ptr<TSFile> &file);
    void showGitHistoryForFile(const std::shared_ptr<TSFile> &file);
    // Writes the order as sort indexes and rearranges the file list.
    void applyOrderToFileArrayController(const QList<std::shared_ptr<TSFile>> &order);

    // Dragging a file of this shelf: the drag runs until it ends; a move
    // answered by a target elsewhere takes the file out of the document.
    void beginDraggingFile(const std::shared_ptr<TSFile> &file, const QPixmap &image);
    // The drag of the file, not yet run: it carries the file's pasteboard;
    // null for a file that cannot be dragged.
    QDrag *dragForFile(const std::shared_ptr<TSFile> &file, const QPixmap &image);
    std::shared_ptr<TSFile> currentlyDraggedFile() const { return m_currentlyDraggedFile; }
    // The ending of a drag of this shelf's file by the target's answer.
    void draggingSessionEnded(Qt::DropAction operation);
    // Drops on the shelf: its own file moves to the gap, anything else goes
    // to the window's drop handling.
    Qt::DropAction validateDrop(QDropEvent *event);
    bool acceptDrop(QDropEvent *event);
    void draggingExited();

    // The shelf's menu: "Add File…".
    QMenu *contextMenu();

    // A tile keeps the keyboard while the comparison it chose comes up.
    Q_INVOKABLE bool wantsViewToKeepFirstResponder(QWidget *) const { return true; }
    Q_INVOKABLE void selectANext(QObject *sender);
    Q_INVOKABLE void selectAPrevious(QObject *sender);
    Q_INVOKABLE void selectBNext(QObject *sender);
    Q_INVOKABLE void selectBPrevious(QObject *sender);
    // The four commands are off while a name is being typed.
    Q_INVOKABLE bool validateMenuItem(QAction *item);

    // Animated: the height runs to 60 or 0 and the opacity to 1 or 0; the
    // handler hears true when the change ran to its end, false when a later
    // call took over.
    void setHidden(bool hidden, bool animated, std::function<void(bool finished)> completionHandler);
    void setPanelHidden(bool hidden, bool animated, std::function<void(bool finished)> completionHandler) override;

    void reloadCollectionViewData();

protected:
    void loadView() override;
    void viewDidLoad() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class TSLFileShelfCollectionView;
    void performWhileIgnoringFileArrayControllerChanges(const std::function<void()> &block);
    void fileArrayControllerDidChange();
    void layoutItems();
    void placeGapAt(int index);
    int dropIndexForPosition(const QPoint &position) const;
    bool isEditingName() const;
    void updateColors();

    QPointer<TSFileArrayController> m_fileArrayController;
    QList<QMetaObject::Connection> m_fileConnections;
    std::function<void(const std::shared_ptr<TSFile> &)> m_fileHistoryHandler;
    QScrollArea *m_scrollView = nullptr;
    TSLFileShelfCollectionView *m_collectionView = nullptr;
    QWidget *m_gapItem = nullptr;
    QList<TSLFileShelfCollectionViewItem *> m_items;
    std::shared_ptr<TSFile> m_currentlyDraggedFile;
    int m_gapIndex = -1;
    QSize m_previousItemSize;
    bool m_ignoreFileArrayControllerChanges = false;
    // The tiles were not built while the shelf was hidden.
    bool m_needsReload = false;
    bool m_isDark = false;
    bool m_windowStateActive = true;
    QPointer<TSLShelfHeightAnimator> m_animator;
};
