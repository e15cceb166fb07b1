// Time from the program's start to an image comparison on screen: the
// application made and started as the program does it, a pair of images
// opened in the Difference mode, and three moments taken from paints of the
// comparison window: (a) the first picture of either image, (b) the
// difference mask, (c) the automatic alignment's answer (registrations
// included) applied and painted. Then the peak resident memory up to (c),
// and last, outside the timing, the number of pixels the absolute mask of
// the pair marks as different.
//
//   image-window-bench [--started-at NS] [--no-alignment] FILE_A FILE_B
//
// The clock starts at --started-at (nanoseconds since the epoch, taken just
// before the program was started), else when main() begins. The application
// runs with its own temporary home and settings; --no-alignment turns the
// automatic alignment off, as its setting does. Needs a display (or
// QT_QPA_PLATFORM); one run, wall-clock milliseconds.

#include "PLUserDefaults.h"
#include "TSApplication.h"
#include "TSApplicationController.h"
#include "TSBenchPanePaints.h"
#include "TSDocumentController.h"
#include "TSLImageComparisonAlignment.h"
#include "TSLImageComparisonModeSetting.h"
#include "TSLImageComparisonView.h"
#include "TSLImageScopeViewController.h"
#include "TSLImageView.h"
#include "TSLMTKView.h"
#include "TSLPreferences.h"
#include "TSLTiffData.h"
#include "TSTestHome.h"

#include <QApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>
#include <QUrl>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

static const int kGiveUpMilliseconds = 900000;
// The mode tag of Difference among the comparison modes.
static const quint64 kDifferenceMode = 3;

// Watches the paints of the image views' render views and takes the three
// moments after the paint that shows them.
class ImagePaints : public QObject
{
public:
    ImagePaints(const TSBenchClock &clock, QEventLoop &loop, bool alignment)
        : m_clock(clock)
        , m_loop(loop)
        , m_alignment(alignment)
    {
    }
    qint64 pictureMilliseconds = -1;
    qint64 maskMilliseconds = -1;
    qint64 alignedMilliseconds = -1;
    QPointer<TSLImageComparisonView> comparison;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Paint)
            return false;
        auto *render = qobject_cast<TSLMTKView *>(watched);
        TSLImageView *view = render ? render->imageView() : nullptr;
        if (!view || view->image().isNull())
            return false;
        if (!comparison)
            for (QWidget *parent = view->parentWidget(); parent && !comparison; parent = parent->parentWidget())
                comparison = qobject_cast<TSLImageComparisonView *>(parent);
        if (pictureMilliseconds < 0)
            take(pictureMilliseconds);
        if (comparison && maskMilliseconds < 0 && showsMask(*view)) {
            take(maskMilliseconds);
            awaitRegistrations();
        }
        return false;
    }

private:
    bool showsMask(const TSLImageView &view) const
    {
        return comparison->comparisonMode() == kDifferenceMode
            && !(view.image() == comparison->alignment()->image(VLSideA))
            && !(view.image() == comparison->alignment()->image(VLSideB));
    }
    void take(qint64 &moment)
    {
        QTimer::singleShot(0, this, [this, &moment] {
            if (moment < 0)
                moment = m_clock.elapsed();
            if (alignedMilliseconds >= 0)
                m_loop.quit();
        });
    }

    // The window's answer: its new picture is made when the answer is taken
    // and drawn at once, so the moment and the peak include both.
    void awaitRegistrations()
    {
        if (!m_alignment) {
            take(alignedMilliseconds);
            return;
        }
        connect(comparison->alignment(), &TSLImageComparisonAlignment::answerTaken, this, [this] {
            QTimer::singleShot(0, this, [this] {
                if (comparison)
                    for (TSLMTKView *render : comparison->findChildren<TSLMTKView *>())
                        render->repaint();
                take(alignedMilliseconds);
            });
        });
    }

    const TSBenchClock &m_clock;
    QEventLoop &m_loop;
    bool m_alignment;
};

static long peakResidentKibibytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

static qint64 differingPixels(const TSLCIImage &a, const TSLCIImage &b)
{
    const QImage mask = TSLAbsoluteDifferenceMask(a, b, Qt::black, Qt::white).pixels();
    qint64 differing = 0;
    for (int y = 0; y < mask.height(); ++y) {
        const uchar *row = mask.constScanLine(y);
        for (int x = 0; x < mask.width(); ++x)
            differing += row[4 * x] != 0;
    }
    return differing;
}

int main(int argc, char **argv)
{
    qint64 startedAt = 0;
    bool alignment = true;
    QList<QUrl> pair;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--started-at") && i + 1 < argc)
            startedAt = std::atoll(argv[++i]);
        else if (!std::strcmp(argv[i], "--no-alignment"))
            alignment = false;
        else
            pair.append(QUrl::fromLocalFile(QFileInfo(QString::fromLocal8Bit(argv[i])).absoluteFilePath()));
    }
    if (pair.size() != 2) {
        std::fprintf(stderr, "usage: image-window-bench [--started-at NS] [--no-alignment] FILE_A FILE_B\n");
        return 2;
    }
    const TSBenchClock clock(startedAt);

    QTemporaryDir home;
    TSUseTemporaryHome(home);
    TSApplication application(argc, argv);
    PLUserDefaults &defaults = PLUserDefaults::standardUserDefaults();
    // Not a first launch: no welcome window competes with the comparison.
    defaults.setObject(false, TSApplicationController::TSApplicationFirstLaunchKey);
    defaults.setObject(kDifferenceMode, TSLImageComparisonModeSetting::DefaultsKey);
    TSLPreferences::TSImageScopeAutomaticAlignmentEnabled().setValue(alignment);
    // A loop of its own: quitting the application would first close the documents.
    QEventLoop loop;
    ImagePaints paints(clock, loop, alignment);
    application.installEventFilter(&paints);
    TSApplicationController::initialize();
    TSApplicationController delegate;
    application.setDelegate(&delegate);
    delegate.applicationWillFinishLaunching();
    delegate.openURLs(pair);
    delegate.applicationDidFinishLaunching();
    QTimer::singleShot(kGiveUpMilliseconds, &loop, &QEventLoop::quit);
    loop.exec();
    application.removeEventFilter(&paints);
    const long peak = peakResidentKibibytes();

    if (paints.alignedMilliseconds < 0 || !paints.comparison) {
        std::fprintf(stderr, "image-window-bench: no difference mask on screen within %d s\n",
                     kGiveUpMilliseconds / 1000);
        return 1;
    }
    std::printf("  (a) first picture                 %8lld ms\n", paints.pictureMilliseconds);
    std::printf("  (b) difference mask               %8lld ms\n", paints.maskMilliseconds);
    if (alignment)
        std::printf("  (c) automatic alignment answered  %8lld ms (mode %llu)\n", paints.alignedMilliseconds,
                    static_cast<unsigned long long>(paints.comparison->alignment()->effectiveAlignmentMode()));
    std::printf("  peak resident memory              %8.1f MiB\n", double(peak) / 1024);
    std::printf("  differing pixels (absolute mask)  %8lld\n",
                differingPixels(paints.comparison->alignment()->image(VLSideA),
                                paints.comparison->alignment()->image(VLSideB)));
    std::fflush(stdout);

    application.setDelegate(nullptr);
    TSDocumentController &documents = TSDocumentController::sharedDocumentController();
    for (TSDocument *document : QList(documents.documents()))
        documents.removeDocument(document);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
