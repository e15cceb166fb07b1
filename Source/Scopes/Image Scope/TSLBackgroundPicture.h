#pragma once

#include "TSLCIImage.h"

#include <QObject>

#include <atomic>
#include <functional>
#include <memory>

// Makes the pictures of a view that take long (the difference mask of large
// images) on a worker of their own, one at a time, so that the main thread
// stays free and the view can show something else meanwhile. Only the newest
// request counts: an older one not yet started is skipped, and an older
// answer is dropped. Owned by its view; main thread only.
class TSLBackgroundPicture : public QObject
{
    Q_OBJECT

public:
    using Make = std::function<TSLCIImage()>;
    using Deliver = std::function<void(const TSLCIImage &)>;

    explicit TSLBackgroundPicture(QObject *parent = nullptr);
    ~TSLBackgroundPicture() override;

    // Starts making a picture; deliver is called with it on the main thread
    // unless another request or cancel() came first.
    void request(Make make, Deliver deliver);
    // Drops the request in hand, if any.
    void cancel();
    bool isPending() const { return m_pending; }

signals:
    void pendingChanged();

private:
    void setPending(bool pending);

    // Shared with the workers: the newest request's number.
    std::shared_ptr<std::atomic<quint64>> m_newest = std::make_shared<std::atomic<quint64>>(0);
    bool m_pending = false;
};
