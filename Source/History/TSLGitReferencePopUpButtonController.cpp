/*
 * Offers a repository's references through a button in two forms built by updateMenus: a nested
 * menu and a flat list of items. The button never gets the nested menu itself but a copy whose
 * items trigger the originals, so a click there ends in refPopupAction. Typing in the open copy
 * hides it and starts the filter, which searches the flat list and comes back through
 * filterDidClose. Both paths store the choice in m_selectedReference, from which the marks in the
 * button are set. updateMenus must run before installMenuCopyInButton, because the copy is made
 * from m_refsMenu.
 */
#include "TSLGitReferencePopUpButtonController.h"

#include "TSLGitNotifications.h"
#include "TSLGitReferenceFilterPopup.h"
#include "TSLGitReferenceMenus.h"
#include "TSLGitRepository.h"
#include "TSLPopUpButton.h"
#include "TSLRevisionTokenViewFactory.h"
#include "TSRegularExpression.h"

#include <QAction>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QScreen>
#include <QToolButton>

#include <algorithm>

namespace {

// A copy of a menu tree whose items trigger the originals, so that one set of
// reference items serves every copy the button shows.
void copyReferenceMenuItems(const QMenu &source, QMenu &copy)
{
    for (QAction *item : source.actions()) {
        if (item->isSeparator()) {
            // A section is a separator that has a text, so the text alone tells a titled section
            // from a plain line.
            QAction *separator = item->text().isEmpty() ? copy.addSeparator() : copy.addSection(item->text());
            Q_UNUSED(separator);
            continue;
        }
        if (item->menu()) {
            // The submenu is a child of the copy, so deleting the top copy takes the whole copied
            // tree with it.
            auto *submenu = new QMenu(item->text(), &copy);
            submenu->setFont(copy.font());
            copyReferenceMenuItems(*item->menu(), *submenu);
            QAction *folder = copy.addMenu(submenu);
            folder->setIcon(item->icon());
            continue;
        }
        auto *copied = new QAction(item->icon(), item->text(), &copy);
        copied->setData(item->data());
        TSLGitReferenceMenus::setTag(copied, TSLGitReferenceMenus::tag(item));
        // The original is the receiver, so Qt drops this connection when updateMenus deletes it; a
        // copy still on screen at that moment has items that do nothing rather than reach a
        // deleted action.
        QObject::connect(copied, &QAction::triggered, item, &QAction::trigger);
        copy.addAction(copied);
    }
}

} // namespace

// Searching "main" in the titles "main" and "Feature/Main" gives {0, 0, 4} and {1, 8, 4}; the
// index refers to the list passed in, so the caller can map a match back to its item.
QList<TSLGitReferencePopUpButtonController::FilterMatch>
TSLGitReferencePopUpButtonController::filterTitles(const QStringList &titles, const QString &filter, bool useRegex)
{
    QList<FilterMatch> matches;
    std::optional<TSRegularExpression> expression;
    if (useRegex) {
        // Ignoring case instead of lower-casing the pattern, which would turn \D into \d.
        expression = TSRegularExpression::make(
            filter, TSRegularExpression::CaseInsensitive | TSRegularExpression::AnchorsMatchLines, nullptr);
        if (!expression)
            return matches;
    }
    for (qsizetype index = 0; index < titles.size(); ++index) {
        const QString &title = titles.at(index);
        // A start of -1 means no match and stays so when the expression finds nothing or its run
        // fails.
        FilterMatch match{index, -1, 0};
        if (expression) {
            const std::optional<QList<TSRegularExpression::MatchReplacement>> found
                = expression->matchesWithReplacements(title, QString(), nullptr);
            if (found && !found->isEmpty()) {
                match.start = found->first().start;
                match.length = found->first().length;
            }
        } else if (!filter.isEmpty()) {
            match.start = title.indexOf(filter, 0, Qt::CaseInsensitive);
            match.length = filter.size();
        }
        // The length check drops matches of no characters: "x*" can match emptily in "main", and
        // there would be no part to set off in the row.
        if (match.start >= 0 && match.length > 0)
            matches.append(match);
    }
    return matches;
}

// An empty filter gets the hint even with the expression switch on. Otherwise the typed text is
// lower-cased for display only: "Fix" searches as typed but is shown as "fix".
std::pair<QString, QString> TSLGitReferencePopUpButtonController::noMatchTexts(const QString &filter, bool useRegex)
{
    if (filter.isEmpty())
        return {EmptyFilterTitle, EmptyFilterKey};
    return {useRegex ? NoExpressionMatchTitle : NoMatchTitle, filter.toLower()};
}

// Without a parent the controller becomes a child of the button and is deleted with it.
TSLGitReferencePopUpButtonController::TSLGitReferencePopUpButtonController(
    TSLPopUpButton *button, const std::shared_ptr<TSLGitRepository> &repository, bool includeHEAD, QObject *parent)
    : QObject(parent ? parent : button)
    , m_button(button)
    , m_repository(repository)
    , m_includeHEAD(includeHEAD)
{
    connect(&TSLGitNotifications::defaultCenter(), &TSLGitNotifications::TSLGitRepositoryReferencesDidChange, this,
            [this](const std::shared_ptr<TSLGitRepository> &changed) {
                // Repositories are compared by equality and not by pointer, so a change announced
                // by another object for the same repository also counts.
                if (changed && m_repository && changed->isEqualToRepository(*m_repository))
                    repositoryReferencesDidChange();
            });
    // The order matters: the copy needs the built menu, and the initial selection looks for its
    // item in that menu and then marks it in the copy the button already has.
    updateMenus();
    installMenuCopyInButton();
    makeInitialSelection();
}

TSLGitReferencePopUpButtonController::~TSLGitReferencePopUpButtonController()
{
    if (m_filterPopup)
        m_filterPopup->close();
    // The button holds its menu by a guarded pointer, so deleting the menu is enough; calling into the
    // button here would reach a half-destroyed widget when the controller goes as the button's child.
}

TSLPopUpButton *TSLGitReferencePopUpButtonController::button() const
{
    return m_button;
}

TSLGitReferenceFilterPopup *TSLGitReferencePopUpButtonController::filterPopup() const
{
    return m_filterPopup;
}

bool TSLGitReferencePopUpButtonController::hasEntries() const
{
    return m_refsMenu && !m_refsMenu->actions().isEmpty();
}

// With no filter open the switch is only remembered, and startFilterWithText sets the next popup's
// button from it.
void TSLGitReferencePopUpButtonController::setUseRegex(bool useRegex)
{
    if (m_useRegex == useRegex)
        return;
    m_useRegex = useRegex;
    updateFilter();
}

void TSLGitReferencePopUpButtonController::updateMenus()
{
    m_refsMenu.reset();
    // The list holds bare pointers to items owned by m_flatItemsOwner, so it is emptied before the
    // new owner replaces the old one and deletes them.
    m_flatRefsMenuArray.clear();
    m_flatItemsOwner = std::make_unique<QObject>();
    if (!m_repository) {
        // An empty menu instead of null, because installMenuCopyInButton and makeInitialSelection
        // dereference m_refsMenu unchecked.
        m_refsMenu = std::make_unique<QMenu>(TSLGitReferenceMenus::MenuTitle);
        return;
    }
    const auto handler = [this](QAction *item) { refPopupAction(item); };
    m_refsMenu.reset(
        TSLGitReferenceMenus::referenceMenuWithAction(*m_repository, handler, m_includeHEAD, true, true, true));
    // Flat items act only through the filter's choice.
    m_flatRefsMenuArray = TSLGitReferenceMenus::flatReferenceMenuItemsWithAction(*m_repository, {}, m_includeHEAD, true,
                                                                                 true, true, m_flatItemsOwner.get());
}

void TSLGitReferencePopUpButtonController::installMenuCopyInButton()
{
    if (!m_button)
        return;
    auto copy = std::make_unique<QMenu>(m_refsMenu->title());
    copyReferenceMenuItems(*m_refsMenu, *copy);
    copy->installEventFilter(this);
    connect(copy.get(), &QMenu::hovered, this, &TSLGitReferencePopUpButtonController::menuWillHighlightItem);
    connect(copy.get(), &QMenu::aboutToHide, this, [this] {
        if (!m_filterPopup)
            m_lastHighlightedItem = nullptr;
    });
    // The button is given the new menu before the old one is hidden and released, so it does not
    // go back to a menu that is on its way out.
    m_button->setPopUpMenu(copy.get());
    // The menu being replaced may still be open (references changed meanwhile): it goes once it has closed.
    if (QMenu *previous = m_buttonMenu.release()) {
        previous->hide();
        previous->deleteLater();
    }
    m_buttonMenu = std::move(copy);
    // Copying carries over no check marks or bold titles, so a fresh copy has to be marked again
    // from m_selectedReference.
    if (m_repository)
        TSLGitReferenceMenus::selectReferenceInPopUpButton(*m_repository, m_selectedReference, *m_button);
}

// An item directly in the menu wins over any submenu, even one listed before it: with a folder
// "feature" followed by "main", the result is "main". Only when the level has no such item is its
// first submenu searched, in the same way; later submenus are not tried.
QAction *TSLGitReferencePopUpButtonController::firstSelectableItemInMenu(const QMenu &menu)
{
    QMenu *firstSubmenu = nullptr;
    for (QAction *item : menu.actions()) {
        if (item->menu()) {
            if (!firstSubmenu)
                firstSubmenu = item->menu();
            continue;
        }
        if (!item->isSeparator() && !item->data().toString().isEmpty())
            return item;
    }
    return firstSubmenu ? firstSelectableItemInMenu(*firstSubmenu) : nullptr;
}

void TSLGitReferencePopUpButtonController::makeInitialSelection()
{
    // The delegate can only be set afterwards, so this first pick reaches none.
    if (QAction *item = firstSelectableItemInMenu(*m_refsMenu))
        refPopupAction(item);
}

// Items that stand for no reference are ignored. The button is marked before the delegate is told,
// so the delegate sees the new selection; picking the current reference again is reported too.
void TSLGitReferencePopUpButtonController::refPopupAction(QAction *item)
{
    const std::optional<TSLGitReference> reference = TSLGitReferenceMenus::referenceOfItem(m_repository, item);
    if (!reference)
        return;
    m_selectedReference = reference;
    if (m_button && m_repository)
        TSLGitReferenceMenus::selectReferenceInPopUpButton(*m_repository, m_selectedReference, *m_button);
    if (m_delegate && m_button)
        m_delegate->refPopUpButtonDidPickReference(*m_button, *reference);
}

void TSLGitReferencePopUpButtonController::pick(const TSLGitReference &reference)
{
    // Set before the install, which marks the new copy from this member.
    m_selectedReference = reference;
    installMenuCopyInButton();
    if (m_delegate && m_button)
        m_delegate->refPopUpButtonDidPickReference(*m_button, reference);
}

// Selects from code: unlike a pick, this does not tell the delegate. An empty reference is
// ignored, so the selection cannot be cleared here.
void TSLGitReferencePopUpButtonController::setSelectedReference(const std::optional<TSLGitReference> &reference)
{
    if (!reference || (m_selectedReference && m_selectedReference->isEqualToReference(&*reference)))
        return;
    m_selectedReference = reference;
    if (m_button && m_repository)
        TSLGitReferenceMenus::selectReferenceInPopUpButton(*m_repository, m_selectedReference, *m_button);
}

void TSLGitReferencePopUpButtonController::menuWillHighlightItem(QAction *item)
{
    if (item)
        m_lastHighlightedItem = item;
}

bool TSLGitReferencePopUpButtonController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_buttonMenu.get() && event->type() == QEvent::KeyPress) {
        const auto *keyEvent = static_cast<QKeyEvent *>(event);
        const QString text = keyEvent->text();
        // Arrows, Return and Escape have no printable text and still work the menu, and Control or
        // Alt combinations are left alone. The accepted key is consumed, so the menu does not also
        // act on it.
        if (!text.isEmpty() && text.at(0).isPrint()
            && !(keyEvent->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            startFilterWithText(text.left(1));
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

// Where the button's menu opens, as a menu does: above the button when the
// screen ends first below it, and never past the screen's edges.
QPoint TSLGitReferencePopUpButtonController::filterPopupPlacement(QPoint preferred, const QSize &size) const
{
    const QScreen *screen = m_button ? m_button->screen() : QGuiApplication::screenAt(preferred);
    if (!screen)
        return preferred;
    const QRect available = screen->availableGeometry();
    // QRect::bottom() is the last row inside the rectangle, hence the + 1. With rows 0 to 1079, a
    // popup 300 high wanted at 900 would end at 1200, past 1080; if the button's top is at 870, it
    // opens at 570 instead.
    if (preferred.y() + size.height() > available.bottom() + 1 && m_button)
        preferred.setY(m_button->mapToGlobal(QPoint(0, 0)).y() - size.height());
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // requires; a popup wider than the screen then starts at the left edge. On a screen 1920 wide
    // starting at 0, a popup 400 wide wanted at 1700 moves to 1520.
    preferred.setX(
        std::clamp(preferred.x(), available.left(), std::max(available.left(), available.right() + 1 - size.width())));
    preferred.setY(
        std::clamp(preferred.y(), available.top(), std::max(available.top(), available.bottom() + 1 - size.height())));
    return preferred;
}

void TSLGitReferencePopUpButtonController::startFilterWithText(const QString &text)
{
    if (m_filterPopup)
        return;
    QPoint position = m_button ? m_button->mapToGlobal(QPoint(0, m_button->height())) : QPoint();
    if (m_buttonMenu && m_buttonMenu->isVisible()) {
        // The filter takes the place of the open menu, whose position is read before it is hidden.
        position = m_buttonMenu->pos();
        m_buttonMenu->hide();
    }
    auto *popup = new TSLGitReferenceFilterPopup(m_button ? m_button->window() : nullptr);
    popup->searchRow()->setProperty("tsTag", SearchRowTag);
    // Set before toggled is connected, so restoring the switch does not call setUseRegex.
    popup->regexButton()->setChecked(m_useRegex);
    m_filterPopup = popup;
    connect(popup->regexButton(), &QToolButton::toggled, this, &TSLGitReferencePopUpButtonController::setUseRegex);
    connect(popup->searchField(), &QLineEdit::textChanged, this, &TSLGitReferencePopUpButtonController::updateFilter);
    connect(popup, &TSLGitReferenceFilterPopup::highlighted, this,
            &TSLGitReferencePopUpButtonController::menuWillHighlightItem);
    connect(popup, &TSLGitReferenceFilterPopup::finished, this, &TSLGitReferencePopUpButtonController::filterDidClose);
    popup->searchField()->setText(text);
    // Setting an empty text emits no textChanged, so the rows are filled explicitly. This comes
    // before adjustSize, because the placement needs the size with the rows in it.
    updateFilter();
    popup->adjustSize();
    popup->move(filterPopupPlacement(position, popup->size()));
    popup->show();
    popup->searchField()->setFocus();
}

void TSLGitReferencePopUpButtonController::updateFilter()
{
    if (!m_filterPopup)
        return;
    const QString filter = m_filterPopup->searchField()->text();
    QStringList titles;
    for (const QAction *item : std::as_const(m_flatRefsMenuArray))
        titles.append(item->text());
    QList<TSLGitReferenceFilterPopup::Row> rows;
    // Titles are collected in the order of m_flatRefsMenuArray, so a match's index finds its item
    // there.
    for (const FilterMatch &match : filterTitles(titles, filter, m_useRegex))
        rows.append({m_flatRefsMenuArray.at(match.index), match.start, match.length});
    if (rows.isEmpty()) {
        const auto [leading, trailing] = noMatchTexts(filter, m_useRegex);
        m_filterPopup->showNoMatchRow(NoMatchRowTag, leading, trailing);
    } else {
        m_filterPopup->setRows(rows);
    }
}

void TSLGitReferencePopUpButtonController::filterDidClose(QAction *chosenItem)
{
    m_lastHighlightedItem = nullptr;
    // Cleared first, so that the next key typed in the menu can start a new filter;
    // startFilterWithText returns at once while this is set.
    m_filterPopup = nullptr;
    const std::optional<TSLGitReference> reference = TSLGitReferenceMenus::referenceOfItem(m_repository, chosenItem);
    if (reference) {
        pick(*reference);
        return;
    }
    // Escape or a click outside: the selection stays as it was.
    installMenuCopyInButton();
}

// The selected reference is kept and marked in the new copy. The delegate hears that the menu
// changed, not that a reference was picked.
void TSLGitReferencePopUpButtonController::repositoryReferencesDidChange()
{
    updateMenus();
    installMenuCopyInButton();
    if (m_delegate && m_button)
        m_delegate->refPopUpButtonMenuDidChange(*m_button);
}
