/*
 * Switches between a list of repositories at tab 0 and one repository's detail page at tab 1, and
 * supplies the title and toolbar that go with each. Pushing and popping set
 * m_currentDetailViewController and m_selectedRepository, save the Git folder to the user
 * defaults, and then change the tab. The subtitle and toolbar identifier are answered from
 * m_selectedRepository, so it has to be right before selectTab() updates the title bar. The
 * toolbar's search field and menu act on the current detail page, and its compare button opens and
 * closes a popover for picking references.
 */
#include "TSLWelcomeRepositoriesNavigationController.h"

#include "PLUserDefaults.h"
#include "TSLFileURLMenuEntries.h"
#include "TSLGitRepository.h"
#include "TSLPopover.h"
#include "TSLSymbolImage.h"
#include "TSLToolbar.h"
#include "TSLWelcomeMainTabViewController.h"
#include "TSLWelcomeRepositoriesEntry.h"
#include "TSLWelcomeRepositoriesViewController.h"
#include "TSLWelcomeRepositoryDetailViewController.h"
#include "TSLWelcomeWindowController.h"
#include "TSLWindowToolbarItem.h"
#include "TSWindow.h"

#include <QApplication>
#include <QCborMap>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPropertyAnimation>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

TSLWelcomeRepositoriesNavigationItemWrapper::TSLWelcomeRepositoriesNavigationItemWrapper(QObject *parent)
    : QKViewController(parent)
{
}

void TSLWelcomeRepositoriesNavigationItemWrapper::loadView()
{
    auto *wrapper = new QWidget;
    auto *layout = new QVBoxLayout(wrapper);
    layout->setContentsMargins(0, 0, 0, 0);
    setView(wrapper);
}

// Swaps the shown page: the old view is taken out of the layout, its controller is detached, and
// then the new one is adopted. Passing the page already on show does nothing, and null leaves the
// wrapper empty.
void TSLWelcomeRepositoriesNavigationItemWrapper::setDisplayedViewController(QKViewController *controller)
{
    if (controller == m_displayedViewController)
        return;
    if (m_displayedViewController) {
        // Without a parent widget the page's view goes with the page.
        if (m_displayedViewController->isViewLoaded()) {
            QWidget *shown = m_displayedViewController->view();
            view()->layout()->removeWidget(shown);
            shown->hide();
            shown->setParent(nullptr);
        }
        m_displayedViewController->removeFromParentViewController();
        // Deletion is deferred because the call can come from the page's own
        // popDetailViewControllerRequested signal, and deleting the sender while it is still
        // emitting would crash.
        m_displayedViewController->deleteLater();
    }
    m_displayedViewController = controller;
    if (!controller)
        return;
    // The wrapper owns the page it shows.
    controller->setParent(this);
    addChildViewController(controller);
    view()->layout()->addWidget(controller->view());
}

TSLWelcomeRepositoriesNavigationController::TSLWelcomeRepositoriesNavigationController(QObject *parent)
    : QKViewController(parent)
{
}

TSLWelcomeRepositoriesNavigationController::~TSLWelcomeRepositoriesNavigationController()
{
    // A detached picker may outlive the detail page but not this controller. Its picker controller
    // is a child of the popover and is deleted with it.
    if (m_refsPickPopover)
        m_refsPickPopover->deleteLater();
}

TSLWelcomeRepositoryDetailViewController *
TSLWelcomeRepositoriesNavigationController::currentDetailViewController() const
{
    return m_currentDetailViewController;
}

QLineEdit *TSLWelcomeRepositoriesNavigationController::toolbarSearchField() const
{
    return m_toolbarSearchField;
}

TSLPopover *TSLWelcomeRepositoriesNavigationController::refsPickPopover() const
{
    return m_refsPickPopover;
}

TSLWelcomeRepositoryPickRefsController *TSLWelcomeRepositoriesNavigationController::refsPickController() const
{
    return m_refsPickController;
}

// Before the view is loaded the answer is 0, the list, so resetContent() has nothing to pop.
int TSLWelcomeRepositoriesNavigationController::selectedTabViewItemIndex() const
{
    return m_tabView ? m_tabView->currentIndex() : 0;
}

void TSLWelcomeRepositoriesNavigationController::loadView()
{
    m_tabView = new QStackedWidget;
    m_tabView->setObjectName(QStringLiteral("TSLWelcomeRepositoriesNavigationController"));
    m_repositoriesViewController = new TSLWelcomeRepositoriesViewController(this);
    m_repositoriesViewController->setNavigationController(this);
    addChildViewController(m_repositoriesViewController);
    m_itemWrapper = new TSLWelcomeRepositoriesNavigationItemWrapper(this);
    addChildViewController(m_itemWrapper);
    // The order of these two calls fixes the tab numbers used throughout: 0 for the list, 1 for
    // the detail page.
    m_tabView->addWidget(m_repositoriesViewController->view());
    m_tabView->addWidget(m_itemWrapper->view());
    setView(m_tabView);
    // Restoring comes last because it fills m_itemWrapper and selects a tab in m_tabView, so both
    // must exist.
    restoreStateFromUserDefaults();
}

void TSLWelcomeRepositoriesNavigationController::pushDetailViewController(
    TSLWelcomeRepositoryDetailViewController *detail)
{
    if (!detail)
        return;
    // Forces loadView() to run now, which creates the tabs and may restore a saved page. If this
    // came after the assignments below, the restored page would overwrite the new detail and
    // repository.
    view();
    m_currentDetailViewController = detail;
    m_selectedRepository = detail->repository();
    connect(detail, &TSLWelcomeRepositoryDetailViewController::popDetailViewControllerRequested, this,
            [this] { popDetailViewController(); });
    saveStateToUserDefaults();
    // The page goes into the wrapper before the tab changes, so that the slide already shows its
    // content.
    m_itemWrapper->setDisplayedViewController(detail);
    m_transitionOptions = TransitionSlideForward;
    selectTab(1, true);
    updateSearchField();
}

// Clears and saves the selection even when the view isn't loaded; the tabs and wrapper are touched
// after that check because they don't exist earlier. The detail page is released once the list is
// current, so no empty wrapper is on show in between.
void TSLWelcomeRepositoriesNavigationController::popDetailViewController(QObject *)
{
    // A detached picker is a window of its own and outlives the page.
    if (m_refsPickPopover && !m_refsPickPopover->isDetached())
        m_refsPickPopover->close();
    m_currentDetailViewController = nullptr;
    m_selectedRepository.reset();
    saveStateToUserDefaults();
    if (!isViewLoaded())
        return;
    m_transitionOptions = TransitionSlideBackward;
    selectTab(0, true);
    m_itemWrapper->setDisplayedViewController(nullptr);
    updateSearchField();
}

// Updates the title bar, makes the tab current, and then animates the new page's position. No
// animation runs if the tab stays the same or the stack isn't visible.
void TSLWelcomeRepositoriesNavigationController::selectTab(int index, bool animated)
{
    QWidget *incoming = m_tabView->widget(index);
    const int previous = m_tabView->currentIndex();
    incoming->setGeometry(m_tabView->contentsRect());
    updateTitlebar();
    m_tabView->setCurrentIndex(index);
    if (!animated || previous == index || !m_tabView->isVisible())
        return;
    // The new page slides in from the side it goes to.
    const int width = m_tabView->width();
    const QPoint end = incoming->pos();
    auto *slide = new QPropertyAnimation(incoming, "pos", incoming);
    slide->setDuration(TransitionMilliseconds);
    slide->setEasingCurve(QEasingCurve::OutCubic);
    // With a width of 800, going from tab 0 to 1 starts the page at x = 800 and going back starts
    // it at x = -800; both end at the page's normal position.
    slide->setStartValue(end + QPoint(index > previous ? width : -width, 0));
    slide->setEndValue(end);
    slide->start(QAbstractAnimation::DeleteWhenStopped);
}

// Does nothing until the view sits in a TSWindow whose controller is a TSLWelcomeWindowController.
// During loadView() the stack has no such window yet, so restoring a page passes through here
// without effect.
void TSLWelcomeRepositoriesNavigationController::updateTitlebar()
{
    auto *window = isViewLoaded() ? qobject_cast<TSWindow *>(view()->window()) : nullptr;
    auto *controller = window ? qobject_cast<TSLWelcomeWindowController *>(window->windowController()) : nullptr;
    // Only the page on show speaks for the title bar and the toolbar.
    if (controller && controller->tabViewController()
        && controller->tabViewController()->currentViewController() == this)
        controller->updateTitlebarForChildViewController(*this);
}

// Stores the path of the repository URL, not that of the working copy. With no selection an empty
// string is written, which restoreStateFromUserDefaults() takes as "stay on the list".
void TSLWelcomeRepositoriesNavigationController::saveStateToUserDefaults() const
{
    const QString gitFolder
        = m_selectedRepository ? QDir::cleanPath(m_selectedRepository->repositoryURL().toLocalFile()) : QString();
    PLUserDefaults::standardUserDefaults().setObject(gitFolder, RestorableStateKey);
}

// Reopens the saved repository, or leaves the list on show if nothing was saved, the folder is
// gone, or decoding gives no repository. Unlike pushDetailViewController() it neither saves the
// state again nor animates.
void TSLWelcomeRepositoriesNavigationController::restoreStateFromUserDefaults()
{
    const QString gitFolder = PLUserDefaults::standardUserDefaults().stringForKey(RestorableStateKey);
    if (gitFolder.isEmpty() || !QFileInfo(gitFolder).isDir())
        return;
    const std::shared_ptr<TSLGitRepository> repository
        = TSLGitRepository::decode(QCborMap{{QStringLiteral("gitURL"), QCborValue(QUrl::fromLocalFile(gitFolder))}});
    if (!repository)
        return;
    m_selectedRepository = repository;
    auto *detail
        = new TSLWelcomeRepositoryDetailViewController(TSLWelcomeRepositoriesEntry::entryForRepository(repository));
    connect(detail, &TSLWelcomeRepositoryDetailViewController::popDetailViewControllerRequested, this,
            [this] { popDetailViewController(); });
    m_itemWrapper->setDisplayedViewController(detail);
    m_currentDetailViewController = detail;
    m_transitionOptions = TransitionNone;
    selectTab(1, false);
    updateSearchField();
}

void TSLWelcomeRepositoriesNavigationController::resetContent()
{
    if (selectedTabViewItemIndex() == 1)
        popDetailViewController();
}

void TSLWelcomeRepositoriesNavigationController::revealInFinder(QObject *)
{
    if (!m_selectedRepository)
        return;
    // With no working copy the path is empty, isDir() is false, and nothing is revealed.
    const QString folder = QDir::cleanPath(m_selectedRepository->workingCopyURL().toLocalFile());
    if (QFileInfo(folder).isDir())
        revealInFileManager(folder);
}

void TSLWelcomeRepositoriesNavigationController::openInTerminal(QObject *)
{
    if (m_selectedRepository)
        openFolderInTerminal(QDir::cleanPath(m_selectedRepository->workingCopyURL().toLocalFile()));
}

// The list yields an empty string and not nullopt, so the optional holds a value in both states.
std::optional<QString> TSLWelcomeRepositoriesNavigationController::subtitle() const
{
    return m_selectedRepository ? m_selectedRepository->displayName() : QString();
}

std::optional<QString> TSLWelcomeRepositoriesNavigationController::toolbarIdentifier() const
{
    return m_selectedRepository ? RepositoryDetailToolbarIdentifier : RepositoriesToolbarIdentifier;
}

std::optional<QStringList>
TSLWelcomeRepositoriesNavigationController::itemIdentifiersForToolbarWithIdentifier(const QString &identifier) const
{
    // Any identifier other than the detail toolbar's gets the list's items.
    if (identifier == RepositoryDetailToolbarIdentifier)
        return QStringList{TSLToolbar::TSToolbarBackItemIdentifier,
                           FlexibleSpaceItemIdentifier,
                           TSLToolbar::TSToolbarRevealInFinderIdentifier,
                           TSLToolbar::TSToolbarOpenInTerminalIdentifier,
                           CompareItemIdentifier,
                           SearchItemIdentifier};
    return QStringList{TSLToolbar::TSToolbarLogoItemIdentifier, FlexibleSpaceItemIdentifier,
                       TSLToolbar::TSToolbarPasteAsFileItemIdentifier, TSLToolbar::TSToolbarAddFileItemIdentifier};
}

// Builds a new item on each call and points m_compareButton and m_toolbarSearchField at the newest
// widgets. Identifiers without a branch here, such as the back and logo items, give nullptr.
QAction *TSLWelcomeRepositoriesNavigationController::toolbarItemForChildItemIdentifier(TSLToolbar &,
                                                                                       const QString &identifier, bool)
{
    if (identifier == FlexibleSpaceItemIdentifier) {
        auto *item = new TSLWindowToolbarItem(identifier);
        auto *spacer = new QWidget;
        spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        item->setView(spacer);
        return item;
    }
    if (identifier == TSLToolbar::TSToolbarRevealInFinderIdentifier
        || identifier == TSLToolbar::TSToolbarOpenInTerminalIdentifier)
        return TSLToolbar::toolbarItemForIdentifier(identifier, this);
    if (identifier == CompareItemIdentifier) {
        auto *item = new TSLWindowToolbarItem(identifier);
        auto *button = new QToolButton;
        button->setObjectName(identifier);
        button->setCheckable(true);
        button->setAutoRaise(true);
        // Without focus on click, the button doesn't take the keyboard from the search field.
        button->setFocusPolicy(Qt::NoFocus);
        button->setIcon(TSLSymbolImage::pixmapForSymbol(QStringLiteral("Document/changeset.compare"), 16,
                                                        QApplication::palette().color(QPalette::ButtonText)));
        button->setIconSize(QSize(TSLToolbar::RegularIconSize, TSLToolbar::RegularIconSize));
        button->setToolTip(CustomComparisonTitle);
        // A checkable button flips its own state before clicked is emitted.
        // validateCompareButton() then sets it to match the popover: if no repository is selected,
        // no popover opens and the button goes back to unchecked.
        connect(button, &QToolButton::clicked, this, [this, button] {
            customComparison(button);
            validateCompareButton();
        });
        m_compareButton = button;
        item->setView(button);
        item->setLabel(CustomComparisonTitle);
        item->setToolTip(CustomComparisonTitle);
        item->setBordered(true);
        item->setAutovalidates(false);
        validateCompareButton();
        return item;
    }
    if (identifier == SearchItemIdentifier) {
        auto *item = new TSLWindowToolbarItem(identifier);
        auto *box = new QWidget;
        auto *layout = new QHBoxLayout(box);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        auto *menuButton = new QToolButton(box);
        menuButton->setIcon(TSLSymbolImage::iconForSymbol(QStringLiteral("magnifyingglass")));
        menuButton->setPopupMode(QToolButton::InstantPopup);
        menuButton->setAutoRaise(true);
        menuButton->setMenu(searchMenuTemplate());
        layout->addWidget(menuButton);
        auto *field = new QLineEdit(box);
        field->setObjectName(identifier);
        field->setPlaceholderText(SearchFieldPlaceholder);
        field->setClearButtonEnabled(true);
        field->setFixedWidth(SearchFieldWidth);
        field->setToolTip(QStringLiteral("Filter or Select Commits"));
        // textChanged fires on each edit and also when the clear button empties the field, so the
        // page follows the text without Return.
        connect(field, &QLineEdit::textChanged, this, &TSLWelcomeRepositoriesNavigationController::searchFieldAction);
        layout->addWidget(field);
        m_toolbarSearchField = field;
        item->setView(box);
        item->setLabel(QStringLiteral("Search"));
        item->setAutovalidates(false);
        // The placeholder set above is replaced at once by the one for the current search type.
        updateSearchField();
        return item;
    }
    return nullptr;
}

// The menu is built once and reused by later search items. Neither the tool button nor this
// controller owns it through a Qt parent, so the destroyed signal is what deletes it.
QMenu *TSLWelcomeRepositoriesNavigationController::searchMenuTemplate()
{
    if (m_searchMenu)
        return m_searchMenu;
    m_searchMenu = new QMenu(QStringLiteral("Search Menu"));
    connect(this, &QObject::destroyed, m_searchMenu, &QObject::deleteLater);
    const QColor tint = QApplication::palette().color(QPalette::Text);
    // The tags are the values passed to setSearchType(): 0 filters and 1 selects.
    // updateSearchField() relies on 0 meaning filter.
    const struct
    {
        const char *title;
        quint64 tag;
        const char *toolTip;
        const char *symbol;
    } rows[] = {{"Filter List", 0, "Removes items that don't match the search string", "line.3.horizontal.decrease"},
                {"Select in List", 1, "Selects all matching commits", "filemenu.and.selection"}};
    for (const auto &row : rows) {
        QAction *item = m_searchMenu->addAction(
            TSLSymbolImage::pixmapForSymbol(QString::fromLatin1(row.symbol), 14, tint), QString::fromUtf8(row.title));
        item->setData(row.tag);
        item->setToolTip(QString::fromUtf8(row.toolTip));
        item->setCheckable(true);
        // The tag is captured by value because the rows array is gone by the time an item is
        // chosen.
        connect(item, &QAction::triggered, this, [this, tag = row.tag] { searchMenuSetType(tag); });
    }
    m_searchMenu->addSeparator();
    // A checkable action flips when chosen, so picking the checked row would leave it unchecked.
    // The marks are therefore set from the page's search type each time the menu opens, and
    // without a detail page both rows are disabled.
    connect(m_searchMenu, &QMenu::aboutToShow, this, [this] {
        for (QAction *item : m_searchMenu->actions()) {
            if (item->isSeparator())
                continue;
            item->setEnabled(m_currentDetailViewController != nullptr);
            item->setChecked(m_currentDetailViewController
                             && item->data().toULongLong() == m_currentDetailViewController->searchType());
        }
    });
    return m_searchMenu;
}

// The page's search string is emptied while the old type still applies, then the type changes, and
// searchFieldAction() sends the field's text again. The field itself keeps its text, so the same
// search runs under the new type.
void TSLWelcomeRepositoriesNavigationController::searchMenuSetType(quint64 type)
{
    if (!m_currentDetailViewController)
        return;
    m_currentDetailViewController->setSearchString(QString());
    m_currentDetailViewController->setSearchType(type);
    updateSearchField();
    searchFieldAction();
}

void TSLWelcomeRepositoriesNavigationController::searchFieldAction()
{
    if (m_currentDetailViewController && m_toolbarSearchField)
        m_currentDetailViewController->setSearchString(m_toolbarSearchField->text());
}

// Without a detail page the filter wording is used. The call is harmless before the toolbar has
// built its field.
void TSLWelcomeRepositoriesNavigationController::updateSearchField()
{
    if (!m_toolbarSearchField)
        return;
    const bool filters = !m_currentDetailViewController || m_currentDetailViewController->searchType() == 0;
    m_toolbarSearchField->setPlaceholderText(filters ? FilterCommitsPlaceholder : SelectCommitsPlaceholder);
}

void TSLWelcomeRepositoriesNavigationController::validateCompareButton()
{
    if (m_compareButton)
        m_compareButton->setChecked(m_refsPickPopover && m_refsPickPopover->isShown());
}

// Works as a toggle: if a picker is open, detached or not, it is closed and no second one is
// opened. Otherwise a new picker needs a selected repository and a button as sender, since the
// popover is anchored to that button.
void TSLWelcomeRepositoriesNavigationController::customComparison(QObject *sender)
{
    if (m_refsPickPopover) {
        m_refsPickPopover->close();
        m_refsPickPopover = nullptr;
        validateCompareButton();
        return;
    }
    auto *button = qobject_cast<QAbstractButton *>(sender);
    if (!button || !m_selectedRepository)
        return;
    auto *picker = new TSLWelcomeRepositoryPickRefsController(m_selectedRepository);
    picker->setDelegate(this);
    auto *popover = new TSLPopover(picker->view(), button, TSLPopover::SemiTransient);
    // The picker lives exactly as long as its popover or window.
    picker->setParent(popover);
    m_refsPickPopover = popover;
    m_refsPickController = picker;
    connect(popover, &TSLPopover::didDetach, picker, &TSLWelcomeRepositoryPickRefsController::didDetach);
    connect(popover, &TSLPopover::closed, this, [this, popover] {
        // The comparison keeps a late closed signal from an earlier popover from clearing the
        // pointer to a newer one.
        if (m_refsPickPopover == popover)
            m_refsPickPopover = nullptr;
        validateCompareButton();
    });
    popover->showRelativeToRect(button->rect(), button, TSLPopover::MaxYEdge);
    validateCompareButton();
}

// A request from a picker other than the current one, or one that comes after the popover has
// closed, is ignored.
void TSLWelcomeRepositoriesNavigationController::detachController(TSLWelcomeRepositoryPickRefsController *picker)
{
    if (m_refsPickPopover && m_refsPickController == picker)
        m_refsPickPopover->detach(CustomComparisonTitle);
}
