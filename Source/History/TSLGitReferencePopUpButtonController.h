#pragma once

#include "TSLGitReference.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <memory>
#include <optional>

class QAction;
class QMenu;
class TSLGitReferenceFilterPopup;
class TSLGitRepository;
class TSLPopUpButton;

// Told about picks and about menus rebuilt for changed references.
class TSLGitReferencePopUpButtonControllerDelegate
{
public:
    virtual ~TSLGitReferencePopUpButtonControllerDelegate() = default;
    virtual void refPopUpButtonDidPickReference(TSLPopUpButton &button, const TSLGitReference &reference) = 0;
    virtual void refPopUpButtonMenuDidChange(TSLPopUpButton &) { }
};

// Turns a pop-up button into a picker of one reference of a repository: the
// button shows a copy of the nested reference menu with the selection
// marked, rebuilt when the repository's references change. The first key
// typed while the menu is open switches to the filter: a search row over a
// flat list of the references whose names contain the text (any case) or
// match it as a regular expression, each with its matched part set off.
// Return or a click picks the highlighted reference; Escape or a click
// outside picks nothing. Neither the button nor the delegate is owned. Main
// thread only.
class TSLGitReferencePopUpButtonController : public QObject
{
    Q_OBJECT

public:
    static constexpr int SearchRowTag = 555;
    static constexpr int NoMatchRowTag = 556;
    static inline const QString SearchRowTitle = QStringLiteral("Filter References:");
    static inline const QString NoItemsFoundTitle = QStringLiteral("No items found");
    static inline const QString NoMatchTitle = QStringLiteral("No items matching");
    static inline const QString NoExpressionMatchTitle = QStringLiteral("No items matching expression");
    static inline const QString EmptyFilterTitle = QStringLiteral("Enter a filter or hit");
    static inline const QString EmptyFilterKey = QStringLiteral("esc");

    // Where a title matched the filter (UTF-16 units of the title).
    struct FilterMatch
    {
        qsizetype index = 0;
        qsizetype start = 0;
        qsizetype length = 0;
        bool operator==(const FilterMatch &) const = default;
    };
    // The titles that match, in order. Without the expression switch the text
    // must occur in the title, ignoring case; with it, the text is an
    // expression (ignoring case, anchors at line ends) run with a step
    // budget, so a pattern that backtracks without end matches nothing, as
    // does one that does not compile. An empty match counts as none.
    static QList<FilterMatch> filterTitles(const QStringList &titles, const QString &filter, bool useRegex);
    // The leading and trailing parts of the row shown when nothing matches.
    static std::pair<QString, QString> noMatchTexts(const QString &filter, bool useRegex);

    TSLGitReferencePopUpButtonController(TSLPopUpButton *button, const std::shared_ptr<TSLGitRepository> &repository,
                                         bool includeHEAD, QObject *parent = nullptr);
    ~TSLGitReferencePopUpButtonController() override;

    bool includeHEAD() const { return m_includeHEAD; }
    bool useRegex() const { return m_useRegex; }
    void setUseRegex(bool useRegex);
    const std::optional<TSLGitReference> &selectedReference() const { return m_selectedReference; }
    void setSelectedReference(const std::optional<TSLGitReference> &reference);
    TSLPopUpButton *button() const;
    const std::shared_ptr<TSLGitRepository> &repository() const { return m_repository; }
    TSLGitReferencePopUpButtonControllerDelegate *delegate() const { return m_delegate; }
    void setDelegate(TSLGitReferencePopUpButtonControllerDelegate *delegate) { m_delegate = delegate; }
    QMenu *refsMenu() const { return m_refsMenu.get(); }
    const QList<QAction *> &flatRefsMenuArray() const { return m_flatRefsMenuArray; }
    bool hasEntries() const;
    // The filter's search row and list while filtering, else null.
    TSLGitReferenceFilterPopup *filterPopup() const;

    // A choice in the nested menu.
    void refPopupAction(QAction *item);
    void menuWillHighlightItem(QAction *item);
    // Leaves the menu for the filter, with the first typed text.
    void startFilterWithText(const QString &text);
    // Where the filter of the size opens, given where it would open (global).
    QPoint filterPopupPlacement(QPoint preferred, const QSize &size) const;
    // The filter's list for the text.
    void updateFilter();
    // The filter closed: picks the item when one was chosen, else keeps the selection.
    void filterDidClose(QAction *chosenItem);
    void repositoryReferencesDidChange();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void updateMenus();
    void installMenuCopyInButton();
    void makeInitialSelection();
    static QAction *firstSelectableItemInMenu(const QMenu &menu);
    void pick(const TSLGitReference &reference);

    QPointer<TSLPopUpButton> m_button;
    std::shared_ptr<TSLGitRepository> m_repository;
    bool m_includeHEAD = false;
    bool m_useRegex = false;
    std::optional<TSLGitReference> m_selectedReference;
    std::unique_ptr<QMenu> m_refsMenu;
    std::unique_ptr<QMenu> m_buttonMenu;
    std::unique_ptr<QObject> m_flatItemsOwner;
    QList<QAction *> m_flatRefsMenuArray;
    QPointer<QAction> m_lastHighlightedItem;
    QPointer<TSLGitReferenceFilterPopup> m_filterPopup;
    TSLGitReferencePopUpButtonControllerDelegate *m_delegate = nullptr;
};
