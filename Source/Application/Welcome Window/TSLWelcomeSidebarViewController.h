#pragma once

#include "QKViewController.h"
#include "TSLVimKeyTableViewDelegate.h"
#include "TSLWelcomeSidebarSymbolEffect.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class QStandardItem;
class QStandardItemModel;
class TSLVimKeyTableView;
class TSLWelcomeSplitViewController;

// The welcome window's left column: the pages in three groups, each under a
// header row that cannot be chosen. Choosing a row shows its page (with the
// arrow keys the focus stays here; a click moves it to the page), choosing
// the shown row again resets its page, and an identifier without a row falls
// back to "Recents". Reaches the pages only through its parent split view.
// Main thread only.
class TSLWelcomeSidebarViewController : public QKViewController, public TSLVimKeyTableViewDelegate
{
    Q_OBJECT

public:
    using Snapshot = QList<QPair<QString, QStringList>>;
    static inline const QString Group1 = QStringLiteral("Group1");
    static inline const QString Group2 = QStringLiteral("Group2");
    static inline const QString Group3 = QStringLiteral("Group3");
    // The update row's text while no updater reports anything.
    static inline const QString WhatsNewTitle = QStringLiteral("What's New");
    static constexpr int IdentifierRole = Qt::UserRole + 1;
    // The symbol name each row's picture is made from.
    static constexpr int SymbolRole = Qt::UserRole + 2;

    explicit TSLWelcomeSidebarViewController(QObject *parent = nullptr);

    // Sections and their rows, in order, for the settings as they are now.
    static Snapshot sidebarSnapshot(bool hasFavorites, bool gitRepositoriesDisabled);
    // Whether the favourites page has a row of its own: never, whatever
    // favourites there are.
    static bool hasFavorites();
    static QString titleForIdentifier(const QString &identifier);

    // The update row's look for the updater's state: the first of installed,
    // checking or up to date, error, available, anything else.
    struct SoftwareUpdateRow
    {
        QString text;
        QString symbol;
        QColor tint;
        QFont::Weight weight = QFont::Normal;
        // Bounces once installed, breathes while available, turns while checking.
        TSLWelcomeSidebarSymbolEffect::Kind effect = TSLWelcomeSidebarSymbolEffect::None;
        // The colours of the symbol's layers, the first on top; none draws it whole in the tint.
        QList<QColor> paletteColors = {};
    };
    static SoftwareUpdateRow softwareUpdateRow(qint64 state, bool newUpdateInstalled, bool updateAvailable);

    void selectEntryWithIdentifier(const QString &identifier);
    void updateDataAnimated(bool animated);
    // The identifier of the selected row; empty without one.
    QString selectedIdentifier() const;
    TSLVimKeyTableView *sidebarEntryTableView() const { return m_tableView; }

    // TSLVimKeyTableViewDelegate
    void tableViewDidReselectRow(TSLVimKeyTableView &table, int row) override;
    QList<int> tableViewSelectionIndexesForProposedSelection(TSLVimKeyTableView &table,
                                                             const QList<int> &proposed) override;

protected:
    void loadView() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TSLWelcomeSplitViewController *splitParent() const;
    int rowForIdentifier(const QString &identifier) const;
    QString identifierForRow(int row) const;
    void tableViewSelectionDidChange();
    // Only the update row is made again when the updater's state changes.
    void updateStateDidChange();
    void configureSoftwareUpdateItem(QStandardItem &item);
    void showSoftwareUpdateFrame(const QPixmap &frame);
    bool selectionCameFromKeys() const { return m_lastInputWasKey; }

    TSLVimKeyTableView *m_tableView = nullptr;
    QStandardItemModel *m_model = nullptr;
    bool m_isProgrammaticSelectionChange = false;
    bool m_lastInputWasKey = false;
    TSLWelcomeSidebarSymbolEffect *m_softwareUpdateEffect = nullptr;
};
