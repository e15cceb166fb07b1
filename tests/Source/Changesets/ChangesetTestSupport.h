#pragma once

#include "../Data Model/DataModelTestSupport.h"
#include "TSChangesetItem.h"
#include "TSResource.h"
#include "TSThrottledNotification.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>

// Runs the event loop until the condition holds or the time passes.
inline bool changesetSpinUntil(const std::function<bool()> &condition, int milliseconds = 2000)
{
    QDeadlineTimer deadline(milliseconds);
    while (!condition() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return condition();
}

// The clock, main queue and timers of a throttle, run by hand: nothing
// happens until the test posts or advances time.
class ManualScheduler : public TSThrottledNotification::Scheduler
{
public:
    double now() override { return m_now; }
    void postToMainQueue(std::function<void()> action) override { m_queue.push_back(std::move(action)); }
    std::function<void()> startTimer(double interval, double tolerance, std::function<void()> action) override
    {
        const int id = ++m_lastTimer;
        m_timers[id] = Timer{m_now + interval, tolerance, std::move(action)};
        lastTolerance = tolerance;
        lastInterval = interval;
        return [this, id] { m_timers.erase(id); };
    }

    // Runs what was queued for the main thread.
    void runQueue()
    {
        auto queue = std::move(m_queue);
        m_queue.clear();
        for (auto &action : queue)
            action();
    }
    // Moves the clock on, firing the timers that come due.
    void advance(double seconds)
    {
        m_now += seconds;
        for (auto due = firstDue(); due != m_timers.end(); due = firstDue()) {
            auto action = std::move(due->second.action);
            m_timers.erase(due);
            action();
        }
    }
    qsizetype pendingTimers() const { return qsizetype(m_timers.size()); }
    qsizetype queued() const { return qsizetype(m_queue.size()); }

    double lastTolerance = 0;
    double lastInterval = 0;

private:
    struct Timer
    {
        double due;
        double tolerance;
        std::function<void()> action;
    };
    std::map<int, Timer>::iterator firstDue()
    {
        return std::find_if(m_timers.begin(), m_timers.end(),
                            [&](const auto &entry) { return entry.second.due <= m_now; });
    }

    double m_now = 1000;
    int m_lastTimer = 0;
    std::map<int, Timer> m_timers;
    std::vector<std::function<void()>> m_queue;
};

// Files in a folder of their own, as resources with relative paths.
class ChangesetFiles
{
public:
    std::shared_ptr<TSResource> resource(const QString &name, const QString &relativePath = QString())
    {
        const QString path = m_folder.filePath(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(name.toUtf8());
        file.close();
        auto made = TSResource::makeResource(QUrl::fromLocalFile(path), false, 0);
        if (!relativePath.isNull())
            made->setRelativePath(relativePath);
        return made;
    }
    // An item of two sides, both at the relative path.
    TSChangesetItem::Pointer item(const QString &relativePath,
                                  TSChangesetItem::Status status = TSChangesetItem::Changed)
    {
        return TSChangesetItem::changesetItemWithLabel(
            QString(), {resource("a/" + relativePath, relativePath), resource("b/" + relativePath, relativePath)},
            status);
    }

private:
    QTemporaryDir m_folder;
};

#include "TSChangesetDocument.h"

// A changeset document that counts how often it was emptied for a newer changeset.
class TestChangesetDocument : public TSChangesetDocument
{
public:
    void removeAllTSResources() override
    {
        ++emptied;
        TSChangesetDocument::removeAllTSResources();
    }
    int emptied = 0;
};
