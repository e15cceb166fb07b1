// The text scope's bottom toolbar: the strip made when the view loads, the
// items it asks of the layout shown, and the merge-choice control's action
// and validation.

#include "TSTextScopeViewController.h"

#include "PLUserDefaults.h"
#include "TSDataType.h"
#include "TSFile.h"
#include "TSFileArrayController.h"
#include "TSResource.h"
#include "VLComparisonIndex.h"
#include "TSLSymbolImage.h"
#include "TSLTextEditorHelper.h"
#include "TSLToolbarItemGroup.h"
#include "TSLResponderChain.h"
#include "TSTextScopeContainerView.h"
#include "TSTextToolbarViewController.h"
#include "TSToolbarSegmentedControl.h"
#include "TSToolbarSegmentedControlSegment.h"
#include "TSToolbarView.h"

#include <QAction>
#include <QGuiApplication>
#include <QToolBar>

TSTextToolbarViewController *TSTextScopeViewController::bottomToolbarController() const
{
    return m_bottomToolbarController;
}

void TSTextScopeViewController::makeBottomToolbar()
{
    m_bottomToolbarController = TSTextToolbarViewController::installStrip(this, m_containerView);
    _readerModeDidChange();
}

void TSTextScopeViewController::_readerModeDidChange()
{
    if (m_containerView)
        m_containerView->setToolbarHidden(PLUserDefaults::standardUserDefaults().boolForKey(TSReaderViewUserDefaultsKey));
}

void TSTextScopeViewController::reloadBottomToolbar()
{
    if (m_bottomToolbarController)
        m_bottomToolbarController->toolbarView()->reloadToolbar();
}

QList<QWidget *> TSTextScopeViewController::leadingItemsForDetailViewInToolbarController(TSTextToolbarViewController *toolbar)
{
    return m_detailViewController ? m_detailViewController->leadingItemsForToolbar(toolbar->toolbarView()) : QList<QWidget *>();
}

void TSTextScopeViewController::toolbarControllerWillRemoveItem(TSTextToolbarViewController *, QWidget *item)
{
    if (m_detailViewController)
        m_detailViewController->toolbarWillRemoveItem(item);
}

QList<QWidget *> TSTextScopeViewController::centerItemsForDetailViewInToolbarController(TSTextToolbarViewController *toolbar)
{
    if (!m_detailViewController)
        return {};
    QList<QWidget *> items{toolbar->mergeChoiceSegmentedControl()};
    items << m_detailViewController->centerItemsForToolbar(toolbar->toolbarView());
    // A read-only changeset item offers no merge choices.
    m_toolbarLeavesOutMergeChoices = isReadOnlyChangesetItem();
    if (m_toolbarLeavesOutMergeChoices)
        return {};
    if (hasBase()) {
        if (!m_baseToAToolbarButton) {
            m_baseToAToolbarButton = newBaseButton(tr("Toggle Base to A Comparison"), tr("Open Base to A Comparison in new Document"),
                                                   QStringLiteral("BottomToolbar/Text/BaseToA"), "toggleBaseA");
            m_baseToBToolbarButton = newBaseButton(tr("Toggle Base to B Comparison"), tr("Open Base to B Comparison in new Document"),
                                                   QStringLiteral("BottomToolbar/Text/BaseToB"), "toggleBaseB");
        }
        items.prepend(m_baseToAToolbarButton);
        items.append(m_baseToBToolbarButton);
        return items;
    }
    if (is3UpScope())
        return items;
    if (!m_editAToolbarButton) {
        m_editAToolbarButton = newEditButton(tr("Edit A"), "openEditorA");
        m_editBToolbarButton = newEditButton(tr("Edit B"), "openEditorB");
    }
    items.prepend(m_editAToolbarButton);
    items.append(m_editBToolbarButton);
    return items;
}

TSToolbarSegmentedControl *TSTextScopeViewController::newEditButton(const QString &label, const QByteArray &action)
{
    return newBaseButton(label, QString(), QStringLiteral("BottomToolbar/Text/OpenInEditor"), action);
}

// One button of the strip's centre; an alternate label brings the "-alt" image with it.
TSToolbarSegmentedControl *TSTextScopeViewController::newBaseButton(const QString &label, const QString &alternateLabel,
                                                                     const QString &image, const QByteArray &action)
{
    auto *control = new TSToolbarSegmentedControl;
    control->setControlType(TSToolbarSegmentedControl::IndependentButtons);
    control->setTarget(this);
    control->setAction(action);
    auto *segment = new TSToolbarSegmentedControlSegment;
    segment->setLabel(label);
    segment->setToolTip(label);
    segment->setButtonImage(TSToolbarViewController::toolbarImageWithName(image));
    if (!alternateLabel.isEmpty()) {
        segment->setAlternateLabel(alternateLabel);
        segment->setAlternateImage(TSToolbarViewController::toolbarImageWithName(image + QStringLiteral("-alt")));
    }
    segment->setTarget(this);
    segment->setAction(action);
    control->addSegment(segment);
    return control;
}

bool TSTextScopeViewController::canEditFileForComparisonIndex(const QString &comparisonIndex)
{
    TSFileArrayController *files = m_dataController->fileArrayController();
    const std::shared_ptr<TSFile> file =
        files ? (comparisonIndex == VLComparisonIndexAKey ? files->selectionA() : files->selectionB()) : nullptr;
    const std::shared_ptr<TSResource> resource = file ? file->resource() : nullptr;
    if (!resource || resource->isTemporaryResource())
        return false;
    TSLTextEditorHelper &editors = TSLTextEditorHelper::shared();
    if (const std::optional<bool> available = editors.editorAvailableIfKnown())
        return *available;
    // Validated again once the editor is known, rather than holding the new
    // window up here while a login shell finds it.
    if (!m_awaitsEditorLookUp) {
        m_awaitsEditorLookUp = true;
        connect(&editors, &TSLTextEditorHelper::preferredAppLookedUp, this, [this] {
            m_awaitsEditorLookUp = false;
            validateBottomToolbar();
        }, Qt::SingleShotConnection);
    }
    return false;
}

QList<QWidget *> TSTextScopeViewController::trailingItemsForDetailViewInToolbarController(TSTextToolbarViewController *toolbar)
{
    return m_detailViewController ? m_detailViewController->trailingItemsForToolbar(toolbar->toolbarView()) : QList<QWidget *>();
}

void TSTextScopeViewController::changeMergeChoiceSegmentedControlAction(QObject *sender)
{
    auto *segment = qobject_cast<TSToolbarSegmentedControlSegment *>(sender);
    if (!segment)
        return;
    if (segment->tag() == LeftMenuSegment && m_bottomToolbarController)
        m_bottomToolbarController->showLeftMenu(segment);
    else if (segment->tag() == RightMenuSegment && m_bottomToolbarController)
        m_bottomToolbarController->showRightMenu(segment);
    else
        changeMergeChoiceSegmentedControlAction(segment->tag(), segment->shouldDoAlternateAction());
}

bool TSTextScopeViewController::validateUserInterfaceItem(QObject *item)
{
    if (auto *action = qobject_cast<QAction *>(item))
        return validateUserInterfaceItem(action);
    auto *segment = qobject_cast<TSToolbarSegmentedControlSegment *>(item);
    TSToolbarSegmentedControl *control = segment ? segment->controlView() : nullptr;
    if (control && (control->action() == "openEditorA" || control->action() == "openEditorB")) {
        const bool editable = canEditFileForComparisonIndex(control->action() == "openEditorA" ? VLComparisonIndexAKey
                                                                                                : VLComparisonIndexBKey);
        segment->setToolTip(editable ? segment->label() : tr("Editing is not available for temporary content."));
        return editable;
    }
    if (control && (control->action() == "toggleBaseA" || control->action() == "toggleBaseB"))
        return canShowBaseComparison();
    if (control && control->action() == "navigateAlternateSelectNextAction") {
        // Lit while conflicts wait to be resolved.
        segment->setState(m_dataController->unresolvedConflictCount().value_or(0) > 0);
        return is3UpScope() && m_dataController->conflictCount() > 0;
    }
    if (!control || control->action() != TSToolbarViewController::MergeChoiceAction)
        return true;
    const bool alternate = segment->wouldDoAlternateAction() || (QGuiApplication::keyboardModifiers() & Qt::AltModifier);
    switch (segment->tag()) {
    case LeftMenuSegment:
    case RightMenuSegment:
        return canModifyAtLeastOneFile() || is3UpScope();
    case ChooseASegment:
        return canChooseForSelectedChange(alternate ? TSTextLayoutMarkerPairMergeChoiceAThenB : TSTextLayoutMarkerPairMergeChoiceA);
    case ChooseBSegment:
        return canChooseForSelectedChange(alternate ? TSTextLayoutMarkerPairMergeChoiceBThenA : TSTextLayoutMarkerPairMergeChoiceB);
    default:
        return canChooseForSelectedChange(TSTextLayoutMarkerPairMergeChoiceNone);
    }
}

bool TSTextScopeViewController::supportsNormalizing() const
{
    return m_dataController->supportsNormalizing();
}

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

int TSTextScopeViewController::viewModeToolbarSelectedIndex() const
{
    const QString className = m_detailViewController ? QString::fromLatin1(m_detailViewController->metaObject()->className()) : QString();
    const int tag = className.isEmpty() ? 0 : layoutTagForClassName(className);
    return tag == 2 || tag == 1 ? tag : 0;
}

QAction *TSTextScopeViewController::toolbarItemForItemIdentifier(QToolBar *toolbar, const QString &identifier)
{
    if (identifier != TSTextViewModeGroupIdentifier)
        return nullptr;
    const struct
    {
        const char *label;
        const char *image;
    } layouts[] = {{"Blocks", "Toolbar/text.blocks"}, {"Fluid", "Toolbar/text.fluid"}, {"Unified", "Menu/View/Text/unified"}};
    QList<TSLWindowToolbarItem *> buttons;
    for (int index = 0; index < 3; ++index) {
        auto *button = new TSLWindowToolbarItem(identifier + QString::number(index));
        button->setText(tr(layouts[index].label));
        button->setLabel(tr(layouts[index].label));
        button->setIcon(TSLSymbolImage::iconForSymbol(QString::fromLatin1(layouts[index].image)));
        button->setCheckable(true);
        button->setProperty("selectedIndex", index);
        button->setTarget(this);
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

bool TSTextScopeViewController::validateToolbarItem(QAction *item)
{
    const auto *toolbarItem = qobject_cast<TSLWindowToolbarItem *>(item);
    const QByteArray action =
        toolbarItem ? toolbarItem->actionName() : item->property(TSLActionPropertyName).toByteArray();
    if (action == "navigateToggleWrapAroundAction") {
        item->setCheckable(true);
        item->setChecked(PLUserDefaults::standardUserDefaults().boolForKey(TSWrapAroundUserDefaultsKey));
        return !m_dataController->changeSelectionController().arrangedObjects().isEmpty();
    }
    const QVariant index = item->property("selectedIndex");
    if (index.isValid()) {
        const int layoutTag = index.toInt();
        item->setChecked(layoutTag == viewModeToolbarSelectedIndex());
        return canShowLayoutWithViewTag(layoutTag);
    }
    return true;
}
