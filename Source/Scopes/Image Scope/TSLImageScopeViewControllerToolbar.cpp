/*
 * Fills the leading part of the bottom strip with the current mode's controls and keeps their
 * state in step with the view.
 */
#include "TSLImageScopeViewController.h"

#include "TSLImageComparisonModeControls.h"
#include "TSLImageComparisonView.h"
#include "TSToolbarView.h"

std::optional<QList<QWidget *>> TSLImageScopeViewController::leadingItemsForToolbar(TSToolbarView *)
{
    if (!m_imageComparisonView)
        return QList<QWidget *>();
    const QList<QWidget *> items = m_modeControls->makeControlsForMode(m_imageComparisonView->comparisonMode());
    // The controls must be made before they can be validated and show the view's values.
    validateBottomToolbar();
    m_modeControls->showViewState(*m_imageComparisonView);
    return items;
}

void TSLImageScopeViewController::validateBottomToolbar()
{
    m_modeControls->setTwoImages(hasTwoImages());
    if (toolbar())
        toolbar()->validateItems();
}

bool TSLImageScopeViewController::validateSegmentedControl(TSToolbarSegmentedControl *control)
{
    const bool answer = TSLImageScopeBaseViewController::validateSegmentedControl(control);
    const quint64 mode = m_imageComparisonView ? m_imageComparisonView->comparisonMode() : quint64(-1);
    // The mode controls' answer wins; the base class's counts only when they give none.
    return m_modeControls->validate(control, mode, hasTwoImages()).value_or(answer);
}
