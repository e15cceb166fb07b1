#pragma once

#include "TSLContextClickView.h"
#include "TSLDelegatingButton.h"

#include <QDateTime>
#include <QIcon>
#include <QPointer>
#include <QUrl>

#include <memory>

class QLabel;
class QLineEdit;
class QMenu;
class QToolButton;
class TSFile;
class TSResource;
class TSLCommitHashView;
class TSLFileShelfViewController;

// One file of the file shelf: a rounded tile 44 points high with the
// file's icon, its name, a line with its date, the A and B buttons that put
// the file into a side, a gear button with the file's menu and, for a file
// taken from Git, the commit's hash chip. A file that is A or B is drawn
// opaque with its button filled; others are drawn at 0.85. A double click
// on the name renames the file in place, anywhere else it makes the file B;
// dragging the tile hands the file to its shelf's drag. A right click or a
// Meta-click shows the file's menu. The tile fills its A and B buttons
// itself, darker while one is held down (the buttons tell it when). Made and
// configured by the shelf; main thread only.
class TSLFileShelfCollectionViewItem : public TSLContextClickView, private TSLDelegatingButtonTarget
{
    Q_OBJECT

public:
    static inline const QString ShowInATitle = QStringLiteral("Show in A");
    static inline const QString ShowInBTitle = QStringLiteral("Show in B");
    static inline const QString SetDisplayNameTitle = QStringLiteral("Set Display Name");
    static inline const QString MoveToNewComparisonTitle = QStringLiteral("Move to New Comparison");
    static inline const QString ShowFileHistoryTitle = QStringLiteral("Show File History");
    static constexpr double UnselectedOpacity = 0.85;

    explicit TSLFileShelfCollectionViewItem(TSLFileShelfViewController *shelf, QWidget *parent = nullptr);
    ~TSLFileShelfCollectionViewItem() override;

    std::shared_ptr<TSFile> file() const { return m_file.lock(); }
    // Fills the texts, the icon and the date line; again only when what
    // they show of the file changed (its resource, name, path or date), so
    // that a shelf can hand its tiles their files again at little cost.
    void setFile(const std::shared_ptr<TSFile> &file);
    // 0 neither, 1 A, 2 B.
    int selectionState() const { return m_selectionState; }
    void setSelectionState(int state);
    qsizetype numberOfDependentItems() const { return m_numberOfDependentItems; }
    void setNumberOfDependentItems(qsizetype count) { m_numberOfDependentItems = count; }
    bool windowStateActive() const { return m_windowStateActive; }
    void setWindowStateActive(bool active);
    TSLFileShelfViewController *shelfViewController() const;

    // A new menu on every call, owned by the caller.
    QMenu *contextMenu();
    double tileOpacity() const;

    QLabel *iconView() const { return m_iconView; }
    QLineEdit *nameField() const { return m_nameField; }
    QLabel *dateField() const { return m_dateField; }
    TSLDelegatingButton *aButton() const { return m_aButton; }
    TSLDelegatingButton *bButton() const { return m_bButton; }
    // The fill of a side button, from its top edge to its bottom edge.
    std::pair<QColor, QColor> sideButtonFill(const TSLDelegatingButton *button) const;
    QToolButton *gearButton() const { return m_gearButton; }
    TSLCommitHashView *hashView() const { return m_hashView; }
    bool isRenaming() const { return m_renaming; }

    void aButtonAction();
    void bButtonAction();
    void gearButtonAction();
    void renameAction();
    void removeAction();
    void moveToNewComparisonAction();
    void showGitHistory();
    // What a double click at the point (in the tile) does: rename on the name, B elsewhere.
    void doubleClickAt(const QPoint &point);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void showPendingIcon();
    void updateForFile();
    void updateDisplay();
    void highlightStateDidChange(TSLDelegatingButton *button) override;
    void nameTextEdited(const QString &text);
    void finishRenaming();

    QPointer<TSLFileShelfViewController> m_shelf;
    std::weak_ptr<TSFile> m_file;
    // What the texts and the icon were filled from.
    struct Shown
    {
        const TSResource *resource = nullptr;
        QString displayName;
        QUrl displayURL;
        QDateTime modificationDate;
        bool operator==(const Shown &) const = default;
    };
    Shown m_shown;
    int m_selectionState = 0;
    qsizetype m_numberOfDependentItems = 0;
    bool m_windowStateActive = true;
    bool m_renaming = false;
    QPoint m_pressPosition;
    bool m_pressed = false;
    QLabel *m_iconView = nullptr;
    // Drawn only once the tile shows: resolving a file icon reads the style's
    // pictures, which loads every image format plug-in, and a two-file
    // comparison keeps its shelf hidden.
    QIcon m_pendingIcon;
    QLineEdit *m_nameField = nullptr;
    QLabel *m_dateField = nullptr;
    TSLDelegatingButton *m_aButton = nullptr;
    TSLDelegatingButton *m_bButton = nullptr;
    QToolButton *m_gearButton = nullptr;
    TSLCommitHashView *m_hashView = nullptr;
};
