/*
 * Implements the function table through which the image code reaches OpenCV. Each entry wraps its
 * work in reportingOpenCVErrors, views QImage pixels as matrices or hands over to the registration
 * functions, and returns plain or Qt types.
 */
#include "TSLImageMat.h"
#include "TSLOpenCVFunctions.h"
#include "TSLOpenCVRegistrationWork.h"

#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>

// Every entry reports OpenCV's exceptions as TSLOpenCVError, a type its
// callers know without OpenCV's headers.
template <typename Work> static auto reportingOpenCVErrors(Work &&work)
{
    try {
        // Returning the call's result directly also serves work that returns void.
        return work();
    } catch (const cv::Exception &exception) {
        throw TSLOpenCVError(exception.code, exception.what());
    }
}

static std::array<double, 4> meanOfChannels(const QImage &pixels)
{
    return reportingOpenCVErrors([&] {
        const cv::Scalar mean = cv::mean(TSLMatOfImage(pixels));
        return std::array<double, 4>{mean[0], mean[1], mean[2], mean[3]};
    });
}

static void parallelFor(int begin, int end, const std::function<void(int, int)> &body)
{
    reportingOpenCVErrors([&] {
        // The parts are half-open and may run at the same time, so body must not write shared data
        // unguarded.
        cv::parallel_for_(cv::Range(begin, end), [&](const cv::Range &range) { body(range.start, range.end); });
    });
}

// The projective matrix of a transform, as OpenCV reads it.
static cv::Matx33d matrixOf(const QTransform &t)
{
    // QTransform multiplies row vectors and OpenCV column vectors, hence the transpose: a
    // translation by (5, 7) gives the rows (1, 0, 5), (0, 1, 7), (0, 0, 1).
    return cv::Matx33d(t.m11(), t.m21(), t.m31(), t.m12(), t.m22(), t.m32(), t.m13(), t.m23(), t.m33());
}

static void warpPerspective(const QImage &source, QImage &target, const QTransform &targetToSource)
{
    reportingOpenCVErrors([&] {
        const cv::Mat shape = TSLMatOfImage(target);
        // bits() detaches a shared QImage before it is written to, which constBits() in
        // TSLMatOfImage does not; only the geometry is taken from shape.
        cv::Mat targetMat(shape.rows, shape.cols, shape.type(), target.bits(), shape.step);
        // WARP_INVERSE_MAP makes OpenCV use the matrix as target to source instead of inverting
        // it. Size and type already match, so the result lands in target's own pixels.
        cv::warpPerspective(TSLMatOfImage(source), targetMat, cv::Mat(matrixOf(targetToSource)), targetMat.size(),
                            cv::INTER_LINEAR | cv::WARP_INVERSE_MAP, cv::BORDER_CONSTANT, cv::Scalar::all(0));
    });
}

static std::optional<QTransform> registerTranslation(const TSLRegistrationImage &floating,
                                                     const TSLRegistrationImage &reference, const QRectF &working)
{
    return reportingOpenCVErrors([&] { return TSLRegisterTranslationOnOpenCV(floating, reference, working); });
}

static std::optional<QTransform> registerHomography(const TSLRegistrationImage &floating,
                                                    const TSLRegistrationImage &reference, const QRectF &working)
{
    return reportingOpenCVErrors([&] { return TSLRegisterHomographyOnOpenCV(floating, reference, working); });
}

extern "C" Q_DECL_EXPORT const TSLOpenCVFunctions *TSLOpenCVFunctionTable()
{
    // The order must follow the struct's members: the two registrations share a signature, so a
    // swap would still compile.
    static const TSLOpenCVFunctions table{meanOfChannels, parallelFor, warpPerspective, registerTranslation,
                                          registerHomography};
    return &table;
}
