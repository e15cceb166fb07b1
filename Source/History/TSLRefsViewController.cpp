/*
 * Builds the row of reference chips for a commit inside two nested layouts: an outer one holding
 * the title and one chip container, and the container's own. The container is either the single
 * line made in the constructor or a wrapping flow created on first need; updateRefsLayoutMode()
 * keeps just one of them in the outer layout. configureForCommit() deletes the old chips and fills
 * the active container, so the wrapping mode and the remote-reference switch must be set before it
 * runs. The alignment setters can be called at other times, as they act on the layouts directly.
 */
#include "TSLRefsViewController.h"

#include "TSLGitCommit.h"
#include "TSLGitRepository.h"
#include "TSLGitRepositoryUserSettings.h"
#include "TSLReferenceView.h"
#include "TSLWrappingFlowView.h"

#include <QBoxLayout>
#include <QLabel>

// The gap between chips in a line, copied into the flow.
static constexpr int RefsStackSpacing = 4;

TSLRefsViewController::TSLRefsViewController(QWidget *parent)
    : TSLFadeMaskView(parent)
{
    m_labelAndRefsStackView = new QBoxLayout(QBoxLayout::LeftToRight, this);
    m_labelAndRefsStackView->setContentsMargins(0, 0, 0, 0);
    m_labelAndRefsStackView->setSpacing(RefsStackSpacing);
    m_titleLabel = new QLabel(this);
    m_titleLabel->setTextFormat(Qt::PlainText);
    // Hidden until configureForCommit() brings a title, so it takes no room in the row.
    m_titleLabel->hide();
    m_refsStack = new QWidget(this);
    m_refsStackLayout = new QBoxLayout(QBoxLayout::LeftToRight, m_refsStack);
    m_refsStackLayout->setContentsMargins(0, 0, 0, 0);
    m_refsStackLayout->setSpacing(RefsStackSpacing);
    // The title lines up with the first row of chips.
    m_labelAndRefsStackView->addWidget(m_titleLabel, 0, Qt::AlignTop);
    m_labelAndRefsStackView->addWidget(m_refsStack, 1);
    // The row shows what fits; a chip beyond the edge is cut off there, under the fade.
    setAttribute(Qt::WA_NoSystemBackground);
    // Called directly because setOverallAlignment() returns early for the default value, which
    // would leave the fade and the layouts without their first alignment.
    applyOverallAlignment();
    updateRefsLayoutMode();
}

void TSLRefsViewController::setRefsOrientation(Qt::Orientation orientation)
{
    // This turns the single line only; the flow keeps its rows whatever the orientation.
    m_refsStackLayout->setDirection(orientation == Qt::Vertical ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
}

void TSLRefsViewController::setRefsAlignment(Qt::Alignment alignment)
{
    // Kept as well as applied, because the flow may not exist yet; ensureRefsFlowView() hands it
    // over later.
    m_refsAlignment = alignment;
    m_refsStackLayout->setAlignment(alignment);
    if (m_refsFlowView)
        m_refsFlowView->setItemAlignment(alignment);
}

void TSLRefsViewController::setOverallAlignment(Qt::Alignment alignment)
{
    if (alignment == m_overallAlignment)
        return;
    m_overallAlignment = alignment;
    applyOverallAlignment();
}

void TSLRefsViewController::applyOverallAlignment()
{
    const bool trailing = (m_overallAlignment & (Qt::AlignTrailing | Qt::AlignRight)) != 0;
    const bool leading = (m_overallAlignment & (Qt::AlignLeading | Qt::AlignLeft)) != 0;
    // A value that names neither side, such as Qt::AlignTop alone, leaves the fade and alignment
    // as they were. With both sides set, trailing wins.
    if (!trailing && !leading)
        return;
    // The fade goes on the side opposite the pinned edge, since that is where a row that is too
    // long gets cut off.
    setFadedEdges(trailing ? FadeLeading : FadeTrailing);
    m_labelAndRefsStackView->setAlignment(trailing ? Qt::AlignTrailing : Qt::AlignLeading);
    m_refsStackLayout->setAlignment(m_refsAlignment | (trailing ? Qt::AlignTrailing : Qt::AlignLeading));
}

void TSLRefsViewController::setWrapsRefs(bool wraps)
{
    if (wraps == m_wrapsRefs)
        return;
    m_wrapsRefs = wraps;
    updateRefsLayoutMode();
}

void TSLRefsViewController::ensureRefsFlowView()
{
    if (m_refsFlowView)
        return;
    m_refsFlow = new QWidget(this);
    m_refsFlowView = new TSLWrappingFlowView(m_refsFlow);
    // Spacing is taken from the line so both modes look alike, and is set while the flow is empty,
    // before any height has been measured with it.
    m_refsFlowView->setItemSpacing(m_refsStackLayout->spacing());
    m_refsFlowView->setLineSpacing(m_refsStackLayout->spacing());
    m_refsFlowView->setItemAlignment(m_refsAlignment);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // The flow's height follows from its width: a narrower view needs more rows.
    policy.setHeightForWidth(true);
    m_refsFlow->setSizePolicy(policy);
}

QWidget *TSLRefsViewController::activeRefsContainer()
{
    if (!m_wrapsRefs)
        return m_refsStack;
    ensureRefsFlowView();
    return m_refsFlow;
}

void TSLRefsViewController::updateRefsLayoutMode()
{
    QWidget *shown = activeRefsContainer();
    QWidget *other = shown == m_refsStack ? m_refsFlow : m_refsStack;
    // The constructor has already placed the line, so its first call skips the swap. After
    // setWrapsRefs(true) the new flow has index -1, and the line is taken out in its favour.
    // Removing a widget from a layout does not hide it, hence the explicit hide().
    if (m_labelAndRefsStackView->indexOf(shown) < 0) {
        if (other) {
            m_labelAndRefsStackView->removeWidget(other);
            other->hide();
        }
        // Index 1 is the place after the title, which stays in the layout even while hidden.
        m_labelAndRefsStackView->insertWidget(1, shown, 1);
        shown->show();
    }
    if (m_refsFlowView)
        m_refsFlowView->setItemAlignment(m_refsAlignment);
    updateGeometry();
}

QList<TSLReferenceView *> TSLRefsViewController::referenceViews() const
{
    // Being const, this cannot create the flow as activeRefsContainer() does, so it falls back to
    // the line when there is none.
    QWidget *container = m_wrapsRefs && m_refsFlow ? m_refsFlow : m_refsStack;
    return container->findChildren<TSLReferenceView *>(Qt::FindDirectChildrenOnly);
}

void TSLRefsViewController::configureForCommit(const std::shared_ptr<TSLGitCommit> &commit,
                                               const QStringList &referenceNames, const QString &title, int controlSize)
{
    // Both containers are emptied, since chips from before a mode change remain in the one now
    // hidden. Deleting a chip also makes Qt drop its layout item.
    for (QWidget *container : {m_refsStack, m_refsFlow}) {
        if (!container)
            continue;
        for (TSLReferenceView *chip : container->findChildren<TSLReferenceView *>(Qt::FindDirectChildrenOnly))
            delete chip;
    }
    if (title.isNull()) {
        m_titleLabel->hide();
    } else {
        QFont font = m_titleLabel->font();
        font.setPointSizeF(systemFontSizeForControlSize(controlSize));
        m_titleLabel->setFont(font);
        m_titleLabel->setText(title);
        m_titleLabel->show();
    }
    // Without a commit or repository the settings stay null, and remote chips then get neither a
    // prefix nor a link.
    std::shared_ptr<TSLGitRepositoryUserSettings> settings;
    if (commit && commit->repository())
        settings = commit->repository()->userSettings();
    for (const QString &name : referenceNames) {
        const bool remote = name.startsWith(RemoteReferencesPrefix);
        // The switch is read here only, so changing it shows at the next configureForCommit().
        if (remote && !m_showRemoteRefs)
            continue;
        // When wrapping, activeRefsContainer() also makes sure the flow exists, which the use of
        // m_refsFlowView below relies on.
        auto *chip = new TSLReferenceView(activeRefsContainer());
        chip->setControlSize(controlSize);
        chip->setMaximumWidth(m_referenceMaximumWidth);
        if (remote && settings)
            chip->setRemotePrefix(settings->refRemotePrefix());
        chip->setRefName(name);
        if (remote && settings)
            chip->setLink(settings->urlForRefName(name), settings->accountName());
        if (m_wrapsRefs)
            m_refsFlowView->addFlowSubview(chip);
        else
            m_refsStackLayout->addWidget(chip);
        // A child added to a visible parent starts hidden, and the flow gives hidden items no
        // place.
        chip->show();
    }
    updateGeometry();
}
