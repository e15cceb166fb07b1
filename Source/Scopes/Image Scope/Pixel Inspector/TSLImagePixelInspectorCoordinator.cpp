/*
 * Turns a document point into one sampling pass over images A and B and pushes the results into
 * the view controller. Points enter through updateForDocumentPoint, which runs
 * performUpdateForDocumentPoint at once or leaves the point to a single-shot timer. Facts that
 * don't depend on the point, such as size, format and colour space names, travel separately
 * through applyStaticUpdate when the images change or no point can be sampled. Visibility, the
 * lock and the last point are shared state that decides which of these paths runs.
 * contentViewController must run once before the view controller's callbacks reach this object, so
 * a pass calls it too.
 */
#include "TSLImagePixelInspectorCoordinator.h"

#include "PLUserDefaults.h"
#include "TSFile.h"
#include "TSLCIImage.h"
#include "TSLFilePropertiesDataController.h"
#include "TSLImagePixelInspectorCoordinatorDataSource.h"
#include "TSLImagePixelInspectorUtilities.h"
#include "TSLImagePixelInspectorViewController.h"

#include <QPainterPath>

#include <chrono>
#include <cmath>
#include <limits>

namespace {

using Utilities = TSLImagePixelInspectorUtilities;

const QString CoordinatorMissingValue = QStringLiteral("\u2014");
const QString CoordinatorNotAvailable = QStringLiteral("N/A");

// The start of this clock is arbitrary, so only differences between two readings mean anything. A
// steady clock ignores changes to the system time; a reading that jumped back would make the
// elapsed time negative and hold up sampling.
double coordinatorSteadySeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

QString coordinatorSpaceName(const PLColorSpace &space, const QString &fallback)
{
    if (space.isNull() || space.name().isEmpty())
        return fallback;
    return space.name();
}

// An absent sample (no image) and a sample outside its image both give the dash, so the two can't
// be told apart by this text.
QString coordinatorStatus(const std::optional<TSLImagePixelSample> &sample)
{
    if (!sample || !sample->isInside)
        return CoordinatorMissingValue;
    return sample->isTransparent ? QStringLiteral("Transparent") : QStringLiteral("Color");
}

// Digits needed for the largest index along one side: an extent of 1920 ends at 1919 and gives 4,
// while 1000 ends at 999 and gives 3.
int coordinatorDigits(double extent)
{
    const double largest = std::floor(extent - 1);
    // Written as a negation so that a NaN extent also takes this exit; extents below 2 need one
    // digit for index 0.
    if (!(largest >= 1))
        return 1;
    return int(QString::number(qint64(largest)).size());
}

bool coordinatorRectValid(const QRectF &rect, bool hasImage)
{
    return hasImage && !rect.isNull() && !rect.isEmpty();
}

// With a file, its own description wins and neither the image nor hasAlpha is looked at. Otherwise
// the label is built from the image's colour model and depth, so a 16-bit grey image with alpha
// gives "Grayscale + A 16-bit".
QString coordinatorFormatForImage(const TSLCIImage &image, TSFile *file, bool hasAlpha)
{
    if (file)
        return TSLFilePropertiesDataController::colorFormatFor(file);
    if (image.isNull())
        return CoordinatorMissingValue;
    const PLColorSpace space = PLColorSpace::fromQColorSpace(image.colorSpace());
    QString label;
    // An image without a colour space is labelled as RGB, as is an unknown model; models not
    // listed here become "Color", without mention of alpha.
    switch (space.isNull() ? PLColorSpace::Model::RGB : space.model()) {
    case PLColorSpace::Model::RGB:
    case PLColorSpace::Model::Unknown:
        label = hasAlpha ? QStringLiteral("RGBA") : QStringLiteral("RGB");
        break;
    case PLColorSpace::Model::Gray:
        label = hasAlpha ? QStringLiteral("Grayscale + A") : QStringLiteral("Grayscale");
        break;
    default:
        label = QStringLiteral("Color");
        break;
    }
    const quint64 depth = Utilities::colorDepthForFile(nullptr, image);
    // A depth of 0 means no depth is known, so the label stands alone instead of reading "0-bit".
    return depth ? QStringLiteral("%1 %2-bit").arg(label).arg(depth) : label;
}

} // namespace

TSLImagePixelInspectorCoordinator::TSLImagePixelInspectorCoordinator(
    std::unique_ptr<TSLImagePixelInspectorControlling> controller, QObject *parent)
    : QObject(parent)
    , m_controller(std::move(controller))
    , m_clock(coordinatorSteadySeconds)
{
    registerDefaults();
    if (!m_controller)
        m_ownViewController = new TSLImagePixelInspectorViewController(this);
    m_pendingUpdateTimer.setSingleShot(true);
    // With the steady clock a wait is never longer than 17 ms, so even a few milliseconds of timer
    // drift would be a large share of it.
    m_pendingUpdateTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_pendingUpdateTimer, &QTimer::timeout, this, &TSLImagePixelInspectorCoordinator::pendingUpdateTimerFired);
}

TSLImagePixelInspectorCoordinator::~TSLImagePixelInspectorCoordinator() = default;

// The static local runs the registration once per process, however many coordinators are made or
// callers ask for it.
void TSLImagePixelInspectorCoordinator::registerDefaults()
{
    // A column too short for every section scrolls unless the user asks for
    // folding: folded, the info sections hide what the inspector is opened for.
    static const bool registered = [] {
        PLUserDefaults::standardUserDefaults().registerDefaults(
            {{TSLImagePixelInspectorViewController::DebugCoordinatesKey, false},
             {TSLImagePixelInspectorViewController::AutoCollapseInfoViewsKey, false}});
        return true;
    }();
    Q_UNUSED(registered);
}

// A holder given to the constructor takes precedence. This only returns the controller: until
// contentViewController has run, its callbacks are not connected.
TSLImagePixelInspectorViewController *TSLImagePixelInspectorCoordinator::viewController()
{
    return m_controller ? m_controller->viewController() : m_ownViewController;
}

QKViewController *TSLImagePixelInspectorCoordinator::contentViewController()
{
    if (!m_didConfigureViewController) {
        // Set before the calls below because updateMaximaCache can take a first sample, and that
        // pass calls contentViewController again. With the flag still false it would wire and
        // refresh without end.
        m_didConfigureViewController = true;
        wireViewController();
        updateMaximaCache();
    }
    return viewController();
}

void TSLImagePixelInspectorCoordinator::wireViewController()
{
    TSLImagePixelInspectorViewController *controller = viewController();
    // The view controller keeps these callbacks, and both objects can go away independently, so
    // each callback checks its weak pointers before use.
    QPointer<TSLImagePixelInspectorCoordinator> weakSelf(this);
    QPointer<TSLImagePixelInspectorViewController> weakController(controller);
    controller->setMaximaDidChange([weakSelf, weakController] {
        if (!weakSelf || !weakController)
            return;
        TSLImagePixelInspectorCoordinator &self = *weakSelf;
        if (self.m_lastDocumentPoint && self.isVisible()) {
            // While locked, updateForDocumentPoint would return without sampling, so the view
            // controller is asked to redraw with the new range instead.
            if (self.m_frozen)
                weakController->refreshForMaximaChange();
            else
                self.updateForDocumentPoint(*self.m_lastDocumentPoint);
        } else if (self.isVisible()) {
            self.applyBaselineUpdateIfNeeded();
        }
    });
    controller->setFreezeDidChange([weakSelf](bool frozen) {
        if (!weakSelf)
            return;
        TSLImagePixelInspectorCoordinator &self = *weakSelf;
        // The flag changes before the handler and the update run, since both may read it; with the
        // old value the update on unlocking would be ignored. Points hovered during the lock were
        // not kept, so unlocking samples the point from before.
        self.m_frozen = frozen;
        if (self.m_freezeDidChange)
            self.m_freezeDidChange(frozen);
        if (!frozen && self.isVisible() && self.m_lastDocumentPoint)
            self.updateForDocumentPoint(*self.m_lastDocumentPoint);
    });
}

void TSLImagePixelInspectorCoordinator::prepareForSidebarEmbedding()
{
    viewController()->prepareForSidebarEmbedding();
}

void TSLImagePixelInspectorCoordinator::setSidebarAnimationActive(bool active)
{
    viewController()->setSidebarAnimationActive(active);
}

void TSLImagePixelInspectorCoordinator::cancelPendingUpdate()
{
    m_pendingUpdateTimer.stop();
    m_hasPendingUpdate = false;
}

void TSLImagePixelInspectorCoordinator::setSidebarVisible(bool visible)
{
    if (visible == m_sidebarVisible)
        return;
    // Stored before anything below runs, because updateForDocumentPoint drops points while this is
    // false and the first centre sample would be lost.
    m_sidebarVisible = visible;
    if (!visible)
        cancelPendingUpdate();
    if (m_visibilityDidChange)
        m_visibilityDidChange(visible);
    // A sidebar that opens again with a known point takes no new sample here. Without a point it
    // tries the centre, and if there is none it shows the static facts with empty sample fields.
    if (visible && !m_lastDocumentPoint && !applyInitialCenterSampleIfPossible())
        applyBaselineUpdateIfNeeded();
}

void TSLImagePixelInspectorCoordinator::updateForDocumentPoint(QPointF documentPoint)
{
    if (!m_sidebarVisible || !m_dataSource)
        return;
    if (m_frozen) {
        // A first point is kept even under the lock, so that refreshCurrentSample and unlocking
        // have something to sample. Later points are dropped, which keeps the locked position.
        if (!m_lastDocumentPoint)
            m_lastDocumentPoint = documentPoint;
        return;
    }
    const double elapsed = m_clock() - m_lastUpdateTime;
    if (elapsed >= m_minimumUpdateInterval) {
        performUpdateForDocumentPoint(documentPoint);
        return;
    }
    // The newest point waits for the rest of the interval; one pass per interval.
    m_pendingDocumentPoint = documentPoint;
    // The timer already runs and will read the point just stored, so it isn't restarted;
    // restarting it on every move could put the pass off again and again.
    if (m_hasPendingUpdate)
        return;
    m_hasPendingUpdate = true;
    m_pendingUpdateTimer.stop();
    // Rounded up so the timer doesn't fire inside the interval: 5 ms after the last pass, about
    // 11.67 ms remain and the timer gets 12.
    m_pendingUpdateTimer.start(int(std::ceil((m_minimumUpdateInterval - elapsed) * 1000)));
}

void TSLImagePixelInspectorCoordinator::pendingUpdateTimerFired()
{
    // Guards against a timeout, or a direct call, after cancelPendingUpdate has dropped the
    // waiting point.
    if (!m_hasPendingUpdate)
        return;
    m_hasPendingUpdate = false;
    m_pendingUpdateTimer.stop();
    performUpdateForDocumentPoint(m_pendingDocumentPoint);
}

void TSLImagePixelInspectorCoordinator::refreshCurrentSample()
{
    if (!m_sidebarVisible || !m_lastDocumentPoint)
        return;
    // The waiting point is dropped, otherwise the timer would soon run another pass and replace
    // this result.
    cancelPendingUpdate();
    performUpdateForDocumentPoint(*m_lastDocumentPoint, true);
}

// One complete pass, without throttling. allowFrozen lets a caller sample under the lock, as
// refreshCurrentSample and updateMaximaCache do when the locked position must show fresh values.
void TSLImagePixelInspectorCoordinator::performUpdateForDocumentPoint(QPointF point, bool allowFrozen)
{
    if (!m_sidebarVisible || !m_dataSource)
        return;
    TSLImagePixelInspectorViewController *controller = viewController();
    // Must come before the point is stored: the first call may take a centre sample of its own and
    // record that centre, which the next line then replaces with the requested point.
    contentViewController();
    m_lastDocumentPoint = point;
    m_lastUpdateTime = m_clock();
    if (m_frozen && !allowFrozen)
        return;

    const TSLImagePixelInspectorCoordinatorDataSource &source = *m_dataSource;
    const TSLCIImage imageA = source.pixelInspectorImageA();
    const TSLCIImage imageB = source.pixelInspectorImageB();
    if (imageA.isNull() && imageB.isNull()) {
        applyReset(true, true, false);
        return;
    }
    const PLColorSpace nativeA = source.pixelInspectorNativeColorSpaceA();
    const PLColorSpace nativeB = source.pixelInspectorNativeColorSpaceB();
    bool preferred = false;
    const PLColorSpace common = commonColorSpaceForNativeSpaces(nativeA, nativeB, !imageB.isNull(), &preferred);

    controller->updateWithImages(imageA, nativeA, imageB, nativeB, allowFrozen);
    // Hands the view controller's own ranges back to it. The range getters are read only when
    // their flag is true; otherwise empty components go along with a false flag.
    controller->updateMaxComponents(
        controller->hasMaxComponentsA() ? controller->maxComponentsA() : TSLPixelComponents{},
        controller->hasMaxComponentsA(),
        controller->hasMaxComponentsB() ? controller->maxComponentsB() : TSLPixelComponents{},
        controller->hasMaxComponentsB());
    controller->updateMinComponents(
        controller->hasMinComponentsA() ? controller->minComponentsA() : TSLPixelComponents{},
        controller->hasMinComponentsA(),
        controller->hasMinComponentsB() ? controller->minComponentsB() : TSLPixelComponents{},
        controller->hasMinComponentsB());

    QPointF imagePoint[2];
    bool inside[2] = {false, false};
    // A failed mapping counts as outside, whatever it may have written to the flag.
    if (!source.pixelInspectorMapDocumentPointToImagePointA(point, &imagePoint[0], &inside[0]))
        inside[0] = false;
    if (!source.pixelInspectorMapDocumentPointToImagePointB(point, &imagePoint[1], &inside[1]))
        inside[1] = false;

    const TSLCIImage *images[2] = {&imageA, &imageB};
    const PLColorSpace *natives[2] = {&nativeA, &nativeB};
    std::optional<TSLImagePixelSample> nativeSample[2];
    std::optional<TSLImagePixelSample> commonSample[2];
    for (int side = 0; side < 2; ++side) {
        if (images[side]->isNull())
            continue;
        // A present image gets a sample even when the point lies outside it; the sample's isInside
        // then carries that fact. The optional is empty only for a missing image, which is why
        // later steps dereference it after testing just the image.
        nativeSample[side] = Utilities::sampleImage(*images[side], imagePoint[side], inside[side], *natives[side]);
    }
    for (int side = 0; side < 2; ++side) {
        if (!images[side]->isNull())
            commonSample[side] = Utilities::sampleImage(*images[side], imagePoint[side], inside[side], common);
    }

    const PLColorSpace display = Utilities::displayColorSpaceForPixelInspector();
    PLColor displayColor[2];
    for (int side = 0; side < 2; ++side) {
        if (images[side]->isNull())
            continue;
        // A third sampling is needed only when the native space differs from the display's;
        // otherwise the native sample already holds the display colour.
        if (*natives[side] != display)
            displayColor[side]
                = Utilities::sampleImageForDisplay(*images[side], imagePoint[side], inside[side], display).color;
        else
            displayColor[side] = nativeSample[side]->color;
    }
    controller->updateDisplaySampleColor(displayColor[0], displayColor[1]);

    PLColor differenceA = commonSample[0] ? commonSample[0]->color : PLColor();
    // Without image B the difference compares A with itself. With only B present, A's side is a
    // null colour.
    PLColor differenceB = differenceA;
    if (!imageB.isNull()) {
        controller->updateDisplaySamples(nativeSample[0] ? nativeSample[0]->color : PLColor(), nativeSample[1]->color,
                                         displayColor[0], displayColor[1], display);
        differenceB = commonSample[1]->color;
    } else {
        controller->updateBarModeToggleVisible(false, false);
    }
    const double difference = Utilities::proportionalDifferenceValueForColor(differenceA, differenceB);
    // Infinity is turned into NaN as well, the same value applyReset sends when there is nothing
    // to compare.
    controller->updateDifferenceValue(std::isfinite(difference) ? difference : std::numeric_limits<double>::quiet_NaN(),
                                      1.0);

    const bool debug
        = PLUserDefaults::standardUserDefaults().boolForKey(TSLImagePixelInspectorViewController::DebugCoordinatesKey);
    TSLImagePixelInspectorSampleUpdate update;
    // The sample pointers are null for a missing image and refer to locals of this pass, so they
    // hold only until it returns.
    update.coordinatesText = source.pixelInspectorCoordinatesTextForDocumentPoint(
        point, nativeSample[0] ? &*nativeSample[0] : nullptr, nativeSample[1] ? &*nativeSample[1] : nullptr);
    update.coordinateTextA = coordinateTextForImage(imageA, nativeSample[0] ? &*nativeSample[0] : nullptr, debug);
    update.coordinateTextB = coordinateTextForImage(imageB, nativeSample[1] ? &*nativeSample[1] : nullptr, debug);
    update.sampleAColor = nativeSample[0] ? nativeSample[0]->color : PLColor();
    update.commonSampleAColor = commonSample[0] ? commonSample[0]->color : PLColor();
    update.sampleAStatus = coordinatorStatus(nativeSample[0]);
    update.sampleBColor = nativeSample[1] ? nativeSample[1]->color : PLColor();
    update.commonSampleBColor = commonSample[1] ? commonSample[1]->color : PLColor();
    update.sampleBStatus = coordinatorStatus(nativeSample[1]);
    controller->applySampleUpdate(update);
}

PLColorSpace TSLImagePixelInspectorCoordinator::commonColorSpaceForNativeSpaces(const PLColorSpace &nativeA,
                                                                                const PLColorSpace &nativeB,
                                                                                bool hasImageB,
                                                                                bool *usesPreferredSpace)
{
    // Null spaces never count as common, even when both are null. Without image B only A's space
    // matters, and nativeB is not looked at.
    const bool nativeCommon
        = hasImageB ? (!nativeA.isNull() && !nativeB.isNull() && nativeA == nativeB) : !nativeA.isNull();
    *usesPreferredSpace = !nativeCommon;
    return nativeCommon ? nativeA : PLColorSpace::extendedDisplayP3();
}

void TSLImagePixelInspectorCoordinator::applyStaticUpdate(const TSLCIImage &imageA, const TSLCIImage &imageB,
                                                          const PLColorSpace &nativeA, const PLColorSpace &nativeB)
{
    if (!m_dataSource)
        return;
    const TSLImagePixelInspectorCoordinatorDataSource &source = *m_dataSource;
    bool preferred = false;
    const PLColorSpace common = commonColorSpaceForNativeSpaces(nativeA, nativeB, !imageB.isNull(), &preferred);
    const QString commonName = coordinatorSpaceName(common, QStringLiteral("Common"));

    TSLImagePixelInspectorStaticUpdate update;
    const TSLCIImage *images[2] = {&imageA, &imageB};
    const std::shared_ptr<TSFile> files[2] = {source.pixelInspectorFileA(), source.pixelInspectorFileB()};
    const bool hasAlpha[2] = {source.pixelInspectorImageHasAlphaA(), source.pixelInspectorImageHasAlphaB()};
    quint64 depth[2];
    QSizeF size[2];
    QString format[2];
    for (int side = 0; side < 2; ++side) {
        depth[side] = Utilities::colorDepthForFile(files[side], *images[side]);
        // The file's size takes precedence over the image's extent. With neither, the size stays
        // the invalid default of QSizeF.
        if (files[side])
            size[side] = TSLFilePropertiesDataController::sizeFor(files[side].get());
        else if (!images[side]->isNull())
            size[side] = images[side]->extent().size();
        format[side] = coordinatorFormatForImage(*images[side], files[side].get(), hasAlpha[side]);
        // Only the bare label "RGB" gets the depth added; a label that already carries one, such
        // as "RGB 8-bit", doesn't match and is not extended twice.
        if (depth[side] && format[side] == QLatin1String("RGB"))
            format[side] = QStringLiteral("RGB %1-bit").arg(depth[side]);
        if (format[side].isNull())
            format[side] = CoordinatorMissingValue;
    }
    update.imagePresentA = !imageA.isNull();
    update.imagePresentB = !imageB.isNull();
    update.imageDepthA = depth[0];
    update.imageDepthB = depth[1];
    update.imageSizeA = size[0];
    update.imageSizeB = size[1];
    update.formatA = format[0];
    update.formatB = format[1];
    update.nativeNameA = coordinatorSpaceName(nativeA, QStringLiteral("Native (unknown)"));
    update.nativeNameB = coordinatorSpaceName(nativeB, QStringLiteral("Native (unknown)"));
    update.commonDescription = preferred ? commonName : QStringLiteral("%1 (native)").arg(commonName);
    update.showAlphaA = hasAlpha[0];
    update.showAlphaB = hasAlpha[1];

    TSLImagePixelInspectorViewController *controller = viewController();
    // The native spaces are compared besides the record because it holds only their names: two
    // different unnamed spaces both read "Native (unknown)".
    const bool unchanged = m_lastStaticUpdate && update.isEqualToStaticUpdate(&*m_lastStaticUpdate)
        && nativeA == m_lastStaticNativeSpaceA && nativeB == m_lastStaticNativeSpaceB;
    if (!unchanged) {
        m_lastStaticUpdate = update;
        m_lastStaticNativeSpaceA = nativeA;
        m_lastStaticNativeSpaceB = nativeB;
        controller->applyStaticUpdate(update);
    }
    // Sent even when the record is unchanged, since the display's space is read anew and can
    // differ while the images stay the same.
    const PLColorSpace display = Utilities::displayColorSpaceForPixelInspector();
    const bool matchesA = nativeA == display;
    const bool matchesB = nativeB == display;
    controller->updateDisplayColorSpace(display, matchesA, matchesB);
    // The toggle needs image B and at least one native space unlike the display's; when both
    // match, native and display bars would be equal.
    controller->updateBarModeToggleVisible(!imageB.isNull() && !(matchesA && matchesB),
                                           controller->barsUseDisplaySpace());
}

void TSLImagePixelInspectorCoordinator::applyEmptySample()
{
    TSLImagePixelInspectorSampleUpdate update;
    update.coordinatesText = QStringLiteral("Coordinates: \u2014");
    update.coordinateTextA = CoordinatorMissingValue;
    update.coordinateTextB = CoordinatorMissingValue;
    update.sampleAStatus = CoordinatorNotAvailable;
    update.sampleBStatus = CoordinatorNotAvailable;
    viewController()->applySampleUpdate(update);
}

// With preserveConfiguration the view controller's reset and the clearing of its maxima are
// skipped, and just the displayed values are emptied. The reset comes first so that the empty
// records are what remains.
void TSLImagePixelInspectorCoordinator::applyReset(bool showAlphaA, bool showAlphaB, bool preserveConfiguration)
{
    TSLImagePixelInspectorViewController *controller = viewController();
    if (!preserveConfiguration) {
        controller->reset();
        controller->updateMaxComponents({}, false, {}, false);
    }
    controller->updateDifferenceValue(std::numeric_limits<double>::quiet_NaN(), 1.0);
    TSLImagePixelInspectorStaticUpdate empty;
    empty.formatA = CoordinatorMissingValue;
    empty.formatB = CoordinatorMissingValue;
    empty.showAlphaA = showAlphaA;
    empty.showAlphaB = showAlphaB;
    controller->applyStaticUpdate(empty);
    applyEmptySample();
}

void TSLImagePixelInspectorCoordinator::updateMaximaCache()
{
    if (!m_dataSource)
        return;
    const TSLCIImage imageA = m_dataSource->pixelInspectorImageA();
    const TSLCIImage imageB = m_dataSource->pixelInspectorImageB();
    TSLImagePixelInspectorViewController *controller = viewController();
    if (imageA.isNull() && imageB.isNull()) {
        controller->reset();
        return;
    }
    const PLColorSpace nativeA = m_dataSource->pixelInspectorNativeColorSpaceA();
    const PLColorSpace nativeB = m_dataSource->pixelInspectorNativeColorSpaceB();
    controller->updateWithImages(imageA, nativeA, imageB, nativeB, m_frozen);
    applyStaticUpdate(imageA, imageB, nativeA, nativeB);
    // Under the lock the kept point is sampled again so it shows the new images. Unlocked with a
    // known point, this method takes no sample itself; without a point it tries the centre, then
    // the static facts.
    if (m_frozen && m_sidebarVisible && m_lastDocumentPoint)
        performUpdateForDocumentPoint(*m_lastDocumentPoint, true);
    else if (m_sidebarVisible && !m_lastDocumentPoint && !applyInitialCenterSampleIfPossible())
        applyBaselineUpdateIfNeeded();
}

std::optional<QPointF> TSLImagePixelInspectorCoordinator::initialCenterPoint(const QPainterPath &pathB,
                                                                             const QRectF &rectA, bool validA,
                                                                             const QRectF &rectB, bool validB)
{
    QList<QPointF> points;
    for (int i = 0; i < pathB.elementCount(); ++i) {
        const QPainterPath::Element element = pathB.elementAt(i);
        // A curve's end point is the last of its control points.
        if (element.type == QPainterPath::CurveToElement)
            continue;
        // A cubic curve is stored as one CurveTo element and two data elements. The first data
        // element is still a control point, recognised by the second one after it, so the curve
        // counts as the straight line between its ends.
        if (element.type == QPainterPath::CurveToDataElement && i + 1 < pathB.elementCount()
            && pathB.elementAt(i + 1).type == QPainterPath::CurveToDataElement)
            continue;
        points.append(QPointF(element.x, element.y));
    }
    // A closed outline repeats its start, so a square arrives as 5 points and keeps 4. The minimum
    // of 4 leaves at least a triangle.
    if (points.size() >= 4 && points.first() == points.last())
        points.removeLast();
    if (points.size() >= 3) {
        // The shoelace sums: for the square (0,0), (2,0), (2,2), (0,2) the cross products add up
        // to 8, so the area is 4 and sumX and sumY are 24, giving 24 / (6 * 4) = 1 for both
        // coordinates. A reversed outline flips the signs of sums and area alike, so the centre is
        // unchanged.
        double sum = 0, sumX = 0, sumY = 0;
        for (qsizetype i = 0; i < points.size(); ++i) {
            const QPointF p = points[i];
            const QPointF q = points[(i + 1) % points.size()];
            const double cross = p.x() * q.y() - q.x() * p.y();
            sum += cross;
            sumX += (p.x() + q.x()) * cross;
            sumY += (p.y() + q.y()) * cross;
        }
        const double area = sum * 0.5;
        // Points on one line enclose no area, and the division below would blow up; the middle of
        // the bounding box stands in.
        if (std::fabs(area) < 0.000001)
            return pathB.boundingRect().center();
        return QPointF(sumX / (6 * area), sumY / (6 * area));
    }
    if (!validA && !validB)
        return std::nullopt;
    QRectF rect = validA ? rectA : rectB;
    if (validA && validB) {
        // If A spans x from 0 to 100 and B from 60 to 160, the overlap runs from 60 to 100 and its
        // middle is 80. Rectangles that don't overlap fall back to A, so the point still lies on
        // an image.
        rect = rectA.intersected(rectB);
        if (rect.isNull() || rect.isEmpty())
            rect = rectA;
    }
    return rect.center();
}

bool TSLImagePixelInspectorCoordinator::applyInitialCenterSampleIfPossible()
{
    if (!m_dataSource)
        return false;
    const TSLCIImage imageA = m_dataSource->pixelInspectorImageA();
    const TSLCIImage imageB = m_dataSource->pixelInspectorImageB();
    if (imageA.isNull() && imageB.isNull())
        return false;
    const QRectF rectA = m_dataSource->pixelInspectorContentRectA();
    const QRectF rectB = m_dataSource->pixelInspectorContentRectB();
    const QPainterPath pathB = imageB.isNull() ? QPainterPath() : m_dataSource->pixelInspectorContentPathB();
    const std::optional<QPointF> point = initialCenterPoint(pathB, rectA, coordinatorRectValid(rectA, !imageA.isNull()),
                                                            rectB, coordinatorRectValid(rectB, !imageB.isNull()));
    if (!point)
        return false;
    // The point goes through the usual gate, so it may be delayed by the throttle or ignored while
    // hidden. The true result says that a point was found, not that it has been sampled.
    updateForDocumentPoint(*point);
    return true;
}

void TSLImagePixelInspectorCoordinator::applyBaselineUpdateIfNeeded()
{
    if (!m_dataSource)
        return;
    const TSLCIImage imageA = m_dataSource->pixelInspectorImageA();
    const TSLCIImage imageB = m_dataSource->pixelInspectorImageB();
    if (imageA.isNull() && imageB.isNull())
        return;
    applyStaticUpdate(imageA, imageB, m_dataSource->pixelInspectorNativeColorSpaceA(),
                      m_dataSource->pixelInspectorNativeColorSpaceB());
    applyEmptySample();
}

QString TSLImagePixelInspectorCoordinator::coordinateTextForImage(const TSLCIImage &image,
                                                                  const TSLImagePixelSample *sample, bool debug)
{
    if (image.isNull())
        return CoordinatorMissingValue;
    // Debug mode also prints positions outside the image, marked "(o)" below; a missing sample has
    // no position to print in either mode.
    if (!sample || !(debug || sample->isInside))
        return CoordinatorNotAvailable;
    const QSizeF extent = image.extent().size();
    // Floor, not truncation, so -0.5 becomes -1 and isn't mistaken for column 0. In an image 1920
    // wide, 7.9 becomes 7 padded with three spaces, which keeps the text's length steady as the
    // point moves.
    const QString x = QString::number(qint64(std::floor(sample->imagePoint.x())))
                          .rightJustified(coordinatorDigits(extent.width()), QLatin1Char(' '));
    const QString y = QString::number(qint64(std::floor(sample->imagePoint.y())))
                          .rightJustified(coordinatorDigits(extent.height()), QLatin1Char(' '));
    // A hair space after the comma keeps the pair tight but readable.
    QString text = x + QStringLiteral(",\u200A") + y;
    if (debug)
        text += sample->isInside ? QStringLiteral(" (i)") : QStringLiteral(" (o)");
    return text;
}
