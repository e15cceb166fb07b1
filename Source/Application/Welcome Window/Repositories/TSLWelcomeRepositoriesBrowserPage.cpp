/*
 * Switches a stack between a list of recent repositories and the detail page of the one picked.
 * The list follows the shared recents manager: each change signal rebuilds m_entries and the rows
 * together. Activating a row makes a new detail controller, to which the search field and mode box
 * in the bar above it are forwarded. Going back returns to the list.
 */
#include "TSLWelcomeRepositoriesBrowserPage.h"

#include "TSLAnalytics.h"
#include "TSLGitRepository.h"
#include "TSLRecentGitRepositoryManager.h"
#include "TSLWelcomeRepositoryDetailViewController.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

TSLWelcomeRepositoriesBrowserPage::TSLWelcomeRepositoriesBrowserPage(QObject *parent)
    : QKViewController(parent)
{
    // Connected before the view exists; reloadRepositories() ignores the signal until then, and
    // loadView() catches up with its own call.
    connect(&TSLRecentGitRepositoryManager::sharedManager(), &TSLRecentGitRepositoryManager::recentRepositoriesChanged,
            this, &TSLWelcomeRepositoriesBrowserPage::reloadRepositories);
}

void TSLWelcomeRepositoriesBrowserPage::loadView()
{
    m_stack = new QStackedWidget;

    auto *listPage = new QWidget;
    m_listPage = listPage;
    listPage->installEventFilter(this);
    auto *listLayout = new QVBoxLayout(listPage);
    m_repositoryList = new QListWidget(listPage);
    m_repositoryList->setIconSize(QSize(32, 32));
    connect(m_repositoryList, &QListWidget::itemActivated, this, [this](QListWidgetItem *item) {
        // The row number is the only link between an item and its entry, so the list must keep the
        // order of m_entries.
        const int row = m_repositoryList->row(item);
        if (row >= 0 && row < m_entries.size())
            showDetailForEntry(m_entries.at(row));
    });
    listLayout->addWidget(m_repositoryList, 1);
    auto *add = new QPushButton(AddRepositoryTitle, listPage);
    connect(add, &QPushButton::clicked, this,
            [add] { TSLRecentGitRepositoryManager::sharedManager().addRecentRepository(add); });
    listLayout->addWidget(add, 0, Qt::AlignLeft);
    // Must be added first, because resetContent() returns to the list by index 0.
    m_stack->addWidget(listPage);

    m_detailContainer = new QWidget;
    auto *detailLayout = new QVBoxLayout(m_detailContainer);
    detailLayout->setContentsMargins(0, 6, 0, 0);
    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(10, 0, 10, 0);
    auto *back = new QPushButton(BackTitle, m_detailContainer);
    connect(back, &QPushButton::clicked, this, &TSLWelcomeRepositoriesBrowserPage::resetContent);
    bar->addWidget(back);
    bar->addStretch(1);
    m_searchModePopUp = new QComboBox(m_detailContainer);
    // The order matters: an item's index is passed on as the search type, and the detail's search
    // type is used as an index in turn.
    m_searchModePopUp->addItems({FilterModeTitle, SelectModeTitle});
    bar->addWidget(m_searchModePopUp);
    m_searchField = new QLineEdit(m_detailContainer);
    m_searchField->setPlaceholderText(SearchPlaceholder);
    m_searchField->setClearButtonEnabled(true);
    m_searchField->setMinimumWidth(220);
    bar->addWidget(m_searchField);
    detailLayout->addLayout(bar);
    connect(m_searchField, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (m_detail)
            m_detail->setSearchString(text);
    });
    // activated fires for the user's choices only, so setting the index in showDetailForEntry()
    // doesn't come back here.
    connect(m_searchModePopUp, &QComboBox::activated, this, [this](int index) {
        if (!m_detail)
            return;
        m_detail->setSearchType(quint64(index));
        // Clearing a filled field emits textChanged, which also empties the detail's search
        // string, now under the new type.
        m_searchField->clear();
    });
    m_stack->addWidget(m_detailContainer);
    setView(m_stack);
    // Has to follow setView(), as the reload does nothing while no view is loaded.
    reloadRepositories();
}

bool TSLWelcomeRepositoriesBrowserPage::eventFilter(QObject *watched, QEvent *event)
{
    // Reports the count each time the list page is shown, so also on coming back from a detail
    // page.
    if (watched == m_listPage && event->type() == QEvent::Show)
        TSLAnalytics::sharedAnalytics().trackRecentRepositoriesWithCount(quint64(m_entries.size()));
    return QKViewController::eventFilter(watched, event);
}

void TSLWelcomeRepositoriesBrowserPage::reloadRepositories()
{
    if (!isViewLoaded())
        return;
    m_entries = TSLWelcomeRepositoriesEntry::entriesForRepositories(
        TSLRecentGitRepositoryManager::sharedManager().recentRepositories());
    // Deletes the old items too, since the list widget owns what it was given.
    m_repositoryList->clear();
    for (const TSLWelcomeRepositoriesEntry::Pointer &entry : std::as_const(m_entries)) {
        auto *item = new QListWidgetItem(entry->folderIcon(),
                                         entry->displayName() + QLatin1Char('\n') + entry->pathDisplayString());
        m_repositoryList->addItem(item);
    }
}

void TSLWelcomeRepositoriesBrowserPage::showDetailForEntry(const TSLWelcomeRepositoriesEntry::Pointer &entry)
{
    if (m_detail) {
        m_detailContainer->layout()->removeWidget(m_detail->view());
        m_detail->deleteLater();
    }
    // Assigned before the search field is cleared below, so that the resulting textChanged reaches
    // the new detail and not the old one.
    m_detail = new TSLWelcomeRepositoryDetailViewController(entry, this);
    m_detailContainer->layout()->addWidget(m_detail->view());
    m_searchModePopUp->setCurrentIndex(int(m_detail->searchType()));
    m_searchField->clear();
    m_stack->setCurrentWidget(m_detailContainer);
}

TSLWelcomeRepositoryDetailViewController *TSLWelcomeRepositoriesBrowserPage::detailViewController() const
{
    return m_detail;
}

void TSLWelcomeRepositoriesBrowserPage::resetContent()
{
    if (!isViewLoaded())
        return;
    m_stack->setCurrentIndex(0);
    if (m_detail) {
        m_detailContainer->layout()->removeWidget(m_detail->view());
        m_detail->deleteLater();
    }
}
