/*
 * Turns a state descriptor into calls on the layout and matching changes in the data controller's
 * content controllers. presentPlaceholders and presentPerSide choose by selection, then
 * presentViewsAndDataOrLoading chooses by data. Each two-sided placeholder also clears the
 * difference and the other side's diff-dependent display, since a comparison needs both texts. The
 * loading and deleted-file placeholders empty the other side's text controller, the drop
 * placeholder its own. The layout pointer must not be null.
 */
#include "TSTextScopeSidePresenter.h"

#include "TSTextABViewControlling.h"
#include "TSTextRep.h"
#include "TSTextScopeDataController.h"
#include "VLComparisonIndex.h"

#include <stdexcept>

namespace {

// A is presented before B. A placeholder for one side also clears things of the other, so the
// order affects what is left at the end.
const QString kPresentedSides[] = {VLComparisonIndexAKey, VLComparisonIndexBKey};

} // namespace

bool TSTextScopeSidePresenter::isOnePane(const TSTextABViewControlling *v)
{
    return v->mode() == OnePane;
}

bool TSTextScopeSidePresenter::isMultiPane(const TSTextABViewControlling *v)
{
    return v->mode() == TwoPanes || v->mode() == ThreePanes;
}

// Any key but A yields A, so the function is meaningful for A and B only.
QString TSTextScopeSidePresenter::otherSide(const QString &side)
{
    return side == VLComparisonIndexAKey ? VLComparisonIndexBKey : VLComparisonIndexAKey;
}

// The message ends with the mode's number, so a layout of mode 4 reads "Unknown view controller
// class:4".
void TSTextScopeSidePresenter::raiseUnknownKind(const TSTextABViewControlling *v, const char *function)
{
    throw std::invalid_argument(QStringLiteral("TSTextScopeDataController %1 Unknown view controller class:%2")
                                    .arg(QLatin1String(function))
                                    .arg(v->mode())
                                    .toStdString());
}

void TSTextScopeSidePresenter::presentLoadingABPlaceholder(TSTextABViewControlling *v)
{
    if (isOnePane(v))
        v->presentLoadingPlaceholderView();
    else if (isMultiPane(v))
        v->presentLoadingABPlaceholderView();
    else
        raiseUnknownKind(v, "_presentLoadingABPlaceholderInViewController:currentState:");
}

// These four all derive from one comparison and go together; keeping the markers, for example,
// would leave them pointing into text that is no longer compared.
void TSTextScopeSidePresenter::clearDifferenceControllers()
{
    m_data.editController().setEditPairs({});
    m_data.layoutMarkerController().setLayoutMarkerPairs({});
    m_data.changeSelectionController().setContent({});
    m_data.textDifferenceRepController().setContent({});
}

// For side A this puts the placeholder in A's pane, then empties B's text controller and B's
// diff-dependent display.
void TSTextScopeSidePresenter::presentLoadingPlaceholder(TSTextABViewControlling *v, const QString &side)
{
    v->presentLoadingPlaceholderWithComparisonIndex(side);
    m_data.plainTextRepControllerWithComparisonIndex(otherSide(side)).setContent({});
    clearDifferenceControllers();
    v->clearDiffDependantDisplayForComparisonIndex(otherSide(side));
}

void TSTextScopeSidePresenter::presentFileDeletedPlaceholderIn2Up(TSTextABViewControlling *v, const QString &side)
{
    v->presentFileDeletedPlaceholderWithComparisonIndex(side);
    m_data.plainTextRepControllerWithComparisonIndex(otherSide(side)).setContent({});
    clearDifferenceControllers();
    v->clearDiffDependantDisplayForComparisonIndex(otherSide(side));
}

void TSTextScopeSidePresenter::presentDropPlaceholderIn2Up(TSTextABViewControlling *v, const QString &side)
{
    v->presentDropPlaceholderWithComparisonIndex(side);
    // The side's own text goes (not the other's, as with the other placeholders).
    m_data.plainTextRepControllerWithComparisonIndex(side).setContent({});
    clearDifferenceControllers();
    v->clearDiffDependantDisplayForComparisonIndex(otherSide(side));
}

void TSTextScopeSidePresenter::presentViewsForData(TSTextABViewControlling *v, const QString &side)
{
    v->presentTextViewWithComparisonIndex(side);
}

void TSTextScopeSidePresenter::presentData(TSTextABViewControlling *v, const QString &side,
                                           const TSTextScopeStateDescriptor &s)
{
    const auto data = s.dataForComparisonIndex(side);
    // The flag is set on the shared rep itself, so other holders of the same pointer see it too.
    // Data that is not text skips this and is stored as it is.
    if (const auto text = std::dynamic_pointer_cast<TSTextRep>(data))
        text->setReturnsMutatedString(true);
    // presentStringForIndex is given the side but no text, so the rep is stored first. The variant
    // holds a shared pointer to TSDataRep, not TSTextRep, and readers have to ask for that type.
    m_data.plainTextRepControllerWithComparisonIndex(side).setContent(QVariant::fromValue(data));
    v->presentStringForIndex(side, true);
}

// The side's views and text when its data is there, else its loading placeholder.
void TSTextScopeSidePresenter::presentViewsAndDataOrLoading(TSTextABViewControlling *v, const QString &side,
                                                            const TSTextScopeStateDescriptor &s)
{
    if (s.dataForComparisonIndex(side)) {
        presentViewsForData(v, side);
        presentData(v, side, s);
    } else {
        presentLoadingPlaceholder(v, side);
    }
}

void TSTextScopeSidePresenter::presentPlaceholders(TSTextABViewControlling *v, const TSTextScopeStateDescriptor &s)
{
    // A single pane cannot show the sides apart, so one drop placeholder covers it and a lone
    // selected file is not presented.
    if (isOnePane(v)) {
        v->presentDropPlaceholderView();
        return;
    }
    // Three panes are rejected here, although isMultiPane accepts them, and the exception leaves
    // before anything is changed.
    if (v->mode() != TwoPanes)
        raiseUnknownKind(v, "_presentPlaceholdersForViewController:currentState:");
    // Expects exactly one selected side: A wins if both are selected, and B is taken if neither
    // is.
    const QString selected = s.hasSelectionA() ? VLComparisonIndexAKey : VLComparisonIndexBKey;
    presentViewsAndDataOrLoading(v, selected, s);
    // Comes after the selected side's text. The drop placeholder empties only its own side's text
    // controller, so the text just stored stays.
    presentDropPlaceholderIn2Up(v, otherSide(selected));
}

void TSTextScopeSidePresenter::presentPerSide(TSTextABViewControlling *v, const TSTextScopeStateDescriptor &s)
{
    for (const QString &side : kPresentedSides) {
        if (s.hasSelectionForComparisonIndex(side))
            presentViewsAndDataOrLoading(v, side, s);
        else
            presentDropPlaceholderIn2Up(v, side);
    }
}
