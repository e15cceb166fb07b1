#pragma once

#include <QString>

// The one instance of the application for a user and runtime folder: the
// process that holds an exclusive lock on the private folder that holds the
// tool's socket. It is taken before anything else starts, so
// that only its holder ever listens on the socket or owns the bus name; the
// system lets it go when the holder ends, however it ends. Main thread.
class TSApplicationInstanceLock
{
public:
    // Tries at once; the folder is made (private to the user) when missing.
    explicit TSApplicationInstanceLock(const QString &privateFolder);
    TSApplicationInstanceLock(const TSApplicationInstanceLock &) = delete;
    TSApplicationInstanceLock &operator=(const TSApplicationInstanceLock &) = delete;
    ~TSApplicationInstanceLock();

    // True once this process holds the lock; tries again while it does not
    // (the holder may have ended since). A folder that is not the user's
    // private one, or a lock the system cannot give, makes this process the
    // instance, as it was before there was a lock.
    bool isHeld();

private:
    int m_descriptor = -1;
    bool m_held = false;
};
