/*
 * Shows two strings as a small text comparison in a popover beside an anchor widget, with headers
 * naming the sides and a button that opens the full comparison. A showing wraps the strings in
 * dynamic file resources, builds a container for the chosen layout, sizes it from an estimate and
 * then hands the files to a data controller. When a pane reports its layout, the height is
 * animated to fit the real text. Closing the popover tears the comparison down, while the popover
 * and the view stay for the next showing. The strings, files or history must be set before
 * showing.
 */
#include "TSLMiniTextComparisonViewController.h"

#include "PLUserDefaults.h"
#include "TGCDifftoolConfiguration.h"
#include "TSBlocksContainerViewController.h"
#include "TSDocument.h"
#include "TSDocumentController.h"
#include "TSDynamicFileManager.h"
#include "TSDynamicFileResource.h"
#include "TSFileArrayController.h"
#include "TSFluidContainerViewController.h"
#include "TSImageAdditions.h"
#include "TSLGitCommit.h"
#include "TSLGitRepository.h"
#include "TSLGitRepositoryUserSettings.h"
#include "TSLGlassChip.h"
#include "TSLMarkdownStyling.h"
#include "TSLPopover.h"
#include "TSLPreferenceKeys.h"
#include "TSLSymbolImage.h"
#include "TSOrigin.h"
#include "TSResourceManager.h"
#include "TSStagingController.h"
#include "TSTextScopeDataController.h"
#include "TSTextScopeFontController.h"
#include "TSTextScopeThemeController.h"
#include "TSTextScopeViewController.h"
#include "TSTextViewController.h"
#include "TSThemeColors.h"
#include "TSUnifiedContainerViewController.h"
#include "TSUnifiedLineNumbersView.h"
#include "VLComparisonIndex.h"
#include "VLLayoutManager.h"
#include "VLScrollView.h"
#include "VLTextView.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>

static constexpr int kMiniComparisonHeaderIconSize = 17;
static constexpr int kMiniComparisonAnimationMilliseconds = 100;

TSLMiniTextComparisonViewController::TSLMiniTextComparisonViewController(QObject *parent)
    : QKViewController(parent)
{
}

TSLMiniTextComparisonViewController::~TSLMiniTextComparisonViewController()
{
    // Runs before the popover goes, because the popover takes the view with it and the container's
    // view must be detached from that view first.
    releaseComparison();
    if (m_popover) {
        // The popover owns the view; it goes without telling anyone.
        m_popover->disconnect(this);
        delete m_popover;
    }
}

void TSLMiniTextComparisonViewController::setTextScopeViewController(TSTextScopeViewController *scope)
{
    m_textScopeViewController = scope;
}

TSDocument *TSLMiniTextComparisonViewController::parentDocument() const
{
    return m_parentDocument;
}

void TSLMiniTextComparisonViewController::setParentDocument(TSDocument *document)
{
    m_parentDocument = document;
}

TSTextABViewController *TSLMiniTextComparisonViewController::containerViewController() const
{
    return m_containerViewController;
}

TSLPopover *TSLMiniTextComparisonViewController::popover() const
{
    return m_popover;
}

QSizeF TSLMiniTextComparisonViewController::contentSizeForEstimatedTextSize(QSizeF estimatedTextSize, int viewToUse)
{
    // An estimate of 300 by 120 becomes 600 wide for two panes and stays 300 for the single
    // unified pane; the height is 120 plus ChromeHeight in both cases.
    const double panes = viewToUse == UnifiedView ? 1 : 2;
    return {estimatedTextSize.width() * panes, estimatedTextSize.height() + ChromeHeight};
}

QSizeF TSLMiniTextComparisonViewController::limitsForScrollViewSize(QSizeF scrollViewSize)
{
    // A zero size, passed when the anchor sits in no scroll view, gives a width limit of
    // LimitWidthMargin and a height limit of 0, which the callers take as no height limit.
    return {2 * scrollViewSize.width() + LimitWidthMargin, scrollViewSize.height()};
}

QString TSLMiniTextComparisonViewController::historyItemLabel(const TSLGitHistoryItem &item)
{
    // A branch takes precedence over the file name. Both names are escaped because updateHeaders()
    // renders history labels as Markdown, where a name such as a*b*c would otherwise lose its
    // asterisks.
    if (item.branchReference())
        return tr("On branch **%1**").arg(markdownLiteralText(item.branchReference()->shorthand()));
    return markdownLiteralText(QFileInfo(item.fileURL().path()).fileName());
}

std::optional<QVariantMap> TSLMiniTextComparisonViewController::scopeDefaults() const
{
    // The small comparison follows the user's text settings, never the merge's own changes to them.
    const PLUserDefaults &defaults = PLUserDefaults::standardUserDefaults();
    QVariantMap values;
    for (const QString &key :
         {TSShowLineNumbersUserDefaultsKey, TSTextScopeViewController::VLTextViewLineWrapsUserDefaultsKey,
          TSTextScopeViewController::TSHideAllInvisiblesUserDefaultsKey,
          TSTextScopeViewController::TSShowInvisiblesInChangesOnlyDefaultsKey,
          TSTextScopeViewController::TSHighlightSyntaxUserDefaultsKey}) {
        // A setting with no stored value is left out of the map rather than inserted as an invalid
        // one. The result always holds a map, though it may be empty.
        const QVariant value = defaults.objectForKey(key);
        if (value.isValid())
            values.insert(key, value);
    }
    return values;
}

void TSLMiniTextComparisonViewController::loadView()
{
    auto *view = new QWidget;
    auto *layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(6, 0, 6, 0);
    // Takes the member pointers by reference and fills them in, so both sides get the same widgets
    // in the same order; the stretch added between the two calls pushes the second side to the
    // right edge.
    const auto addSide = [header](QPointer<QLabel> &image, QPointer<QLabel> &label, QPointer<TSLCommitHashView> &hash) {
        image = new QLabel;
        label = new QLabel;
        label->setTextFormat(Qt::PlainText);
        hash = new TSLCommitHashView;
        header->addWidget(image);
        header->addWidget(label);
        header->addWidget(hash);
    };
    addSide(m_leftHeaderImageView, m_leftHeaderLabel, m_leftHeaderHashView);
    header->addStretch(1);
    addSide(m_rightHeaderImageView, m_rightHeaderLabel, m_rightHeaderHashView);
    layout->addLayout(header);

    // An empty holder that takes the spare height. Each showing puts its container's view in here,
    // and the size of the whole popover is steered by fixing the size of this widget.
    m_containerView = new QWidget;
    m_containerLayout = new QVBoxLayout(m_containerView);
    m_containerLayout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_containerView, 1);

    auto *footer = new QHBoxLayout;
    footer->setContentsMargins(6, 0, 6, 4);
    footer->addStretch(1);
    m_openButton = new QPushButton(tr("Open"));
    m_openButton->setToolTip(tr("Open the comparison in a new window"));
    connect(m_openButton, &QPushButton::clicked, this, [this] { openButtonAction(m_openButton); });
    footer->addWidget(m_openButton);
    layout->addLayout(footer);
    setView(view);
}

void TSLMiniTextComparisonViewController::updateHeaders()
{
    const bool history = hasHistory();
    // Without history or files there is nothing the button could open, so it is hidden as well as
    // disabled.
    const bool canOpen = history || !m_fileURLs.isEmpty();
    m_openButton->setVisible(canOpen);
    m_openButton->setEnabled(canOpen);

    const QColor tint = scopeModifiedColor();
    const QIcon baseIcon = m_viewToUse == UnifiedView ? headerBaseUnifiedIcon() : headerBaseIcon();
    QIcon sideIcon;
    QString sideTitle;
    // Any other comparison type leaves the icon null and the title empty, which clears the
    // right-hand image and its tooltip below.
    if (m_comparisonType == BaseToA) {
        sideIcon = headerAIcon();
        sideTitle = tr("File A");
    } else if (m_comparisonType == BaseToB) {
        sideIcon = headerBIcon();
        sideTitle = tr("File B");
    }
    m_leftHeaderImageView->setPixmap(TSLSymbolImage::tintedPixmap(baseIcon, kMiniComparisonHeaderIconSize, tint));
    m_leftHeaderImageView->setToolTip(tr("Base File"));
    m_rightHeaderImageView->setPixmap(
        sideIcon.isNull() ? QPixmap() : TSLSymbolImage::tintedPixmap(sideIcon, kMiniComparisonHeaderIconSize, tint));
    m_rightHeaderImageView->setToolTip(sideTitle);

    // The commits are cleared first because these views are reused: a hash left from an earlier
    // showing would otherwise reappear, since visibility below depends on commit().
    for (TSLCommitHashView *hash : {m_leftHeaderHashView.data(), m_rightHeaderHashView.data()}) {
        hash->setControlSize(TSLControlSizeMini);
        hash->setDelegate(this);
        hash->setCommit(nullptr);
    }

    const auto nameOf = [](const TSStagedURL &staged) {
        return staged.displayName.isEmpty() ? QFileInfo(staged.url.path()).fileName() : staged.displayName;
    };
    // The first file names the left side and the last the right, so a single file would name both.
    // With no files the tooltips set above serve as labels, for example "Base File" and "File A".
    QString labelA = m_fileURLs.isEmpty() ? m_leftHeaderImageView->toolTip() : nameOf(m_fileURLs.first());
    QString labelB = m_fileURLs.isEmpty() ? m_rightHeaderImageView->toolTip() : nameOf(m_fileURLs.last());
    // History replaces the file labels. first() and last() need a non-empty list, which
    // hasHistory() has to guarantee.
    if (history) {
        const TSLGitHistoryItem &itemA = m_historyItems.first();
        const TSLGitHistoryItem &itemB = m_historyItems.last();
        labelA = historyItemLabel(itemA);
        labelB = historyItemLabel(itemB);
        // Hashes appear for both sides or for neither: if one item has no commit, both views keep
        // the null commit set above and stay hidden. The link name for both comes from the
        // repository of the first item.
        if (itemA.commit() && itemB.commit()) {
            const auto repository = itemA.commit()->repository();
            const auto settings = repository ? repository->userSettings() : nullptr;
            if (settings && !settings->accountName().isEmpty()) {
                m_leftHeaderHashView->setLinkName(settings->accountName());
                m_rightHeaderHashView->setLinkName(settings->accountName());
            }
            m_leftHeaderHashView->setCommit(itemA.commit());
            m_rightHeaderHashView->setCommit(itemB.commit());
        }
    }
    // History labels are Markdown (the branch in bold); file names are plain text.
    for (QLabel *label : {m_leftHeaderLabel.data(), m_rightHeaderLabel.data()})
        label->setTextFormat(history ? Qt::MarkdownText : Qt::PlainText);
    m_leftHeaderLabel->setText(labelA);
    m_rightHeaderLabel->setText(labelB);
    m_leftHeaderHashView->setVisible(history && m_leftHeaderHashView->commit());
    m_rightHeaderHashView->setVisible(history && m_rightHeaderHashView->commit());
}

void TSLMiniTextComparisonViewController::showAsPopoverRelativeToRect(const QRect &rect, QWidget *anchorView,
                                                                      QSizeF estimatedTextSize)
{
    // Called for its effect: it makes sure the view is loaded, since updateHeaders() uses the
    // labels and button that loadView() creates.
    view();
    // Only a null string stops the showing; an empty one is compared as empty text. Returning here
    // leaves the headers and any comparison already shown untouched.
    if (m_stringA.isNull() || m_stringB.isNull())
        return;
    updateHeaders();

    // A new showing replaces the comparison shown: its files go at once.
    releaseComparison();
    // The resources are named after the header labels, so updateHeaders() must have run for this
    // showing.
    const QString nameA = m_leftHeaderLabel->text();
    const QString nameB = m_rightHeaderLabel->text();
    TSDynamicFileManager &dynamicFiles = TSDynamicFileManager::sharedManager();
    m_stringAResource = dynamicFiles.dynamicFileResourceForContentObject(m_stringA, nameA, TSOrigin::MiniComparison);
    m_stringBResource = dynamicFiles.dynamicFileResourceForContentObject(m_stringB, nameB, TSOrigin::MiniComparison);
    // If one resource could not be made, the other is released too. No container is built and the
    // delegate is not told of an appearance.
    if (!m_stringAResource || !m_stringBResource) {
        releaseComparison();
        return;
    }
    // Registered under this object as the user; releaseComparison() must unregister with the same
    // one.
    TSResourceManager::sharedManager().registerResources({m_stringAResource, m_stringBResource}, this);

    m_fileArrayController = std::make_unique<TSFileArrayController>();
    m_fileArrayController->addObjects({m_stringAResource, m_stringBResource});
    m_textScopeDataController = std::make_unique<TSTextScopeDataController>(this, false);
    TSTextABViewController *container = nullptr;
    if (m_viewToUse == FluidView)
        container = new TSFluidContainerViewController(this);
    else if (m_viewToUse == UnifiedView)
        container = new TSUnifiedContainerViewController(this);
    else
        container = new TSBlocksContainerViewController(this);
    m_containerViewController = container;
    addChildViewController(container);
    // First half of a pair: the data controller hears of the container before the popover shows,
    // and viewControllerDidBecomeDetail() follows once the popover is up and the files are set.
    m_textScopeDataController->viewControllerWillBecomeDetail(container);

    // Made on the first showing and reused afterwards. It must survive closing because it owns the
    // view, and with it the labels and layouts that the members here point to.
    if (!m_popover) {
        m_popover = new TSLPopover(view(), anchorView, TSLPopover::Transient);
        m_popover->setDeletesWhenClosed(false);
        connect(m_popover, &TSLPopover::closed, this, &TSLMiniTextComparisonViewController::popoverDidClose);
    }
    m_containerLayout->addWidget(container->view());

    // Width: one pane's estimate per pane; height: the estimate with the chrome,
    // giving way to the limits beside the pane's scroll view.
    QWidget *scrollView = anchorView;
    // Finds the nearest scroll view at or above the anchor; the result is null if there is none.
    while (scrollView && !qobject_cast<VLScrollView *>(scrollView))
        scrollView = scrollView->parentWidget();
    m_contentSize = contentSizeForEstimatedTextSize(estimatedTextSize, m_viewToUse);
    m_limits = limitsForScrollViewSize(scrollView ? QSizeF(scrollView->size()) : QSizeF(0, 0));
    // Chrome is what the view needs besides the container: header, footer and spacing. With a
    // limit of 400, chrome of 50 and content of 500, the container gets 350. With a limit of 40,
    // which is below the chrome, the limit is ignored and it gets 500.
    const double chrome = view()->sizeHint().height() - m_containerView->sizeHint().height();
    const double width = std::min(m_contentSize.width(), m_limits.width());
    const double height = m_limits.height() > chrome ? std::min(m_contentSize.height(), m_limits.height() - chrome)
                                                     : m_contentSize.height();
    // Fixing the size also sets the minimum height, which fixLayout() reads as the start of its
    // animation.
    m_containerView->setFixedSize(QSizeF(width, height).toSize());

    m_popover->showRelativeToRect(rect, anchorView, TSLPopover::MaxYEdge);

    m_textScopeDataController->setFileArrayController(m_fileArrayController.get());
    m_textScopeDataController->viewControllerDidBecomeDetail(container);
    TSTextScopeThemeController &themes = TSTextScopeThemeController::sharedController();
    m_textScopeDataController->selectedThemeDidChange(QVariant::fromValue(themes.selectedTheme()));
    // Uses the font of the text scope this was opened from while that scope is still there, and
    // the default font otherwise.
    TSTextScopeFont::applyFontSettingsToLayoutPanes(container,
                                                    m_textScopeViewController
                                                        ? m_textScopeViewController->textFont().currentFont()
                                                        : TSTextScopeFontController::defaultController().font());

    for (TSTextViewController *pane : container->textViewControllers()) {
        if (VLTextView *text = pane->textView())
            text->setTextContainerInset(QSizeF(0, 0));
        VLLineNumbersView *gutter = pane->lineNumbersView();
        // Only the unified gutter has indicators. The base side is marked β, the other A for
        // BaseToA and B for any other comparison type.
        if (auto *unified = qobject_cast<TSUnifiedLineNumbersView *>(gutter)) {
            unified->setIndicatorA(QStringLiteral("\u03B2"));
            unified->setIndicatorB(m_comparisonType == BaseToA ? QStringLiteral("A") : QStringLiteral("B"));
        }
        // A pane that is not keyed to A takes the offset of side B, whatever its index.
        if (gutter)
            gutter->setLineNumberOffset(pane->comparisonIndex() == VLComparisonIndexAKey ? m_lineNumberOffsetA
                                                                                         : m_lineNumberOffsetB);
        connect(pane, &TSTextViewController::textDidLayout, this, &TSLMiniTextComparisonViewController::layoutComplete);
    }
    // Reached only when the whole showing succeeded; the early returns above skip it.
    if (m_delegate)
        m_delegate->miniComparisonDidAppear(this);
}

void TSLMiniTextComparisonViewController::layoutComplete()
{
    // sender() is set only during a signal call, so this must stay a slot connected to the panes.
    // Checking the pane against the current container ignores a signal from a comparison that has
    // since been replaced.
    auto *pane = qobject_cast<TSTextViewController *>(sender());
    if (m_containerViewController && pane && m_containerViewController->textViewControllers().contains(pane))
        fixLayout();
}

void TSLMiniTextComparisonViewController::fixLayout()
{
    if (!m_containerViewController || !m_containerView)
        return;
    // The tallest pane decides, so that the shorter text of the other side does not cut it off.
    // Panes without a text view or layout manager are skipped, and each measured pane is scrolled
    // back to its top.
    double tallest = 0;
    for (TSTextViewController *pane : m_containerViewController->textViewControllers()) {
        VLTextView *text = pane->textView();
        if (!text || !text->layoutManager())
            continue;
        if (VLScrollView *scroll = pane->scrollView())
            scroll->scrollToNewPoint(QPointF(0, 0));
        tallest = std::max(tallest, text->layoutManager()->usedRect().height());
    }
    const double chrome = view()->sizeHint().height() - m_containerView->sizeHint().height();
    double height = fittedHeightForTallestText(tallest);
    // The same limit as in the first sizing: it applies only when it leaves room beyond the
    // chrome. The width stays as it was set at showing.
    if (m_limits.height() > chrome)
        height = std::min(height, m_limits.height() - chrome);
    auto *animation = new QVariantAnimation(m_containerView);
    animation->setDuration(kMiniComparisonAnimationMilliseconds);
    // The minimum height is the currently fixed height, so when a second pane finishes its layout
    // the new animation starts from the height reached so far.
    animation->setStartValue(m_containerView->minimumHeight());
    // Rounded up so that a fractional height does not clip the last line: 120.2 becomes 121.
    animation->setEndValue(int(std::ceil(height)));
    connect(animation, &QVariantAnimation::valueChanged, m_containerView, [this](const QVariant &value) {
        m_containerView->setFixedHeight(value.toInt());
        if (m_popover)
            m_popover->adjustSize();
    });
    // Focus moves to the container only after the height has settled. Each pane's layout starts
    // its own animation, so layoutFitted may be emitted more than once in a showing.
    connect(animation, &QVariantAnimation::finished, this, [this] {
        if (m_containerView)
            m_containerView->setFocus();
        emit layoutFitted();
    });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

bool TSLMiniTextComparisonViewController::isVisible() const
{
    return m_popover && m_popover->isShown();
}

void TSLMiniTextComparisonViewController::hide()
{
    // Closing leads to popoverDidClose() through the popover's signal, which does the releasing;
    // nothing needs to be released here.
    if (isVisible())
        m_popover->close();
}

void TSLMiniTextComparisonViewController::openButtonAction(QObject *)
{
    TSStagingController &staging = TSStagingController::sharedController();
    // History takes precedence over files, as in the headers. Both lists are cleared by
    // popoverDidClose(), so they must be read before the popover closes.
    if (hasHistory())
        staging.openDocumentForURLHistoryItems(m_mergeURL, m_historyItems, m_parentDocument);
    else if (!m_fileURLs.isEmpty())
        staging.openDocumentForURLs(m_fileURLs, m_parentDocument);
}

// Also handles a comparison that is half built or already gone, as each object is tested before
// use; the destructor, a failed showing, a new showing and closing all rely on this. The order
// runs from users to what they use: the data controller lets go of the container, the container is
// deleted, then the file array and finally the resources go.
void TSLMiniTextComparisonViewController::releaseComparison()
{
    if (m_textScopeDataController) {
        m_textScopeDataController->removeObservations();
        m_textScopeDataController->viewControllerWillResignDetail(m_containerViewController);
        m_textScopeDataController->viewControllerWillBecomeDetail(nullptr);
    }
    if (TSTextABViewController *container = m_containerViewController) {
        container->removeObservations();
        // Asked first so that teardown does not load a view merely to remove it. Detaching takes
        // the view out of the holder's layout, leaving the holder empty for the next container.
        if (container->isViewLoaded()) {
            QWidget *containerView = container->view();
            containerView->hide();
            containerView->setParent(nullptr);
        }
        delete container;
    }
    // Goes before the file array controller, which it was given as a raw pointer.
    m_textScopeDataController.reset();
    if (m_fileArrayController)
        m_fileArrayController->cleanUp();
    m_fileArrayController.reset();
    QList<std::shared_ptr<TSResource>> resources;
    for (const auto &resource : {m_stringAResource, m_stringBResource})
        if (resource)
            resources << resource;
    // Unregistering comes before finalizing, so the resource manager no longer lists this object
    // as a user when the dynamic files are ended.
    TSResourceManager::sharedManager().unregisterResources(resources, this);
    for (const auto &resource : {m_stringAResource, m_stringBResource})
        if (resource)
            TSDynamicFileManager::sharedManager().finalizeDynamicResource(resource.get());
    m_stringAResource.reset();
    m_stringBResource.reset();
}

void TSLMiniTextComparisonViewController::popoverDidClose()
{
    // The files, history and scope last for one showing and must be set again before the next; the
    // two strings are not cleared here.
    releaseComparison();
    m_fileURLs.clear();
    m_mergeURL = QUrl();
    m_historyItems.clear();
    m_textScopeViewController = nullptr;
    // The delegate may let this controller go.
    if (m_delegate)
        m_delegate->miniComparisonDidDisappear(this);
}

int TSLMiniTextComparisonViewController::answeredHashViewMethods() const
{
    // The flags stand for the two delegate methods implemented below; a further one needs its flag
    // added here.
    return TSLCommitHashViewDelegate::OpenChangesetForCommitHashes | TSLCommitHashViewDelegate::OpenLinkForCommit;
}

void TSLMiniTextComparisonViewController::hashViewOpenChangesetForCommitHashes(TSLCommitHashView &view,
                                                                               const QStringList &hashes)
{
    // A view without a commit, or a commit without a repository, opens nothing, and neither do
    // hashes for which no configuration can be made.
    const auto commit = view.commit();
    const auto repository = commit ? commit->repository() : nullptr;
    if (!repository)
        return;
    if (const auto configuration
        = TGCDifftoolConfiguration::difftoolConfigurationWithURL(repository->workingCopyURL(), hashes))
        TSDocumentController::sharedDocumentController().openChangesetForConfiguration(configuration);
}

void TSLMiniTextComparisonViewController::hashViewOpenLinkForCommit(TSLCommitHashView &,
                                                                    const std::shared_ptr<TSLGitCommit> &commit)
{
    // The null checks run from commit to repository to settings, so the commit is dereferenced
    // below only when it exists.
    const auto repository = commit ? commit->repository() : nullptr;
    const auto settings = repository ? repository->userSettings() : nullptr;
    // A hosting service's address opens only as a web link.
    if (settings)
        openChipWebLink(settings->urlForCommit(*commit));
}
