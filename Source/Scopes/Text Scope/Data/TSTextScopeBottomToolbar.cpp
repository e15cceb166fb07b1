/*
 * Builds and refreshes the strip of controls under the text scope's panes. Once make() has
 * installed it, the strip calls back through the delegate methods for its items: leading and
 * trailing items are handed on from the layout's view options, while the centre is put together
 * here from the merge-choice control and a button on either side of it. Those buttons send their
 * actions to the scope, not to this object. validate() and the centre items share
 * m_leavesOutMergeChoices, which records how the centre was last built and so tells when it has to
 * be asked for again.
 */
#include "TSTextScopeBottomToolbar.h"

#include "PLUserDefaults.h"
#include "TSScopeViewControlling.h"
#include "TSTextLayoutViewOptions.h"
#include "TSTextScopeViewController.h"
#include "TSTextToolbarViewController.h"
#include "TSToolbarSegmentedControl.h"
#include "TSToolbarSegmentedControlSegment.h"
#include "TSToolbarView.h"

TSTextScopeBottomToolbar::TSTextScopeBottomToolbar(TSTextScopeViewController &scope)
    : m_scope(scope)
{
}

TSTextScopeBottomToolbar::~TSTextScopeBottomToolbar()
{
    // The strip is a child of the scope and goes after this object.
    if (m_controller)
        m_controller->setDelegate(nullptr);
}

TSTextToolbarViewController *TSTextScopeBottomToolbar::controller() const
{
    return m_controller;
}

void TSTextScopeBottomToolbar::make(TSTextScopeContainerView *container)
{
    m_container = container;
    m_controller = TSTextToolbarViewController::installStrip(&m_scope, this, container);
    // Applied at once, so a strip made while reader mode is on starts out hidden instead of
    // waiting for the next change.
    readerModeDidChange();
}

void TSTextScopeBottomToolbar::readerModeDidChange()
{
    // The container is held weakly: before make(), or once the view is gone, there is nothing to
    // hide and the call does nothing.
    if (m_container)
        m_container->setToolbarHidden(
            PLUserDefaults::standardUserDefaults().boolForKey(TSScopeViewControlling::TSReaderViewUserDefaultsKey));
}

void TSTextScopeBottomToolbar::reload()
{
    if (m_controller)
        m_controller->toolbarView()->reloadToolbar();
}

void TSTextScopeBottomToolbar::validate()
{
    if (!m_controller || !m_controller->isViewLoaded())
        return;
    // The strip was made before the texts were read: a side that turned out
    // writable brings the merge choices (and a side that did not, takes them away).
    if (m_leavesOutMergeChoices != m_scope.mergeChoices().isReadOnlyChangesetItem())
        reload();
    // Comes after the reload, so that items just brought in are validated along with the rest.
    m_controller->toolbarView()->validateItems();
}

QList<QWidget *>
TSTextScopeBottomToolbar::leadingItemsForDetailViewInToolbarController(TSTextToolbarViewController *toolbar)
{
    TSTextABViewController *layout = m_scope.detailViewController();
    // With no layout shown the strip gets an empty list for this part.
    return layout ? layout->viewOptions().leadingItemsForToolbar(toolbar->toolbarView()) : QList<QWidget *>();
}

void TSTextScopeBottomToolbar::toolbarControllerWillRemoveItem(TSTextToolbarViewController *, QWidget *item)
{
    if (TSTextABViewController *layout = m_scope.detailViewController())
        layout->viewOptions().toolbarWillRemoveItem(item);
}

QList<QWidget *>
TSTextScopeBottomToolbar::centerItemsForDetailViewInToolbarController(TSTextToolbarViewController *toolbar)
{
    TSTextABViewController *layout = m_scope.detailViewController();
    if (!layout)
        return {};
    // The list starts with the merge control alone; prepend and append then put side A's button
    // before it and side B's after it, giving A, merge, B.
    QList<QWidget *> items{toolbar->mergeChoiceSegmentedControl()};
    // A read-only changeset item offers no merge choices.
    m_leavesOutMergeChoices = m_scope.mergeChoices().isReadOnlyChangesetItem();
    // The flag is stored before this return, since validate() compares it with the current answer.
    // Built while read-only it is true; when a side turns out writable the answer becomes false,
    // the two differ, and validate() reloads the strip. The empty list leaves out the buttons on
    // either side as well.
    if (m_leavesOutMergeChoices)
        return {};
    if (m_scope.hasBase()) {
        TSTextBaseComparison &base = m_scope.baseComparison();
        // Both base buttons are made together, so testing side A answers for the pair. The base
        // comparison keeps them, and later reloads hand out the same two.
        if (!base.toolbarButton(VLSideA)) {
            base.setToolbarButton(VLSideA,
                                  newButton(TSTextScopeViewController::tr("Toggle Base to A Comparison"),
                                            TSTextScopeViewController::tr("Open Base to A Comparison in new Document"),
                                            QStringLiteral("BottomToolbar/Text/BaseToA"), "toggleBaseA"));
            base.setToolbarButton(VLSideB,
                                  newButton(TSTextScopeViewController::tr("Toggle Base to B Comparison"),
                                            TSTextScopeViewController::tr("Open Base to B Comparison in new Document"),
                                            QStringLiteral("BottomToolbar/Text/BaseToB"), "toggleBaseB"));
        }
        items.prepend(base.toolbarButton(VLSideA));
        items.append(base.toolbarButton(VLSideB));
        return items;
    }
    // A three-pane scope without a base shows the merge control by itself, with no Edit buttons.
    if (m_scope.is3UpScope())
        return items;
    // The pointers turn null if the buttons are deleted, so the pair is made again then and reused
    // otherwise.
    if (!m_editButtons[VLSideA]) {
        m_editButtons[VLSideA] = newEditButton(TSTextScopeViewController::tr("Edit A"), "openEditorA");
        m_editButtons[VLSideB] = newEditButton(TSTextScopeViewController::tr("Edit B"), "openEditorB");
    }
    items.prepend(m_editButtons[VLSideA]);
    items.append(m_editButtons[VLSideB]);
    return items;
}

QList<QWidget *>
TSTextScopeBottomToolbar::trailingItemsForDetailViewInToolbarController(TSTextToolbarViewController *toolbar)
{
    TSTextABViewController *layout = m_scope.detailViewController();
    return layout ? layout->viewOptions().trailingItemsForToolbar(toolbar->toolbarView()) : QList<QWidget *>();
}

TSToolbarSegmentedControl *TSTextScopeBottomToolbar::newEditButton(const QString &label, const QByteArray &action)
{
    // The empty alternate label makes newButton() skip the alternate label and image; both Edit
    // buttons share one image.
    return newButton(label, QString(), QStringLiteral("BottomToolbar/Text/OpenInEditor"), action);
}

// One button of the strip's centre, sending its action to the scope; an alternate label brings the "-alt" image with
// it.
TSToolbarSegmentedControl *TSTextScopeBottomToolbar::newButton(const QString &label, const QString &alternateLabel,
                                                               const QString &image, const QByteArray &action)
{
    auto *control = new TSToolbarSegmentedControl;
    control->setControlType(TSToolbarSegmentedControl::IndependentButtons);
    control->setTarget(&m_scope);
    control->setAction(action);
    auto *segment = new TSToolbarSegmentedControlSegment;
    segment->setLabel(label);
    segment->setToolTip(label);
    segment->setButtonImage(TSToolbarViewController::toolbarImageWithName(image));
    if (!alternateLabel.isEmpty()) {
        segment->setAlternateLabel(alternateLabel);
        // For example, "BottomToolbar/Text/BaseToA" also needs an image named
        // "BottomToolbar/Text/BaseToA-alt".
        segment->setAlternateImage(TSToolbarViewController::toolbarImageWithName(image + QStringLiteral("-alt")));
    }
    segment->setTarget(&m_scope);
    segment->setAction(action);
    control->addSegment(segment);
    return control;
}
