/*
 * Feeds one path bar from a file list and runs its showing and hiding. A change of either
 * selection or of the difference leads to updateShownFiles, which works out where the paths part
 * and passes files and index to the bar. Swapping only asks the file list to swap; the bar follows
 * when the list signals the change. setHidden keeps at most one current animation, and m_animation
 * and its completion handler are set and cleared together so that an overtaken animation cannot
 * finish the newer change.
 */
#include "TSPathBarViewController.h"

#include "NSURLGRNLAdditions.h"
#include "TSChangesetItem.h"
#include "TSDocument.h"
#include "TSFile.h"
#include "TSFileArrayController.h"
#include "TSImageAdditions.h"
#include "TSLSinglePathViewController.h"
#include "TSMainWindowController.h"
#include "TSPathBarView.h"
#include "TSResource.h"
#include "TSThemeColors.h"

#include <QAction>
#include <QDir>
#include <QEasingCurve>
#include <QGraphicsOpacityEffect>
#include <QVariantAnimation>

TSPathBarViewController *TSPathBarViewController::newViewControllerWithLayout(int layoutType)
{
    return new TSPathBarViewController(layoutType);
}

TSPathBarViewController::TSPathBarViewController(int layoutType, QObject *parent)
    : TSViewController(parent)
{
    m_pathBar = new TSPathBarView(layoutType);
    m_pathBar->setGeometry(0, 0, 10, TSPathBarView::PreferredHeight);
    m_pathBar->setFixedHeight(TSPathBarView::PreferredHeight);
    m_pathBar->setPathBarViewController(this);
    setView(m_pathBar);
}

// The observations end with the controller, so no change reaches a controller that is gone.
TSPathBarViewController::~TSPathBarViewController()
{
    // The document's layout signal is connected to the bar, not to this object, so destroying the
    // controller alone would not end that connection.
    setFileArrayController(nullptr);
    if (m_animation)
        m_animation->stop();
}

TSPathBarView *TSPathBarViewController::pathBar() const
{
    return m_pathBar;
}

int TSPathBarViewController::heightConstant() const
{
    // A fixed height sets minimum and maximum alike, so the maximum is the height last asked for,
    // even if no layout pass has applied it yet.
    return m_pathBar->maximumHeight();
}

void TSPathBarViewController::setHeightConstant(int height)
{
    m_pathBar->setFixedHeight(height);
}

void TSPathBarViewController::setFileArrayController(TSFileArrayController *fileArrayController)
{
    // Setting the same list again must not connect twice, or one change would update the bar
    // twice.
    if (fileArrayController == m_fileArrayController)
        return;
    for (const QMetaObject::Connection &observation : std::as_const(m_fileArrayObservations))
        disconnect(observation);
    m_fileArrayObservations.clear();
    m_fileArrayController = fileArrayController;
    // Without a list the bar keeps the files it last showed.
    if (!fileArrayController)
        return;
    m_fileArrayObservations << connect(fileArrayController, &TSFileArrayController::selectionAChanged, this,
                                       &TSPathBarViewController::updateShownFiles)
                            << connect(fileArrayController, &TSFileArrayController::selectionBChanged, this,
                                       &TSPathBarViewController::updateShownFiles)
                            << connect(fileArrayController, &TSFileArrayController::differenceChanged, this,
                                       &TSPathBarViewController::updateShownFiles);
    // The bar follows its own document's layout style whenever that document says it may have changed.
    if (auto *document = dynamic_cast<TSDocument *>(fileArrayController->document()))
        m_fileArrayObservations << connect(document, &TSDocument::pathBarLayoutChanged, m_pathBar,
                                           &TSPathBarView::updateComparisonLayout);
    // The signals report only later changes, so the present selection is fetched once here.
    updateShownFiles();
}

void TSPathBarViewController::setCanSwap(bool canSwap)
{
    m_pathBar->setCanSwap(canSwap);
}

void TSPathBarViewController::setSwapVertical(bool swapVertical)
{
    m_swapVertical = swapVertical;
    m_pathBar->setSwapVertical(swapVertical);
}

void TSPathBarViewController::setNumberOfUnresolvedConflicts(quint64 count)
{
    m_numberOfUnresolvedConflicts = count;
    m_pathBar->setNumberOfUnresolvedConflicts(count);
}

static qint64 pathBarIndexIfBothPaths(const QUrl &first, const QUrl &second)
{
    // A missing side arrives as an empty URL and must not be compared as if it were a path.
    if (first.path().isEmpty() || second.path().isEmpty())
        return TSPathBarViewController::NotFound;
    return grnl_divergentPathComponentIndexForURLs(first, second);
}

static qint64 pathBarComponentCount(const QString &path)
{
    // The root "/" counts as a component of an absolute path.
    const QString clean = QDir::cleanPath(path);
    // "/repo/src/a.txt" gives 3 parts plus 1 for the root, so 4; the relative "src/a.txt" gives 2.
    return clean.split(QLatin1Char('/'), Qt::SkipEmptyParts).size() + (clean.startsWith(QLatin1Char('/')) ? 1 : 0);
}

qint64 TSPathBarViewController::divergentComponentIndex(const QUrl &urlA, const QUrl &urlB, const QUrl &urlM,
                                                        bool hasMergedResource, bool bIsTemporary,
                                                        const QString &bRelativePath)
{
    const qint64 ab = pathBarIndexIfBothPaths(urlA, urlB);
    if (hasMergedResource) {
        const qint64 am = pathBarIndexIfBothPaths(urlA, urlM);
        const qint64 bm = pathBarIndexIfBothPaths(urlB, urlM);
        // All three pairs must be comparable; if one is not, the known ones are dropped and the
        // relative path of B is tried. With ab 3, am 5 and bm 3 the result is 3.
        if (ab != NotFound && am != NotFound && bm != NotFound)
            return std::min({ab, am, bm});
    } else if (ab != NotFound) {
        return ab;
    }
    // Subtracting the counts gives the index at which the repository path starts:
    // "/repo/src/a.txt" with "src/a.txt" gives 4 - 2 = 2, which is "src" after "/" and "repo".
    if (!bIsTemporary && !bRelativePath.isEmpty() && !urlB.path().isEmpty())
        return pathBarComponentCount(urlB.path()) - pathBarComponentCount(bRelativePath);
    return NotFound;
}

void TSPathBarViewController::updateShownFiles()
{
    if (!m_fileArrayController)
        return;
    const std::shared_ptr<TSFile> fileA = m_fileArrayController->selectionA();
    const std::shared_ptr<TSFile> fileB = m_fileArrayController->selectionB();
    const std::shared_ptr<TSFile> fileM = m_fileArrayController->mergedFile();
    // With no file at all the bar is left as it is rather than emptied.
    if (!fileA && !fileB && !fileM)
        return;
    const auto resourceOf = [](const std::shared_ptr<TSFile> &file) { return file ? file->resource() : nullptr; };
    const auto displayURLOf = [&](const std::shared_ptr<TSFile> &file) {
        const std::shared_ptr<TSResource> resource = resourceOf(file);
        return resource ? resource->displayURL() : QUrl();
    };
    const std::shared_ptr<TSResource> resourceB = resourceOf(fileB);
    const qint64 index = divergentComponentIndex(
        displayURLOf(fileA), displayURLOf(fileB), displayURLOf(fileM), resourceOf(fileM) != nullptr,
        resourceB && resourceB->isTemporaryResource(), resourceB ? resourceB->relativePath() : QString());
    m_pathBar->setFileA(fileA, fileB, fileM, index);
}

void TSPathBarViewController::setHidden(bool hidden, bool animated,
                                        std::function<void(bool finished)> completionHandler)
{
    // There is nothing to animate before the view is loaded. The handler still hears true, so a
    // caller waiting for it goes on, but the requested state is not kept for later.
    if (!isViewLoaded()) {
        if (completionHandler)
            completionHandler(true);
        return;
    }
    // A change still under way is overtaken: it reports that it did not finish.
    if (m_animation) {
        QVariantAnimation *overtaken = m_animation;
        std::function<void(bool)> overtakenCompletion = std::move(m_animationCompletion);
        // Cleared before the stop, so that the finished handler of the old animation would fail
        // its test against m_animation. Stopping leaves height and opacity where they were, and
        // the new change starts from there.
        m_animation = nullptr;
        overtaken->stop();
        overtaken->deleteLater();
        if (overtakenCompletion)
            overtakenCompletion(false);
    }
    const int targetHeight = hidden ? 0 : TSPathBarView::PreferredHeight;
    const double targetAlpha = hidden ? 0 : 1;
    if (!animated) {
        setHeightConstant(targetHeight);
        // Removing the effect also drops a partial opacity left by an overtaken animation.
        m_pathBar->setGraphicsEffect(nullptr);
        m_pathBar->setHidden(hidden);
        if (completionHandler)
            completionHandler(true);
        return;
    }
    // An effect still in place belongs to an overtaken change and is reused for its opacity. A
    // hide stopped at progress 0.25 leaves height 21 and opacity 0.75, and a new show continues
    // from those values without a jump.
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(m_pathBar->graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(m_pathBar);
        effect->setOpacity(m_pathBar->isHidden() ? 0 : 1);
        m_pathBar->setGraphicsEffect(effect);
    }
    // The bar has to be visible to animate, so it is first brought to zero height and opacity;
    // shown before that, it could flash at full size.
    if (!hidden && m_pathBar->isHidden()) {
        setHeightConstant(0);
        effect->setOpacity(0);
        m_pathBar->show();
    }
    // Read after the step above, so a bar that was hidden starts from 0.
    const int startHeight = heightConstant();
    const double startAlpha = effect->opacity();
    auto *animation = new QVariantAnimation(this);
    animation->setDuration(AnimationDurationMilliseconds);
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    connect(animation, &QVariantAnimation::valueChanged, this,
            [this, effect, startHeight, startAlpha, targetHeight, targetAlpha](const QVariant &value) {
                // The value is already eased. Showing from 0 reaches lround(0 + 28 * 0.5) = 14 at
                // progress 0.5.
                const double progress = value.toDouble();
                setHeightConstant(int(std::lround(startHeight + (targetHeight - startHeight) * progress)));
                effect->setOpacity(startAlpha + (targetAlpha - startAlpha) * progress);
            });
    connect(animation, &QVariantAnimation::finished, this, [this, animation, hidden] {
        if (animation != m_animation)
            return;
        // The handler is taken out of the member and called last, when the bar is in its final
        // state, so it may itself start another change through setHidden.
        std::function<void(bool)> completion = std::move(m_animationCompletion);
        m_animation = nullptr;
        animation->deleteLater();
        m_pathBar->setGraphicsEffect(nullptr);
        // On a hide the widget stays visible until this point, since the fade could not be seen
        // otherwise.
        m_pathBar->setHidden(hidden);
        if (completion)
            completion(true);
    });
    // Both members are set before the start because the finished handler compares itself with
    // m_animation and takes the completion from the other.
    m_animation = animation;
    m_animationCompletion = std::move(completionHandler);
    animation->start();
}

void TSPathBarViewController::configureForChangesetItem(const TSChangesetItem &item)
{
    struct Badge
    {
        QIcon image;
        QColor tint;
    };
    // These values stand for a status that the switch does not name.
    Badge a{headerAIcon(), scopeModifiedColor()};
    Badge b{headerBIcon(), scopeModifiedColor()};
    QString label = QStringLiteral("Modified File");
    switch (item.status()) {
    case TSChangesetItem::Added:
        a = {changesetAddedIcon(), scopeAddedColor()};
        // An empty badge gives column B a null icon and an invalid colour; the loop below still
        // sets its label and custom header.
        b = {};
        label = QStringLiteral("Added File");
        break;
    case TSChangesetItem::Deleted:
        a = {changesetDeletedIcon(), scopeDeletedColor()};
        b = {};
        label = QStringLiteral("Deleted File");
        break;
    case TSChangesetItem::Moved:
        // A move marks A in the deleted colour and B in the added one. A copy differs in A, which
        // takes the modified colour.
        a = {changesetMovedIcon(), scopeDeletedColor()};
        b = {changesetMovedIcon(), scopeAddedColor()};
        label = QStringLiteral("Moved File");
        break;
    case TSChangesetItem::Copied:
        a = {changesetCopiedIcon(), scopeModifiedColor()};
        b = {changesetCopiedIcon(), scopeAddedColor()};
        label = QStringLiteral("Copied File");
        break;
    case TSChangesetItem::Untracked:
        a = {changesetUntrackedIcon(), scopeUntrackedColor()};
        b = {};
        label = QStringLiteral("Untracked File");
        break;
    default:
        break;
    }
    const Badge badges[2] = {a, b};
    TSLSinglePathViewController *columns[2] = {m_pathBar->pathViewControllerA(), m_pathBar->pathViewControllerB()};
    for (int column = 0; column < 2; ++column) {
        columns[column]->setCustomABImage(badges[column].image);
        columns[column]->setCustomABTintColor(badges[column].tint);
        columns[column]->setCustomABLabel(label);
        columns[column]->setHeader(TSLSinglePathViewController::HeaderCustom);
    }
}

bool TSPathBarViewController::validateMenuItem(QAction *item)
{
    // Only the swap action depends on the bar; other actions, and a null item, count as enabled.
    if (item && item->property(TSMainWindowController::ActionPropertyName).toByteArray() == "swapAB")
        return m_pathBar->canSwap();
    return true;
}

void TSPathBarViewController::swapAB(QObject *)
{
    if (m_fileArrayController)
        m_fileArrayController->swapAB();
}

void TSPathBarViewController::updateAppearanceForWindow(QWidget *window, bool renderAsActive)
{
    // A widget without a parent is its own window(), so a bar not yet placed in another window is
    // skipped.
    if (view()->window() && view()->window() != view())
        m_pathBar->updateAppearanceForWindow(window, renderAsActive);
}
