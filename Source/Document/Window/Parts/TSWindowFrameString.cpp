#include "TSWindowFrameString.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QStringList>
#include <QWidget>

#include <utility>

namespace {

// Watches a window that has no decorations yet and places it once more on the
// first event that finds them; it goes with the window.
class DecorationWatcher : public QObject
{
public:
    DecorationWatcher(QWidget *window, std::function<void()> place)
        : QObject(window)
        , m_window(window)
        , m_place(std::move(place))
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_window || m_done || !isPlacementEvent(event->type()))
            return false;
        if (m_window->frameGeometry() == m_window->geometry())
            return false;
        m_done = true;
        m_window->removeEventFilter(this);
        m_place();
        deleteLater();
        return false;
    }

private:
    // The window manager reparents the window before it maps it, so the
    // first paint at the latest finds the decorations.
    static bool isPlacementEvent(QEvent::Type type)
    {
        return type == QEvent::Show || type == QEvent::Move || type == QEvent::Resize || type == QEvent::Paint;
    }

    QWidget *m_window;
    std::function<void()> m_place;
    bool m_done = false;
};

} // namespace

static bool isDecorated(const QWidget *window)
{
    return window->frameGeometry() != window->geometry();
}

void TSWindowPlaceNowAndOnceDecorated(QWidget *window, const std::function<void()> &place)
{
    place();
    if (!isDecorated(window))
        new DecorationWatcher(window, place);
}

static QString rectText(const QRect &rect)
{
    return QStringLiteral("%1 %2 %3 %4 ").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

static QRect availableAreaOf(const QWidget *window)
{
    QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

QString TSWindowFrameStringForWindow(const QWidget *window)
{
    return rectText(window->frameGeometry()) + rectText(availableAreaOf(window));
}

bool TSWindowSetFrameFromString(QWidget *window, const QString &frameString)
{
    const QStringList parts = frameString.split(QLatin1Char(' '));
    if (parts.size() < 4)
        return false;
    int values[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        values[i] = parts[i].toInt(&ok);
        if (!ok)
            return false;
    }
    if (values[2] <= 0 || values[3] <= 0)
        return false;
    QRect frame(values[0], values[1], values[2], values[3]);
    // A frame saved on a screen that is gone would open the window out of reach.
    const QRect available = availableAreaOf(window);
    if (available.isValid() && !available.intersects(frame))
        frame.moveCenter(available.center());
    TSWindowPlaceNowAndOnceDecorated(window, [window, frame] {
        const QRect decorated = window->frameGeometry();
        const QRect inner = window->geometry();
        window->resize(frame.width() - (decorated.width() - inner.width()),
                       frame.height() - (decorated.height() - inner.height()));
        window->move(frame.topLeft());
    });
    return true;
}
