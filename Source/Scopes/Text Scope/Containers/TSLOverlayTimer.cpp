/*
 * Runs each scheduled callback on a QTimer of its own, which starts in the constructor and stops
 * when invalidated or destroyed.
 */
#include "TSLOverlayTimer.h"

#include <QTimer>

#include <cmath>

namespace {

class EventLoopTimer final : public TSLOverlayTimer
{
public:
    EventLoopTimer(double seconds, bool repeats, std::function<void(TSLOverlayTimer *)> callback)
        : m_callback(std::move(callback))
    {
        m_timer.setSingleShot(!repeats);
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(int(std::lround(seconds * 1000)));
        QObject::connect(&m_timer, &QTimer::timeout, [this] { m_callback(this); });
        m_timer.start();
    }

    void invalidate() override { m_timer.stop(); }
    // QTimer stops a single-shot timer before it emits timeout, so a one-time timer already reads
    // as invalid inside its own callback, while a repeating one stays valid there.
    bool isValid() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
    std::function<void(TSLOverlayTimer *)> m_callback;
};

} // namespace

TSLOverlayTimerFactory TSLOverlayEventLoopTimerFactory()
{
    return [](double seconds, bool repeats, std::function<void(TSLOverlayTimer *)> callback) {
        return std::unique_ptr<TSLOverlayTimer>(new EventLoopTimer(seconds, repeats, std::move(callback)));
    };
}
