#pragma once

#include <QtGlobal>

#include <cstddef>
#include <span>

struct io_uring_params;
struct io_uring_sqe;
struct statx;

// Examines the entries of one open folder, or reads many of its small files,
// with a handful of system calls: the calling thread's own io_uring queue
// takes the requests for all of them (for a read: every open, then each
// file's read and close), the kernel doing one after another while the
// thread waits once per step. On a machine where every system call is costly
// (a virtual machine traps each one) this is several times cheaper than a
// call or three per entry. A thread without such a queue (the kernel refused
// one) gets none, and its caller does the work entry by entry. Each thread
// that asks has its own queue, so any thread may use it; the queue goes with
// its thread.
class TSFileReadRing
{
public:
    // The most files one read() takes.
    static constexpr std::size_t kMaximumFiles = 64;

    // The calling thread's queue, made on its first use; null when the kernel
    // has none to give (then it is not asked again on this thread).
    static TSFileReadRing *forThisThread();

    ~TSFileReadRing();
    TSFileReadRing(const TSFileReadRing &) = delete;
    TSFileReadRing &operator=(const TSFileReadRing &) = delete;

    // Opens each name relative to the folder, read-only, and reads from the
    // file's start up to capacities[i] bytes into buffers[i] in one read;
    // counts[i] is then the number of bytes read, or -1 when the file did not
    // open or the read failed. A read of a regular file comes back short only
    // at its end, so asking for one byte more than the expected size tells the
    // whole file and whether it grew. At most kMaximumFiles names; only
    // regular files (another kind of file may block its open or read).
    void read(int folderDescriptor, std::span<const char *const> names, std::span<char *const> buffers,
              std::span<const qint64> capacities, std::span<qint64> counts);

    // Examines each name relative to the folder as statx(2) does with flags
    // and mask, into statuses[i]; results[i] is 0, or the negative error.
    // Any number of names. False when the kernel stopped taking requests: the
    // results are then incomplete, and the caller examines the names itself.
    bool examine(int folderDescriptor, std::span<const char *const> names, int flags, unsigned mask,
                 std::span<struct statx> statuses, std::span<int> results);

private:
    explicit TSFileReadRing(int ringDescriptor);
    // Maps the queues the set-up described and registers the descriptor table.
    bool map(const struct io_uring_params &parameters);
    // A cleared request at the end of the queue, not yet submitted.
    io_uring_sqe *nextEntry();
    // Submits the queued requests and waits until all of them completed,
    // handing each completion (its request's tag and result) to the handler.
    // False when the kernel refused the queue: the ring is then not used again,
    // because requests it never took would stay queued.
    template <class Handler> bool submitAndWait(const Handler &handler);

    const int m_ringDescriptor;
    void *m_submissionRing = nullptr;
    std::size_t m_submissionRingSize = 0;
    void *m_completionRing = nullptr;
    std::size_t m_completionRingSize = 0;
    void *m_entries = nullptr;
    std::size_t m_entriesSize = 0;
    unsigned *m_submissionTail = nullptr;
    unsigned m_submissionMask = 0;
    unsigned *m_submissionArray = nullptr;
    unsigned *m_completionHead = nullptr;
    const unsigned *m_completionTail = nullptr;
    unsigned m_completionMask = 0;
    void *m_completions = nullptr;
    unsigned m_queued = 0;
    bool m_failed = false;
};
