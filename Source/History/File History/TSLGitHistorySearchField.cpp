/*
 * Makes the filter field and its menu of recent searches. Each change of the text goes straight to
 * the panel as its search string, while Return also stores the text and moves the focus to the
 * table. The recents live in a list in memory, from which the menu is filled each time it opens.
 */
#include "TSLGitHistorySearchField.h"

#include "TSLGitHistoryTableView.h"
#include "TSLGitHistoryViewController.h"
#include "TSLSymbolImage.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>

namespace {

const int HistoryRecentSearchLimit = 10;

// The recents menu: the platform's template tags.
enum HistorySearchMenuTag { RecentsTitleTag = 1000, RecentItemTag = 1001, ClearRecentsTag = 1002, NoRecentsTag = 1003 };

} // namespace

TSLGitHistorySearchField::TSLGitHistorySearchField(TSLGitHistoryViewController &panel)
    : QObject(&panel)
    , m_panel(panel)
{
}

QLineEdit *TSLGitHistorySearchField::makeLineEdit()
{
    m_lineEdit = new QLineEdit;
    m_lineEdit->setPlaceholderText(tr("Filter"));
    m_lineEdit->setClearButtonEnabled(true);
    connect(m_lineEdit, &QLineEdit::textChanged, this, [this](const QString &text) { m_panel.setSearchString(text); });
    connect(m_lineEdit, &QLineEdit::returnPressed, this, [this] {
        m_panel.setSearchString(m_lineEdit->text());
        rememberRecentSearch(m_lineEdit->text());
        m_panel.tableView()->setFocus();
    });
    // Needs m_lineEdit, which becomes the menu's parent and carries the clock button.
    installRecentsMenu();
    return m_lineEdit;
}

void TSLGitHistorySearchField::installRecentsMenu()
{
    m_recentsMenu = new QMenu(tr("Filter Menu"), m_lineEdit);
    QAction *recentsButton = m_lineEdit->addAction(
        TSLSymbolImage::iconForSymbol(QStringLiteral("clock.arrow.trianglehead.counterclockwise.rotate.90")),
        QLineEdit::LeadingPosition);
    recentsButton->setToolTip(tr("Recents"));
    connect(recentsButton, &QAction::triggered, this,
            [this] { m_recentsMenu->popup(m_lineEdit->mapToGlobal(QPoint(0, m_lineEdit->height()))); });
    // Filling the menu here means that changes to the list need no update of the menu.
    connect(m_recentsMenu, &QMenu::aboutToShow, this, [this] {
        m_recentsMenu->clear();
        if (m_recentSearches.isEmpty()) {
            QAction *none = m_recentsMenu->addAction(tr("No Recents"));
            none->setEnabled(false);
            none->setData(int(NoRecentsTag));
            return;
        }
        m_recentsMenu->addSection(tr("Recents"))->setData(int(RecentsTitleTag));
        for (const QString &recent : std::as_const(m_recentSearches)) {
            // setText() emits textChanged, so the choice filters at once. It does not move the
            // search to the front of the recents; only Return does.
            QAction *item = m_recentsMenu->addAction(recent, this, [this, recent] { m_lineEdit->setText(recent); });
            item->setData(int(RecentItemTag));
        }
        m_recentsMenu->addSeparator()->setData(int(RecentsTitleTag));
        QAction *clear
            = m_recentsMenu->addAction(TSLSymbolImage::iconForSymbol(QStringLiteral("xmark")), tr("Clear Recents"));
        connect(clear, &QAction::triggered, clear, [this] { m_recentSearches.clear(); });
        clear->setData(int(ClearRecentsTag));
    });
}

// Keeps the newest search first and each text once: Return on "a" with the list b, a gives a, b.
// An eleventh text pushes out the oldest.
void TSLGitHistorySearchField::rememberRecentSearch(const QString &text)
{
    if (text.isEmpty())
        return;
    m_recentSearches.removeAll(text);
    m_recentSearches.prepend(text);
    while (m_recentSearches.size() > HistoryRecentSearchLimit)
        m_recentSearches.removeLast();
}
