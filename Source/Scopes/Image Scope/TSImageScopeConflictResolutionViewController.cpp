/*
 * Keeps a row of three choice segments and the Complete button in step with the merge document's
 * choice. A click goes to the document through resolveConflictSegmentedControlAction, and a change
 * in the document comes back through conflictResolutionSelectionDidChange; both end in setState,
 * which decides which controls are enabled. Completing moves the state from Chosen to Saving and
 * then, by the commit's answer, to Resolved or back to a state that can be edited. The document is
 * looked up through the parent scope, so the parent must be set before the view loads.
 */
#include "TSImageScopeConflictResolutionViewController.h"

#include "TSLMergeModel.h"
#include "TSLResponderChain.h"
#include "TSMergeDocument.h"
#include "TSScopeViewControlling.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPushButton>
#include <QToolButton>

TSImageScopeConflictResolutionViewController::TSImageScopeConflictResolutionViewController(QObject *parent)
    : TSViewController(parent)
{
}

TSImageScopeConflictResolutionViewController::~TSImageScopeConflictResolutionViewController()
{
    // Ends the notifications while the members still exist; QObject's own destructor would do so
    // only after they are gone. Without a merge document the handle is empty and nothing happens.
    disconnect(m_documentConnection);
}

TSImageScopeConflictResolutionViewController *TSImageScopeConflictResolutionViewController::newViewController()
{
    return new TSImageScopeConflictResolutionViewController;
}

void TSImageScopeConflictResolutionViewController::loadView()
{
    auto *strip = new QWidget;
    auto *row = new QHBoxLayout(strip);
    row->setContentsMargins(8, 2, 8, 2);
    row->setSpacing(0);
    m_choiceSegmentedControl = new QButtonGroup(strip);
    m_choiceSegmentedControl->setExclusive(true);
    const std::pair<int, const char *> segments[]
        = {{ImageATag, ChooseATitle}, {NoChoiceTag, NoChoiceTitle}, {ImageBTag, ChooseBTitle}};
    row->addStretch();
    for (const auto &[tag, title] : segments) {
        auto *segment = new QToolButton(strip);
        segment->setText(tr(title));
        segment->setCheckable(true);
        segment->setAutoRaise(false);
        m_choiceSegmentedControl->addButton(segment, tag);
        row->addWidget(segment);
    }
    row->addSpacing(12);
    m_completeButton = new QPushButton(tr(CompleteTitle), strip);
    row->addWidget(m_completeButton);
    row->addStretch();
    // idClicked comes from clicks only, not from setChecked, so a selection set by the document is
    // not sent back to it.
    connect(m_choiceSegmentedControl, &QButtonGroup::idClicked, this,
            [this] { resolveConflictSegmentedControlAction(m_choiceSegmentedControl); });
    connect(m_completeButton, &QPushButton::clicked, this,
            [this] { completeConflictResolutionAction(m_completeButton); });
    setView(strip);
}

void TSImageScopeConflictResolutionViewController::viewDidLoad()
{
    TSViewController::viewDidLoad();
    view()->setFixedHeight(PreferredHeight);
    // m_state already starts as Undecided, so with the button made this returns early; the
    // explicit validation below is what first disables Complete.
    setState(Undecided);
    setSelectedConflictResolutionTag(NoChoiceTag);
    validateSegmentedControlsAndUpdateUI();
    m_observedDocument = document();
    if (!m_observedDocument)
        return;
    m_documentConnection = connect(m_observedDocument, &TSMergeDocument::conflictResolutionSelectionChanged, this,
                                   &TSImageScopeConflictResolutionViewController::conflictResolutionSelectionDidChange);
    // The signal tells of later changes only, so the choice made before the view loaded is read
    // once here.
    conflictResolutionSelectionDidChange(m_observedDocument->conflictResolutionSelection());
}

TSMergeDocument *TSImageScopeConflictResolutionViewController::document() const
{
    const auto *scope = dynamic_cast<const TSScopeViewControlling *>(parentViewController());
    return scope ? qobject_cast<TSMergeDocument *>(scope->document()) : nullptr;
}

int TSImageScopeConflictResolutionViewController::selectedConflictResolutionTag() const
{
    // checkedId() is -1 when no segment is checked, which becomes 0, that is NoTag. Before the
    // view loads there is no group and the remembered tag answers.
    return m_choiceSegmentedControl ? std::max(0, m_choiceSegmentedControl->checkedId()) : m_selectedTag;
}

void TSImageScopeConflictResolutionViewController::setSelectedConflictResolutionTag(int tag)
{
    m_selectedTag = tag;
    if (!m_choiceSegmentedControl)
        return;
    if (QAbstractButton *segment = m_choiceSegmentedControl->button(tag)) {
        segment->setChecked(true);
        return;
    }
    // No segment has the tag: none stays selected.
    m_choiceSegmentedControl->setExclusive(false);
    // An exclusive group does not let its checked button be unchecked, hence the exclusivity is
    // lifted for this loop and restored after it.
    for (QAbstractButton *segment : m_choiceSegmentedControl->buttons())
        segment->setChecked(false);
    m_choiceSegmentedControl->setExclusive(true);
}

void TSImageScopeConflictResolutionViewController::conflictResolutionSelectionDidChange(qint64 selection)
{
    // A document that chose no side gives tag 3 and None, side A gives tag 1 and Chosen, and a
    // value that is no side gives tag 0 and Undecided. None and Undecided both keep Complete
    // disabled.
    switch (selection) {
    case TSMergeDocument::NoSide:
        setSelectedConflictResolutionTag(NoChoiceTag);
        setState(None);
        break;
    case TSMergeDocument::SideA:
        setSelectedConflictResolutionTag(ImageATag);
        setState(Chosen);
        break;
    case TSMergeDocument::SideB:
        setSelectedConflictResolutionTag(ImageBTag);
        setState(Chosen);
        break;
    default:
        setSelectedConflictResolutionTag(NoTag);
        setState(Undecided);
        break;
    }
}

void TSImageScopeConflictResolutionViewController::resolveConflictSegmentedControlAction(QObject *)
{
    const int tag = selectedConflictResolutionTag();
    if (TSMergeDocument *merge = document())
        merge->setConflictResolutionSelection(tag == ImageATag       ? TSMergeDocument::SideA
                                                  : tag == ImageBTag ? TSMergeDocument::SideB
                                                                     : TSMergeDocument::NoSide);
    // Runs after the document was told, so it has the last word if the document signals during
    // that call: No Choice then ends as Undecided, not None.
    setState(tag == NoChoiceTag ? Undecided : Chosen);
}

void TSImageScopeConflictResolutionViewController::completeConflictResolutionAction(QObject *)
{
    TSMergeDocument *merge = document();
    if (m_state == None || m_state == Undecided || !merge) {
        QApplication::beep();
        return;
    }
    // Must come before the commit: a callback that runs at once would otherwise have its result
    // overwritten by Saving.
    setState(Saving);
    // The commit may answer after this controller is deleted; the guarded pointer is null then and
    // the answer is dropped.
    QPointer<TSImageScopeConflictResolutionViewController> self = this;
    merge->commitConflictResolutionSelection([self](bool saved) {
        if (!self)
            return;
        if (saved)
            self->setState(Resolved);
        else
            self->setState(self->selectedConflictResolutionTag() == NoChoiceTag ? Undecided : Chosen);
    });
}

void TSImageScopeConflictResolutionViewController::setState(int state)
{
    // An unchanged state needs no new validation once the button exists.
    if (state == m_state && m_completeButton)
        return;
    m_state = state;
    validateSegmentedControlsAndUpdateUI();
}

void TSImageScopeConflictResolutionViewController::validateSegmentedControlsAndUpdateUI()
{
    if (!m_choiceSegmentedControl)
        return;
    // Relies on the order of the State values: 0 to 2 leave the choice open, Saving (3) and
    // Resolved (4) lock it.
    for (QAbstractButton *segment : m_choiceSegmentedControl->buttons())
        segment->setEnabled(m_state < Saving);
    m_completeButton->setEnabled(m_state == Chosen);
}

bool TSImageScopeConflictResolutionViewController::validateUserInterfaceItem(QAction *item) const
{
    // The menu command stays enabled even without a choice; completeConflictResolutionAction then
    // beeps.
    return item->property(TSLActionPropertyName).toByteArray() == "resolveConflictForCurrentDocument"
        && m_state < Saving;
}
