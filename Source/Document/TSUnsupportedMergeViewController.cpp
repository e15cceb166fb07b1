/*
 * Lets the user settle a merge by picking a whole side. Buttons and menu actions both end in
 * chooseSide(), which changes only the merge document; the document's signal then leads to
 * sideDidChange(), which updates the buttons and announces the conflict count. The view and the
 * document may come in either order, since loadView() and setDocumentViewController() both finish
 * with sideDidChange().
 */
#include "TSUnsupportedMergeViewController.h"

#include "TSDocumentViewController.h"
#include "TSLResponderChain.h"
#include "TSMainMenuIdentifiers.h"
#include "TSMenuItemRow.h"
#include "TSMergeDocument.h"

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

TSUnsupportedMergeViewController *TSUnsupportedMergeViewController::newViewController()
{
    auto *controller = new TSUnsupportedMergeViewController();
    controller->setPlaceholderViewControllerMode(UnsupportedItem);
    return controller;
}

TSUnsupportedMergeViewController::~TSUnsupportedMergeViewController()
{
    // Cut before the members go, so that no late signal from the document reaches sideDidChange()
    // on a half-destroyed object.
    disconnect(m_sideConnection);
}

TSMergeDocument *TSUnsupportedMergeViewController::mergeDocument() const
{
    const TSDocumentViewController *owner = documentViewController();
    // Null without an owner, and also when the owner's document is not a merge.
    return owner ? qobject_cast<TSMergeDocument *>(owner->document()) : nullptr;
}

TSDocument *TSUnsupportedMergeViewController::document() const
{
    return mergeDocument();
}

void TSUnsupportedMergeViewController::setDocumentViewController(TSDocumentViewController *documentViewController)
{
    // The base goes first because mergeDocument() below finds the document through
    // documentViewController().
    TSPlaceholderViewController::setDocumentViewController(documentViewController);
    // Without this the former document would keep calling sideDidChange(), and setting the same
    // one twice would connect it twice.
    disconnect(m_sideConnection);
    if (TSMergeDocument *merge = mergeDocument())
        m_sideConnection = connect(merge, &TSMergeDocument::conflictResolutionSelectionChanged, this,
                                   &TSUnsupportedMergeViewController::sideDidChange);
    sideDidChange();
}

quint64 TSUnsupportedMergeViewController::unresolvedConflictCount() const
{
    const TSMergeDocument *merge = mergeDocument();
    // A missing merge document counts as one unresolved conflict, just as an unmade choice does.
    return merge && merge->conflictResolutionSelection() != TSMergeDocument::NoSide ? 0 : 1;
}

void TSUnsupportedMergeViewController::loadView()
{
    TSPlaceholderViewController::loadView();
    // The base's view is fetched before setView() replaces it with root. Its stretch of 1 in the
    // column gives it the height that the button strip leaves.
    QWidget *placeholder = view();
    auto *root = new QWidget;
    auto *column = new QVBoxLayout(root);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(placeholder, 1);
    auto *strip = new QHBoxLayout;
    strip->setContentsMargins(8, 4, 8, 4);
    strip->addStretch();
    m_sideButtons = new QButtonGroup(root);
    for (const auto &[side, title] :
         {std::pair{TSMergeDocument::SideA, ChooseATitle}, std::pair{TSMergeDocument::SideB, ChooseBTitle}}) {
        auto *button = new QToolButton(root);
        button->setText(tr(title));
        button->setCheckable(true);
        // The side's value serves as the button's id, so a click passes it straight to
        // chooseSide() and sideDidChange() can compare it with the selection.
        m_sideButtons->addButton(button, side);
        strip->addWidget(button);
    }
    strip->addStretch();
    column->addLayout(strip);
    // idClicked comes from clicks and not from setChecked(), so the updates in sideDidChange() do
    // not choose a side again.
    connect(m_sideButtons, &QButtonGroup::idClicked, this, [this](int side) { chooseSide(side); });
    setView(root);
    sideDidChange();
}

QList<QAction *> TSUnsupportedMergeViewController::itemsForMenuWithIdentifier(const QString &identifier)
{
    if (identifier != TSMainMenuMergeMenuIdentifier)
        return {};
    using enum TSKeyModifier;
    // The keys of an image merge's choice.
    return {TSNewMenuItem(
                {ChooseATitle, "a.square", 0, "chooseAMenuItemAction", TSKeyEquivalent(Qt::Key_Right, {Command})}),
            TSNewMenuItem(
                {ChooseBTitle, "b.square", 0, "chooseBMenuItemAction", TSKeyEquivalent(Qt::Key_Left, {Command})})};
}

void TSUnsupportedMergeViewController::chooseAMenuItemAction(QObject *)
{
    chooseSide(TSMergeDocument::SideA);
}

void TSUnsupportedMergeViewController::chooseBMenuItemAction(QObject *)
{
    chooseSide(TSMergeDocument::SideB);
}

bool TSUnsupportedMergeViewController::validateUserInterfaceItem(QAction *item) const
{
    // Any action other than the two choices is reported as disabled.
    const QByteArray action = item->property(TSLActionPropertyName).toByteArray();
    return mergeDocument() && (action == "chooseAMenuItemAction" || action == "chooseBMenuItemAction");
}

void TSUnsupportedMergeViewController::chooseSide(qint32 side)
{
    if (TSMergeDocument *merge = mergeDocument())
        merge->setConflictResolutionSelection(side);
}

void TSUnsupportedMergeViewController::sideDidChange()
{
    // The buttons exist only after loadView(); before that just the count is announced.
    if (m_sideButtons) {
        const TSMergeDocument *merge = mergeDocument();
        const qint32 side = merge ? merge->conflictResolutionSelection() : TSMergeDocument::NoSide;
        // No button is checked while no side is chosen.
        m_sideButtons->setExclusive(false);
        // An exclusive group refuses to uncheck its checked button, hence the pause in exclusivity
        // around this loop.
        for (QAbstractButton *button : m_sideButtons->buttons())
            button->setChecked(m_sideButtons->id(button) == side);
        m_sideButtons->setExclusive(true);
    }
    // Emitted on every call, even when the count stays the same, as when the choice moves from A
    // to B.
    emit unresolvedConflictCountChanged();
}
