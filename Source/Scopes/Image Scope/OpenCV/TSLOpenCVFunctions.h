#pragma once

#include <QImage>
#include <QRectF>
#include <QString>
#include <QTransform>

#include <array>
#include <functional>
#include <optional>
#include <stdexcept>

// One image of a registration: its pixels and the extent they occupy.
struct TSLRegistrationImage
{
    QImage pixels;
    QRectF extent;
};

// The image work done on OpenCV, reached through this table. OpenCV and what
// it pulls in (BLAS, LAPACK, TBB, their thread pools) cost a tenth of a second
// and ten megabytes at every start, so they live in a module of their own
// that is loaded when the first image needs it (TSLOpenCV()), never at start.
struct TSLOpenCVFunctions
{
    // The mean of each of the four channels of the image's samples.
    std::array<double, 4> (*meanOfChannels)(const QImage &pixels);
    // Calls body on parts of [begin, end) on OpenCV's worker threads and returns when all are done.
    void (*parallelFor)(int begin, int end, const std::function<void(int begin, int end)> &body);
    // Fills target (premultiplied, four channels) from source (the same
    // format) by bilinear sampling: target pixel p takes source's pixel at
    // targetToSource(p), transparent outside the source.
    void (*warpPerspective)(const QImage &source, QImage &target, const QTransform &targetToSource);
    // The registrations of a floating image onto a reference, both laid in
    // the working rectangle (which holds both extents), as a transform of
    // extent coordinates; none when nothing reliable was found.
    std::optional<QTransform> (*registerTranslation)(const TSLRegistrationImage &floating,
                                                     const TSLRegistrationImage &reference, const QRectF &working);
    std::optional<QTransform> (*registerHomography)(const TSLRegistrationImage &floating,
                                                    const TSLRegistrationImage &reference, const QRectF &working);
};

// What OpenCV threw, as every function of the table reports it.
struct TSLOpenCVError : std::runtime_error
{
    TSLOpenCVError(int code, const std::string &description)
        : std::runtime_error(description)
        , code(code)
    {
    }
    int code;
};

// The module's one exported function, which answers its table.
inline constexpr char TSLOpenCVFunctionTableSymbol[] = "TSLOpenCVFunctionTable";
using TSLOpenCVFunctionTableFunction = const TSLOpenCVFunctions *(*)();
