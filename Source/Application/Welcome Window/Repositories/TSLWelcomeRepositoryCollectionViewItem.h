#pragma once

#include "TSLWelcomeRepositoriesEntry.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QMenu;
class QToolButton;
class TSLGradientView;
class TSLRefsViewController;
class TSLWelcomeRepositoryCollectionViewItem;

// What a repository tile asks of the page that shows it.
class TSLWelcomeRepositoryCollectionViewItemDelegate
{
public:
    virtual ~TSLWelcomeRepositoryCollectionViewItemDelegate() = default;
    virtual void openRepositoryDetailForEntry(const TSLWelcomeRepositoriesEntry::Pointer &entry) = 0;
    virtual void removeRepositoryForEntry(const TSLWelcomeRepositoriesEntry::Pointer &entry) = 0;
};

// One tile of the Repositories page: the repository's name and path, its
// folder icon and logo, the reference chips of its HEAD commit and a button
// with its number of changed files that opens the live working copy. Its
// context menu opens, reveals, configures or removes the repository. The
// add tile is the same widget without an entry. Main thread only.
class TSLWelcomeRepositoryCollectionViewItem : public QWidget
{
    Q_OBJECT

public:
    static constexpr int CornerRadius = 16;
    static inline const QString LiveWorkingCopyTitle = QStringLiteral("Live Working Copy Changes");
    static inline const QString AddTitle = QStringLiteral("Add Repository…");
    static inline const QString AddSecondaryTitle = QStringLiteral("Choose a folder of a Git working copy");

    TSLWelcomeRepositoryCollectionViewItem(const TSLWelcomeRepositoriesEntry::Pointer &entry,
                                           TSLWelcomeRepositoryCollectionViewItemDelegate *delegate,
                                           QWidget *parent = nullptr);

    const TSLWelcomeRepositoriesEntry::Pointer &representedObject() const { return m_entry; }
    bool isAddItem() const { return !m_entry || m_entry->isEntryForAdd(); }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    // 0 none, 3 while the context menu is open.
    int highlightState() const { return m_highlightState; }
    QToolButton *workingCopyButton() const;
    QLabel *titleField() const;
    QLabel *secondaryTextField() const;
    QLabel *logoImageView() const;
    QMenu *contextMenu() const;
    TSLRefsViewController *refsViewController() const;

    void configureForRepository();
    void configureWorkingCopyButton();
    void configureForRefs();
    void configureLogo();
    // The tile's actions.
    void openRepositoryDetail();
    void openWorkingCopyDiff();
    void openRepositorySettings();
    void revealInFinder();
    void removeItem();
    void showContextMenuAt(const QPoint &globalPosition);

signals:
    void clicked(TSLWelcomeRepositoryCollectionViewItem *item);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void buildContextMenu();

    TSLWelcomeRepositoriesEntry::Pointer m_entry;
    TSLWelcomeRepositoryCollectionViewItemDelegate *m_delegate = nullptr;
    QPointer<TSLGradientView> m_labelColorView;
    QPointer<QLabel> m_folderImageView;
    QPointer<QLabel> m_logoImageView;
    QPointer<QLabel> m_titleField;
    QPointer<QLabel> m_secondaryTextField;
    QPointer<QToolButton> m_workingCopyButton;
    QPointer<QWidget> m_refsViewContainer;
    QPointer<TSLRefsViewController> m_refsViewController;
    QPointer<QMenu> m_contextMenu;
    bool m_selected = false;
    int m_highlightState = 0;
    bool m_pressed = false;
};
