#include "TSLOpenCVRegistrationWork.h"

#include "TSLImageMat.h"

#include <opencv2/calib3d.hpp>
#include <opencv2/features2d.hpp>
#include <opencv2/imgproc.hpp>

#include <cmath>
#include <deque>
#include <mutex>

namespace {

// Phase correlation peaks below this response are noise (a flat or
// unrelated pair gives a response near 0).
constexpr double kMinimumCorrelationResponse = 0.05;
constexpr int kFeatureCount = 4000;
// Corners need only this much contrast (of 255): smooth photographs (sky,
// skin, blurred backgrounds) give too few corners at ORB's usual 20.
constexpr int kCornerContrast = 5;
// Fewer inliers than this do not make a homography worth trusting.
constexpr int kMinimumInliers = 12;
constexpr double kRansacReprojectionError = 3.0;

double workingScale(const QRectF &working)
{
    const double side = std::max(working.width(), working.height());
    return side > TSLRegistrationWorkingSide ? TSLRegistrationWorkingSide / side : 1.0;
}

// Grey from 0 to 1, premultiplied by alpha, at the working scale: transparent
// pixels read as black.
cv::Mat reducedGreyOf(const QImage &pixels, double scale)
{
    cv::Mat rgba = TSLMatOfImage(pixels);
    if (scale < 1)
        cv::resize(rgba, rgba, cv::Size(), scale, scale, cv::INTER_AREA);
    const double unit = rgba.depth() == CV_8U ? 255.0 : rgba.depth() == CV_16U ? 65535.0 : 1.0;
    cv::Mat floatRGBA;
    rgba.convertTo(floatRGBA, CV_32F, 1.0 / unit);
    cv::Mat grey;
    cv::cvtColor(floatRGBA, grey, cv::COLOR_RGBA2GRAY);
    cv::Mat alpha;
    cv::extractChannel(floatRGBA, alpha, 3);
    return grey.mul(alpha);
}

// The reduction of a large image is most of a registration's time, and an
// automatic alignment registers one pair twice (a translation, then a
// homography) one after the other: the last pair's reductions are kept, by
// the pixels' cache key (unique to one set of pixels in the process, and
// holding no pixels alive) and the scale, and handed out again. Two grey
// copies of the working size, some ten megabytes each at most.
cv::Mat greyOf(const QImage &pixels, double scale)
{
    struct Reduction
    {
        qint64 pixelsKey;
        double scale;
        cv::Mat grey;
    };
    static std::mutex mutex;
    static std::deque<Reduction> recent;
    {
        const std::lock_guard<std::mutex> lock(mutex);
        for (const Reduction &reduction : recent)
            if (reduction.pixelsKey == pixels.cacheKey() && reduction.scale == scale)
                return reduction.grey;
    }
    const cv::Mat grey = reducedGreyOf(pixels, scale);
    const std::lock_guard<std::mutex> lock(mutex);
    recent.push_front(Reduction{pixels.cacheKey(), scale, grey});
    if (recent.size() > 2)
        recent.pop_back();
    return grey;
}

// An image's grey copy laid in the reduced working rectangle, and the map
// from that copy's pixel coordinates (top-left origin, pixel centres at whole
// numbers) to extent coordinates (bottom-left origin, y up).
struct WorkingCopy
{
    cv::Mat grey;
    QTransform toExtent;
};

// The working rectangle's size at the scale.
cv::Size reducedSize(const QRectF &working, double scale)
{
    return cv::Size(cvRound(working.width() * scale), cvRound(working.height() * scale));
}

// The image is reduced before it is placed, so its copy starts at a whole
// pixel of the reduced rectangle: its offset is rounded there, and toExtent
// is the copy's own map, so that the rounding moves no answer. The copy lies
// on a black canvas of the reduced rectangle's size, or of canvasSize when
// that is larger.
WorkingCopy workingCopyOf(const TSLRegistrationImage &image, const QRectF &working, double scale,
                          cv::Size canvasSize = {})
{
    const cv::Mat small = greyOf(image.pixels, scale);
    const cv::Size size = canvasSize.empty() ? reducedSize(working, scale) : canvasSize;
    const QRectF &extent = image.extent;
    const int column = cvRound((extent.x() - working.x()) * scale);
    const int row = cvRound((working.y() + working.height() - extent.y() - extent.height()) * scale);
    const double k = 1 / scale;
    const QTransform toExtent(k, 0, 0, -k, extent.x() - column * k + 0.5 * k,
                              extent.y() + extent.height() + row * k - 0.5 * k);
    // A copy: the reduction is kept for the next registration.
    if (column == 0 && row == 0 && small.size() == size)
        return {small.clone(), toExtent};
    cv::Mat placed = cv::Mat::zeros(size, CV_32F);
    const cv::Rect target
        = cv::Rect(column, row, small.cols, small.rows) & cv::Rect(cv::Point(), reducedSize(working, scale));
    if (!target.empty())
        small(target - cv::Point(column, row)).copyTo(placed(target));
    return {placed, toExtent};
}

} // namespace

std::optional<QTransform> TSLRegisterTranslationOnOpenCV(const TSLRegistrationImage &floating,
                                                         const TSLRegistrationImage &reference, const QRectF &working)
{
    const double scale = workingScale(working);
    const cv::Size size = reducedSize(working, scale);
    if (size.height < 2 || size.width < 2)
        return std::nullopt;
    // The copies and the window lie on a black canvas of the Fourier
    // transform's size: phase correlation pads them so otherwise, in three
    // more working-sized copies made while its spectra are held.
    const cv::Size canvas(cv::getOptimalDFTSize(size.width), cv::getOptimalDFTSize(size.height));
    const WorkingCopy referenceCopy = workingCopyOf(reference, working, scale, canvas);
    const WorkingCopy floatingCopy = workingCopyOf(floating, working, scale, canvas);
    const cv::Mat &a = referenceCopy.grey;
    const cv::Mat &b = floatingCopy.grey;
    cv::Mat window = cv::Mat::zeros(canvas, CV_32F);
    cv::Mat windowInside = window(cv::Rect(cv::Point(), size));
    cv::createHanningWindow(windowInside, size, CV_32F);
    double response = 0;
    const cv::Point2d shift = cv::phaseCorrelate(a, b, window, &response);
    if (!std::isfinite(response) || response < kMinimumCorrelationResponse || !std::isfinite(shift.x)
        || !std::isfinite(shift.y))
        return std::nullopt;
    // B is A moved by shift (top-left, working pixels): moving B back lays it on A.
    const QTransform back = QTransform::fromTranslate(-shift.x, -shift.y);
    const QTransform inExtent = floatingCopy.toExtent.inverted() * back * referenceCopy.toExtent;
    return QTransform::fromTranslate(inExtent.dx(), inExtent.dy());
}

std::optional<QTransform> TSLRegisterHomographyOnOpenCV(const TSLRegistrationImage &floating,
                                                        const TSLRegistrationImage &reference, const QRectF &working)
{
    const double scale = workingScale(working);
    const WorkingCopy referenceCopy = workingCopyOf(reference, working, scale);
    const WorkingCopy floatingCopy = workingCopyOf(floating, working, scale);
    cv::Mat a8, b8;
    referenceCopy.grey.convertTo(a8, CV_8U, 255);
    floatingCopy.grey.convertTo(b8, CV_8U, 255);

    const cv::Ptr<cv::ORB> orb
        = cv::ORB::create(kFeatureCount, 1.2f, 8, 31, 0, 2, cv::ORB::HARRIS_SCORE, 31, kCornerContrast);
    std::vector<cv::KeyPoint> keysA, keysB;
    cv::Mat descriptorsA, descriptorsB;
    orb->detectAndCompute(a8, cv::noArray(), keysA, descriptorsA);
    orb->detectAndCompute(b8, cv::noArray(), keysB, descriptorsB);
    if (int(keysA.size()) < kMinimumInliers || int(keysB.size()) < kMinimumInliers)
        return std::nullopt;

    cv::BFMatcher matcher(cv::NORM_HAMMING, true); // cross-checked: each match is mutual
    std::vector<cv::DMatch> matches;
    matcher.match(descriptorsB, descriptorsA, matches);
    if (int(matches.size()) < kMinimumInliers)
        return std::nullopt;
    std::vector<cv::Point2f> pointsB, pointsA;
    for (const cv::DMatch &match : matches) {
        pointsB.push_back(keysB[match.queryIdx].pt);
        pointsA.push_back(keysA[match.trainIdx].pt);
    }
    cv::Mat inliers;
    const cv::Mat homography = cv::findHomography(pointsB, pointsA, cv::RANSAC, kRansacReprojectionError, inliers);
    if (homography.empty() || cv::countNonZero(inliers) < kMinimumInliers)
        return std::nullopt;

    const cv::Matx33d h = homography;
    // QTransform's row-vector form of the column-vector matrix h.
    const QTransform inWorking(h(0, 0), h(1, 0), h(2, 0), h(0, 1), h(1, 1), h(2, 1), h(0, 2), h(1, 2), h(2, 2));
    const QTransform inExtent = floatingCopy.toExtent.inverted() * inWorking * referenceCopy.toExtent;
    return inExtent / inExtent.m33();
}
