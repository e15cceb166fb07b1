/*
 * Shows the state of one comparison view's alignment as a button or a spinner, and passes clicks
 * to a stored action. Signals from the alignment only queue a refresh; updateAppearance then reads
 * the state afresh and sets every part of the look from it. Binding to another view drops the old
 * connections first.
 */
#include "TSLImageAlignmentToolbarItem.h"

#include "TSLActiveImageComparisonViewSource.h"
#include "TSLImageAlignmentSummary.h"
#include "TSLImageComparisonAlignment.h"
#include "TSLImageComparisonView.h"
#include "TSLSpinnerView.h"
#include "TSLSymbolImage.h"

#include <QToolButton>

namespace {

// The icon size of the toolbar symbols on current desktops (13 points, medium).
constexpr int kIconSide = 16;

} // namespace

TSLImageAlignmentToolbarItem::TSLImageAlignmentToolbarItem(QWidget *parent)
    : QWidget(parent)
    , m_button(new QToolButton(this))
    , m_spinner(new TSLSpinnerView(this))
{
    setObjectName(TSLImageComparisonView::AlignmentToolbarItemIdentifier);
    setFixedSize(Side, Side);
    m_button->setIcon(TSLSymbolImage::iconForSymbol(QStringLiteral("square.grid.3x3")));
    m_button->setIconSize(QSize(kIconSide, kIconSide));
    m_button->setAccessibleName(QStringLiteral("align"));
    m_button->setFocusPolicy(Qt::NoFocus);
    m_button->setAutoRaise(true);
    m_button->setGeometry(0, 0, Side, Side);
    connect(m_button, &QToolButton::clicked, this, [this] { toolbarItemClicked(); });
    m_spinner->setGeometry((Side - 16) / 2, (Side - 16) / 2, 16, 16);
    m_spinner->hide();
    setToolTip(Label);
    updateAppearance();
}

TSLImageAlignmentToolbarItem::~TSLImageAlignmentToolbarItem()
{
    // Cuts the connections while the button and spinner still exist, since this call also
    // refreshes the look; the base class deletes the children only later.
    setImageComparisonView(nullptr);
}

void TSLImageAlignmentToolbarItem::setAction(std::function<void(QWidget *)> action)
{
    m_action = std::move(action);
    updateAppearance();
}

void TSLImageAlignmentToolbarItem::toolbarItemClicked()
{
    if (m_action)
        m_action(this);
}

void TSLImageAlignmentToolbarItem::setImageComparisonView(TSLImageComparisonView *view)
{
    // The QPointer becomes null by itself when the view is destroyed. A null argument then equals
    // the stored pointer although old connections are still listed, so the early return for null
    // also needs an empty list.
    if (view == m_imageComparisonView && (view || m_observations.isEmpty()))
        return;
    for (const QMetaObject::Connection &connection : std::as_const(m_observations))
        disconnect(connection);
    m_observations.clear();
    m_imageComparisonView = view;
    if (view) {
        for (auto changed :
             {&TSLImageComparisonAlignment::effectiveAlignmentModeChanged,
              &TSLImageComparisonAlignment::alignmentModeChanged, &TSLImageComparisonAlignment::imageAlignmentChanged,
              &TSLImageComparisonAlignment::availabilityChanged})
            m_observations.append(connect(view->alignment(), changed, this, [this] { scheduleAppearanceUpdate(); }));
    }
    updateAppearance();
}

// Changes are applied a turn of the event loop later, after the view is done changing.
void TSLImageAlignmentToolbarItem::scheduleAppearanceUpdate()
{
    // With this item as context, a queued call is dropped if the item is destroyed first.
    QMetaObject::invokeMethod(
        this, [this] { updateAppearance(); }, Qt::QueuedConnection);
}

void TSLImageAlignmentToolbarItem::validate()
{
    if (m_source)
        setImageComparisonView(m_source->activeImageComparisonView());
    updateAppearance();
}

bool TSLImageAlignmentToolbarItem::isShowingSpinner() const
{
    // Asks for the explicit hidden state, which holds even while the toolbar itself is not on
    // screen; isVisible would be false then.
    return !m_spinner->isHidden();
}

void TSLImageAlignmentToolbarItem::updateAppearance()
{
    TSLImageComparisonView *view = m_imageComparisonView;
    const TSLImageComparisonAlignment *alignment = view ? view->alignment() : nullptr;
    const bool enabled = m_action && alignment && alignment->isAvailable();
    setEnabled(enabled);
    m_button->setEnabled(enabled);
    // Mode 0 means that no alignment has completed, so the spinner takes the button's place.
    // Without a view the button stays, disabled and with the plain label.
    if (alignment && alignment->effectiveAlignmentMode() == 0) {
        m_button->hide();
        m_spinner->show();
        m_spinner->startAnimation();
        setToolTip(CalculatingText);
        return;
    }
    m_spinner->stopAnimation();
    m_spinner->hide();
    m_button->show();
    if (!alignment) {
        setToolTip(Label);
        return;
    }
    m_button->setIcon(alignment->icon());
    QString toolTip = alignment->summary();
    if (!TSLImageAlignmentSummary::automaticAlignmentEnabled())
        toolTip += EnableAutomaticAlignmentHint;
    setToolTip(toolTip);
}
