/*
 * Runs picture making on a single worker and brings the result back to the main thread. Each
 * request takes the next number of a shared counter, and a job goes on only while its number is
 * the newest, checked before making and again before delivering.
 */
#include "TSLBackgroundPicture.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>

// One worker: pictures are made one after the other, each on every
// processor through the image kernels.
static QThreadPool &picturePool()
{
    static QThreadPool *const pool = [] {
        auto *made = new QThreadPool;
        made->setMaxThreadCount(1);
        made->setObjectName(QStringLiteral("app.tessellarium.background-picture"));
        return made;
    }();
    return *pool;
}

TSLBackgroundPicture::TSLBackgroundPicture(QObject *parent)
    : QObject(parent)
{
}

TSLBackgroundPicture::~TSLBackgroundPicture()
{
    ++*m_newest;
}

void TSLBackgroundPicture::request(Make make, Deliver deliver)
{
    const quint64 number = ++*m_newest;
    setPending(true);
    QPointer<TSLBackgroundPicture> self(this);
    picturePool().start([self, newest = m_newest, number, make = std::move(make), deliver = std::move(deliver)] {
        if (*newest != number)
            return;
        TSLCIImage picture = make();
        // Posted to the application object because the requester may be gone; self is tested only
        // there, on the main thread.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, newest, number, deliver, picture = std::move(picture)] {
                if (!self || *newest != number)
                    return;
                // Comes before deliver, so that a new request made from within it stays pending.
                self->setPending(false);
                deliver(picture);
            },
            Qt::QueuedConnection);
    });
}

void TSLBackgroundPicture::cancel()
{
    ++*m_newest;
    setPending(false);
}

void TSLBackgroundPicture::setPending(bool pending)
{
    if (pending == m_pending)
        return;
    m_pending = pending;
    emit pendingChanged();
}
