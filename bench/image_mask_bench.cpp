// Our difference mask of two image files as the image scope makes it
// (decoding both, then the absolute mask), then the pair's registrations,
// with times and the process's peak memory. run_image_mask.sh runs it beside
// ImageMagick's compare on the same pair.
//
// Usage: image-mask-bench [--register] A B

#include "PLError.h"
#include "TSCoreImageRep.h"
#include "TSLImageAlignmentEnumerations.h"
#include "TSLImageRegistration.h"
#include "TSLTiffData.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QUrl>

#include <sys/resource.h>

#include <cstdio>
#include <thread>

// Decodes A and B on two threads, builds a black and white difference mask from them and counts
// the pixels that are not black; with --register it then runs a translational and a homographic
// registration on the same decoded pair. A file that cannot be decoded comes back as a null image,
// which main checks once both reads are over. One timer is restarted between decoding and masking,
// and the counting falls outside both times.
static TSLCIImage decoded(const QString &path)
{
    PLError error;
    const auto rep = TSCoreImageRep::makeWithURL(QUrl::fromLocalFile(path), &error);
    if (!rep) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(path), qPrintable(error.localizedDescription()));
        return {};
    }
    return TSLCIImage(rep->ciImage());
}

// Linux gives ru_maxrss in KiB, so 1,536,000 becomes 1500 MiB, rounded down. It is the highest
// value since the process started and cannot fall, so the figure printed after the registrations
// includes decoding and masking.
static long peakMemoryMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

// Makes the callback-based registration a blocking call. The callback writes to locals of this
// frame by reference, so the function must not return before it has run.
static double registrationSeconds(const TSLCIImage &a, const TSLCIImage &b, qint64 mechanism, QString *found)
{
    QElapsedTimer timer;
    timer.start();
    bool done = false;
    TSLImageRegistration::sharedInstance().alignmentObservationForFloatingImage(
        b, a, mechanism, [&](const TSLImageAlignmentObservation &observation, const PLError &error) {
            done = true;
            // An observation of neither kind leaves the error's text in found, so a failed
            // registration still prints its time.
            if (const auto *t = std::get_if<TSLTranslationalAlignmentObservation>(&observation))
                *found = QStringLiteral("(%1, %2)").arg(t->alignmentTransform.dx()).arg(t->alignmentTransform.dy());
            else if (std::holds_alternative<TSLHomographicAlignmentObservation>(observation))
                *found = QStringLiteral("homography");
            else
                *found = error.localizedDescription();
        });
    // Sleeps between events instead of spinning, and is skipped if the callback has already run.
    while (!done)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return timer.elapsed() / 1000.0;
}

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    QStringList arguments = application.arguments().mid(1);
    // Takes the flag out wherever it stands, so that exactly the two paths must remain.
    const bool registering = arguments.removeAll(QStringLiteral("--register")) > 0;
    if (arguments.size() != 2) {
        std::fprintf(stderr, "usage: image-mask-bench [--register] A B\n");
        return 2;
    }
    QElapsedTimer timer;
    timer.start();
    // The scope's pipeline reads the two files at once.
    TSLCIImage b;
    // Only this thread touches b until the join below; reading b earlier would be a data race.
    std::thread readingB([&] { b = decoded(arguments[1]); });
    const TSLCIImage a = decoded(arguments[0]);
    readingB.join();
    if (a.isNull() || b.isNull())
        return 1;
    const double decoding = timer.elapsed() / 1000.0;
    timer.restart();
    const TSLCIImage mask = TSLAbsoluteDifferenceMask(a, b, Qt::black, Qt::white);
    const double masking = timer.elapsed() / 1000.0;
    qint64 differing = 0;
    const QImage &pixels = mask.pixels();
    for (int y = 0; y < pixels.height(); ++y) {
        const uchar *row = pixels.constScanLine(y);
        // One byte of each four-byte pixel is enough, as black and white differ in every colour
        // channel; pixel 3 is judged by byte 12.
        for (int x = 0; x < pixels.width(); ++x)
            differing += row[4 * x] != 0;
    }
    std::printf("decode %.3f s, mask %.3f s, total %.3f s, %lld differing pixels, peak %ld MiB\n", decoding, masking,
                decoding + masking, static_cast<long long>(differing), peakMemoryMiB());

    if (!registering)
        return 0;
    QString found;
    const double translation = registrationSeconds(a, b, TSLImageRegistrationMechanismTranslational, &found);
    std::printf("translational registration %.3f s: %s\n", translation, qPrintable(found));
    const double homography = registrationSeconds(a, b, TSLImageRegistrationMechanismHomographic, &found);
    std::printf("homographic registration %.3f s: %s\n", homography, qPrintable(found));
    std::printf("peak after registration %ld MiB\n", peakMemoryMiB());
    return 0;
}
