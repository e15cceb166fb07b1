#pragma once

#include <QString>
#include <QThreadPool>

// A thread pool of its own for one role of folder hashing (listing, walks,
// hash work, chunk reads). Each role waits only for roles other
// than its own, so no task ever waits for a thread of the pool it runs on.
// Made once per role as a function-local static; any thread may start work.
class TSRolePool : public QThreadPool
{
public:
    TSRolePool(const QString &name, int maxThreadCount)
    {
        setObjectName(name);
        setMaxThreadCount(maxThreadCount);
    }
};
