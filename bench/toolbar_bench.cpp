// The bottom toolbar's costs per window event (Google Benchmark, offscreen):
// an Alt press and release over four shown strips of 15 segments each (every
// segment validated through its receiver and its image and tool tip updated),
// and a resize storm over a strip of 20 items that sends items behind the
// chevron and back (the overflow menu is not built during it).

#include "TSToolbarItem.h"
#include "TSToolbarSegmentedControl.h"
#include "TSToolbarSegmentedControlSegment.h"
#include "TSToolbarView.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPixmap>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// Builds toolbar strips from throwaway segments and items, then times only the events sent to
// them: all construction, showing and the first event processing happen before the measuring
// loops. The Alt benchmark fills its strips through the two helpers, whose segments share one
// receiver as target, while the resize benchmark uses plain fixed-size widgets and needs no
// receiver. The class has Q_OBJECT inside a source file, so the moc output is included at the end.
class Receiver : public QObject
{
    Q_OBJECT

public:
    Q_INVOKABLE void benchAction(QObject *) { }
    // Invokable, so it can be found by name through the meta-object; it does no work of its own,
    // which keeps the receiver's share of the timing small.
    Q_INVOKABLE bool validateUserInterfaceItem(QObject *) { return true; }
};

QIcon square(Qt::GlobalColor color)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(color);
    return QIcon(pixmap);
}

TSToolbarSegmentedControl *newControl(Receiver *receiver, int segments)
{
    auto *control = new TSToolbarSegmentedControl;
    control->setControlType(TSToolbarSegmentedControl::Momentary);
    control->setTarget(receiver);
    control->setAction("benchAction");
    for (int index = 0; index < segments; ++index) {
        auto *segment = new TSToolbarSegmentedControlSegment;
        // Label and image both differ from their alternates, so switching between the two states
        // has something to change.
        segment->setLabel(QStringLiteral("Segment %1").arg(index));
        segment->setAlternateLabel(QStringLiteral("Alternate %1").arg(index));
        segment->setButtonImage(square(Qt::red));
        segment->setAlternateImage(square(Qt::blue));
        control->addSegment(segment);
    }
    return control;
}

void AltPressOverSixtySegments(benchmark::State &state)
{
    // Declared before the windows, so it is destroyed after them and the controls' target outlives
    // them.
    Receiver receiver;
    std::vector<std::unique_ptr<QWidget>> windows;
    for (int strip = 0; strip < 4; ++strip) {
        auto window = std::make_unique<QWidget>();
        auto *toolbar = new TSToolbarView;
        (new QVBoxLayout(window.get()))->addWidget(toolbar);
        toolbar->setLeftItems({newControl(&receiver, 5), newControl(&receiver, 5)});
        toolbar->setRightItems({newControl(&receiver, 5)});
        window->resize(900, 60);
        window->show();
        windows.push_back(std::move(window));
    }
    // Handles the events pending from showing the windows here, so that they don't fall into the
    // first timed iteration.
    QApplication::processEvents();
    QWidget *focus = windows.front().get();
    for (auto _ : state) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
        // sendEvent() returns only after the event is handled, so the handling is inside the
        // timing and the event can live on the stack.
        QApplication::sendEvent(focus, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
        QApplication::sendEvent(focus, &release);
    }
    state.counters["segments"] = 60;
    state.SetLabel("press and release");
}
BENCHMARK(AltPressOverSixtySegments)->Unit(benchmark::kMicrosecond);

void ResizeStormOverTwentyItems(benchmark::State &state)
{
    TSToolbarView strip;
    QList<QWidget *> groups[3];
    for (int index = 0; index < 20; ++index) {
        auto *item = new TSToolbarItem;
        auto *view = new QWidget;
        // Widths cycle through 40, 50 and 60: the left group gets 7 items of 40, the center 7 of
        // 50 and the right 6 of 60, 990 pixels in all, far more than the narrowest strip of 200.
        view->setFixedSize(40 + index % 3 * 10, 20);
        item->setView(view);
        groups[index % 3].append(item);
    }
    strip.setLeftItems(groups[0]);
    strip.setCenterItems(groups[1]);
    strip.setRightItems(groups[2]);
    strip.resize(1400, strip.height());
    strip.show();
    QApplication::processEvents();
    const QMenu *menuBefore = strip.overflowMenu();
    int resizes = 0;
    for (auto _ : state) {
        // Each sweep makes 301 calls, 602 per iteration; the first call of a sweep repeats the
        // width the strip already has.
        for (int width = 1400; width >= 200; width -= 4, ++resizes)
            strip.resize(width, strip.height());
        for (int width = 200; width <= 1400; width += 4, ++resizes)
            strip.resize(width, strip.height());
    }
    // Rate and invert together give the time per resize call instead of calls per second.
    state.counters["resizes"] = benchmark::Counter(resizes, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    if (strip.overflowMenu() != menuBefore)
        state.SkipWithError("the overflow menu was rebuilt during resizing");
}
BENCHMARK(ResizeStormOverTwentyItems)->Unit(benchmark::kMillisecond);

} // namespace

#include "toolbar_bench.moc"
