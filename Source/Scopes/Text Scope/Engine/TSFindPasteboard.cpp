/*
 * Keeps one process-wide string behind a mutex; both functions reach it through the same lazily
 * built static and copy it under the lock, so readers never see a half-written value.
 */
#include "TSFindPasteboard.h"

#include <mutex>

namespace {

struct FindPasteboard
{
    std::mutex mutex;
    QString string;
};

FindPasteboard &findPasteboard()
{
    static FindPasteboard pasteboard;
    return pasteboard;
}

} // namespace

QString stringFromFindPasteboard()
{
    FindPasteboard &pasteboard = findPasteboard();
    std::lock_guard lock(pasteboard.mutex);
    return pasteboard.string;
}

void updateFindPasteboardWithString(const QString &string)
{
    FindPasteboard &pasteboard = findPasteboard();
    std::lock_guard lock(pasteboard.mutex);
    pasteboard.string = string;
}
