// The actions and validation of the bottom toolbar's controls, which the
// strip (TSTextScopeBottomToolbar) sends to the scope, and the window
// toolbar's layout group.

#include "TSTextScopeViewController.h"

#include "PLUserDefaults.h"
#include "TSDataType.h"
#include "TSFile.h"
#include "TSFileArrayController.h"
#include "TSLResponderChain.h"
#include "TSLSymbolImage.h"
#include "TSLTextEditorHelper.h"
#include "TSLToolbarItemGroup.h"
#include "TSResource.h"
#include "TSTextScopeContainerView.h"
#include "TSTextToolbarViewController.h"
#include "TSToolbarSegmentedControl.h"
#include "TSToolbarSegmentedControlSegment.h"
#include "TSToolbarView.h"
#include "VLComparisonIndex.h"

#include <QAction>
#include <QGuiApplication>
#include <QToolBar>

// Senders that are not segments are ignored. The two menu segments pass themselves along when
// their menu is shown; a choice segment passes its tag and whether the alternate choice is wanted,
// and the merge choices do the rest.
void TSTextScopeViewController::changeMergeChoiceSegmentedControlAction(QObject *sender)
{
    auto *segment = qobject_cast<TSToolbarSegmentedControlSegment *>(sender);
    if (!segment)
        return;
    if (segment->tag() == LeftMenuSegment && m_bottomToolbar->controller())
        m_bottomToolbar->controller()->showLeftMenu(segment);
    else if (segment->tag() == RightMenuSegment && m_bottomToolbar->controller())
        m_bottomToolbar->controller()->showRightMenu(segment);
    else
        m_mergeChoices->changeMergeChoiceSegmentedControlAction(segment->tag(), segment->shouldDoAlternateAction());
}

// Menu actions go to the QAction overload. Toolbar segments are judged by the action of the
// control they belong to, and whatever matches no rule is enabled. Besides answering, it updates
// the segment's tooltip or lit state, so it also has to run when those should change.
bool TSTextScopeViewController::validateUserInterfaceItem(QObject *item)
{
    if (auto *action = qobject_cast<QAction *>(item))
        return validateUserInterfaceItem(action);
    auto *segment = qobject_cast<TSToolbarSegmentedControlSegment *>(item);
    // Stays null for an item that is no segment, which is why each check below tests control
    // before asking for its action.
    TSToolbarSegmentedControl *control = segment ? segment->controlView() : nullptr;
    if (control && (control->action() == "openEditorA" || control->action() == "openEditorB")) {
        const bool editable = m_externalEditor->canEdit(control->action() == "openEditorA" ? VLSideA : VLSideB);
        // The tooltip is written in both cases, so the notice disappears again once the side can
        // be edited.
        segment->setToolTip(editable ? segment->label() : tr("Editing is not available for temporary content."));
        return editable;
    }
    if (control && (control->action() == "toggleBaseA" || control->action() == "toggleBaseB"))
        return m_baseComparison->canShow();
    if (control && control->action() == "navigateAlternateSelectNextAction") {
        // Lit while conflicts wait to be resolved.
        segment->setState(m_dataController->unresolvedConflictCount().value_or(0) > 0);
        // Enabling counts all conflicts, while the lit state counts the unresolved ones: with
        // three conflicts, all resolved, the segment is enabled but not lit. An unresolved count
        // that is not known is taken as 0.
        return is3UpScope() && m_dataController->conflictCount() > 0;
    }
    if (!control || control->action() != TSToolbarViewController::MergeChoiceAction)
        return true;
    // Holding Alt during validation counts as well, so the enabled state matches the choice a
    // click would make at that moment.
    const bool alternate
        = segment->wouldDoAlternateAction() || (QGuiApplication::keyboardModifiers() & Qt::AltModifier);
    switch (segment->tag()) {
    case LeftMenuSegment:
    case RightMenuSegment:
        // The menus open if at least one file can be changed; a three-way scope offers them
        // regardless.
        return m_mergeChoices->canModifyAtLeastOneFile() || is3UpScope();
    // Under the alternate, the A segment stands for A followed by B, and the B segment for B
    // followed by A. Each is validated for the choice it would then apply.
    case ChooseASegment:
        return m_mergeChoices->canChooseForSelectedChange(alternate ? TSTextLayoutMarkerPairMergeChoiceAThenB
                                                                    : TSTextLayoutMarkerPairMergeChoiceA);
    case ChooseBSegment:
        return m_mergeChoices->canChooseForSelectedChange(alternate ? TSTextLayoutMarkerPairMergeChoiceBThenA
                                                                    : TSTextLayoutMarkerPairMergeChoiceB);
    // Any other tag is validated as going back to no choice.
    default:
        return m_mergeChoices->canChooseForSelectedChange(TSTextLayoutMarkerPairMergeChoiceNone);
    }
}

bool TSTextScopeViewController::supportsNormalizing() const
{
    return m_dataController->supportsNormalizing();
}

// There is no separate flag: the file data type is the state, and isNormalized() reads it back
// from the same place.
void TSTextScopeViewController::setNormalized(bool normalized)
{
    m_dataController->setFileDataType(normalized ? TSDataTypeTextNormalized : TSDataTypeTextPlain);
}

bool TSTextScopeViewController::isNormalized() const
{
    return m_dataController->fileDataType() == TSDataTypeTextNormalized;
}

// The window toolbar's layout group --------------------------------------------------------

QStringList TSTextScopeViewController::toolbarLeadingItemIdentifiers(QToolBar *) const
{
    return {TSTextViewModeGroupIdentifier};
}

// Builds the group for the one identifier this scope knows and gives null for others.
QAction *TSTextScopeViewController::toolbarItemForItemIdentifier(QToolBar *toolbar, const QString &identifier)
{
    if (identifier != TSTextViewModeGroupIdentifier)
        return nullptr;
    const struct
    {
        const char *label;
        const char *image;
    } layouts[]
        = {{"Blocks", "Toolbar/text.blocks"}, {"Fluid", "Toolbar/text.fluid"}, {"Unified", "Menu/View/Text/unified"}};
    QList<TSLWindowToolbarItem *> buttons;
    for (int index = 0; index < 3; ++index) {
        auto *button = new TSLWindowToolbarItem(identifier + QString::number(index));
        button->setText(tr(layouts[index].label));
        button->setLabel(tr(layouts[index].label));
        button->setIcon(TSLSymbolImage::iconForSymbol(QString::fromLatin1(layouts[index].image)));
        button->setCheckable(true);
        // The row's position is the layout tag. validateToolbarItem() reads it back and compares
        // it with the layout switch's selected index, so reordering the rows above would check and
        // enable the wrong button.
        button->setProperty("selectedIndex", index);
        button->setTarget(this);
        // The three buttons send the same action to this scope; selectedIndex is what tells them
        // apart.
        button->setActionName("detailViewToolbarAction");
        buttons << button;
    }
    auto *group = new TSLToolbarItemGroup(identifier, buttons, toolbar);
    group->setLabel(tr("View"));
    group->setToolTip(tr("Toggle between Blocks, Fluid and Unified view"));
    group->setBordered(true);
    group->validate();
    return group;
}

// Sets the check mark as a side effect and returns whether the item is enabled. The action name
// comes from the toolbar item's own field, or from the dynamic property if it is a plain action.
bool TSTextScopeViewController::validateToolbarItem(QAction *item)
{
    const auto *toolbarItem = qobject_cast<TSLWindowToolbarItem *>(item);
    const QByteArray action
        = toolbarItem ? toolbarItem->actionName() : item->property(TSLActionPropertyName).toByteArray();
    if (action == "navigateToggleWrapAroundAction") {
        item->setCheckable(true);
        // The check mark follows the stored user default, while the item is enabled only if there
        // are changes to step through.
        item->setChecked(PLUserDefaults::standardUserDefaults().boolForKey(TSWrapAroundUserDefaultsKey));
        return !m_dataController->changeSelectionController().arrangedObjects().isEmpty();
    }
    const QVariant index = item->property("selectedIndex");
    // Tests that the property exists, not its value, because 0 is the tag of the Blocks layout.
    // Checked and enabled are separate: Unified, tag 2, is checked when the switch reports 2 and
    // enabled when that layout can be shown.
    if (index.isValid()) {
        const int layoutTag = index.toInt();
        item->setChecked(layoutTag == m_layoutSwitch->viewModeToolbarSelectedIndex());
        return m_layoutSwitch->canShowLayoutWithViewTag(layoutTag);
    }
    return true;
}
