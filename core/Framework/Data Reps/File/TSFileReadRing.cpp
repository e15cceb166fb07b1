#include "TSFileReadRing.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <linux/io_uring.h>
#include <memory>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

// A read and a close for every file: twice the files a read takes.
static constexpr unsigned kFileReadRingEntries = 2 * TSFileReadRing::kMaximumFiles;
// The tags of the completions: the file's index, with a bit for a read and another for a close.
static constexpr quint64 kFileReadTag = quint64(1) << 32;
static constexpr quint64 kFileCloseTag = quint64(2) << 32;
static constexpr quint64 kFileIndexMask = 0xffffffffULL;

static int setUpFileReadRing(io_uring_params *parameters)
{
    return int(::syscall(__NR_io_uring_setup, kFileReadRingEntries, parameters));
}

// The queue serves its own thread only, which waits for every request it
// makes: the kernel then finishes requests only when that thread asks.
static int makeFileReadRingDescriptor(io_uring_params *parameters)
{
    *parameters = {};
    parameters->flags = IORING_SETUP_SINGLE_ISSUER | IORING_SETUP_DEFER_TASKRUN;
    const int ring = setUpFileReadRing(parameters);
    if (ring >= 0 || errno != EINVAL)
        return ring;
    // A kernel older than these flags.
    *parameters = {};
    return setUpFileReadRing(parameters);
}

TSFileReadRing *TSFileReadRing::forThisThread()
{
    struct ThreadRing
    {
        ThreadRing()
        {
            io_uring_params parameters;
            const int descriptor = makeFileReadRingDescriptor(&parameters);
            if (descriptor < 0)
                return;
            ring.reset(new TSFileReadRing(descriptor));
            if (!ring->map(parameters))
                ring.reset();
        }
        std::unique_ptr<TSFileReadRing> ring;
    };
    static thread_local ThreadRing threadRing;
    return threadRing.ring.get();
}

TSFileReadRing::TSFileReadRing(int ringDescriptor)
    : m_ringDescriptor(ringDescriptor)
{
}

TSFileReadRing::~TSFileReadRing()
{
    if (m_entries)
        ::munmap(m_entries, m_entriesSize);
    if (m_completionRing && m_completionRing != m_submissionRing)
        ::munmap(m_completionRing, m_completionRingSize);
    if (m_submissionRing)
        ::munmap(m_submissionRing, m_submissionRingSize);
    ::close(m_ringDescriptor);
}

static void *mapFileReadRingPart(int ring, std::size_t size, off_t offset)
{
    void *const part = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE, ring, offset);
    return part == MAP_FAILED ? nullptr : part;
}

template <class T> static T *fieldAt(void *base, unsigned offset)
{
    return reinterpret_cast<T *>(static_cast<char *>(base) + offset);
}

bool TSFileReadRing::map(const io_uring_params &parameters)
{
    if (parameters.sq_entries < kFileReadRingEntries)
        return false;
    m_submissionRingSize = parameters.sq_off.array + parameters.sq_entries * sizeof(unsigned);
    m_completionRingSize = parameters.cq_off.cqes + parameters.cq_entries * sizeof(io_uring_cqe);
    const bool singleMapping = parameters.features & IORING_FEAT_SINGLE_MMAP;
    if (singleMapping)
        m_submissionRingSize = m_completionRingSize = std::max(m_submissionRingSize, m_completionRingSize);
    m_submissionRing = mapFileReadRingPart(m_ringDescriptor, m_submissionRingSize, IORING_OFF_SQ_RING);
    if (!m_submissionRing)
        return false;
    m_completionRing = singleMapping ? m_submissionRing
                                     : mapFileReadRingPart(m_ringDescriptor, m_completionRingSize, IORING_OFF_CQ_RING);
    m_entriesSize = parameters.sq_entries * sizeof(io_uring_sqe);
    m_entries = mapFileReadRingPart(m_ringDescriptor, m_entriesSize, IORING_OFF_SQES);
    if (!m_completionRing || !m_entries)
        return false;
    m_submissionTail = fieldAt<unsigned>(m_submissionRing, parameters.sq_off.tail);
    m_submissionMask = *fieldAt<unsigned>(m_submissionRing, parameters.sq_off.ring_mask);
    m_submissionArray = fieldAt<unsigned>(m_submissionRing, parameters.sq_off.array);
    m_completionHead = fieldAt<unsigned>(m_completionRing, parameters.cq_off.head);
    m_completionTail = fieldAt<const unsigned>(m_completionRing, parameters.cq_off.tail);
    m_completionMask = *fieldAt<unsigned>(m_completionRing, parameters.cq_off.ring_mask);
    m_completions = fieldAt<void>(m_completionRing, parameters.cq_off.cqes);
    // An empty table of direct descriptors, one slot per file of a read: an
    // open fills the slot of its file's index, which the read and the close
    // then name, and the file never takes a place among the process's descriptors.
    const std::vector<int> emptySlots(kMaximumFiles, -1);
    return ::syscall(__NR_io_uring_register, m_ringDescriptor, IORING_REGISTER_FILES, emptySlots.data(),
                     unsigned(emptySlots.size()))
        == 0;
}

io_uring_sqe *TSFileReadRing::nextEntry()
{
    // Only this thread writes the tail; the kernel reads it when entered.
    const unsigned tail = *m_submissionTail + m_queued;
    const unsigned index = tail & m_submissionMask;
    m_submissionArray[index] = index;
    ++m_queued;
    io_uring_sqe *const entry = static_cast<io_uring_sqe *>(m_entries) + index;
    *entry = {};
    return entry;
}

template <class Handler> bool TSFileReadRing::submitAndWait(const Handler &handler)
{
    const unsigned expected = m_queued;
    std::atomic_ref<unsigned>(*m_submissionTail).store(*m_submissionTail + m_queued, std::memory_order_release);
    unsigned toSubmit = m_queued;
    m_queued = 0;
    unsigned completed = 0;
    while (completed < expected) {
        const int entered = int(::syscall(__NR_io_uring_enter, m_ringDescriptor, toSubmit, expected - completed,
                                          IORING_ENTER_GETEVENTS, nullptr, 0));
        if (entered < 0 && errno != EINTR && errno != EAGAIN && errno != EBUSY) {
            m_failed = true;
            return false;
        }
        if (entered > 0)
            toSubmit -= std::min(toSubmit, unsigned(entered));
        unsigned head = *m_completionHead;
        const unsigned tail = std::atomic_ref<const unsigned>(*m_completionTail).load(std::memory_order_acquire);
        for (; head != tail; ++head, ++completed) {
            const io_uring_cqe &completion = static_cast<const io_uring_cqe *>(m_completions)[head & m_completionMask];
            handler(completion.user_data, completion.res);
        }
        std::atomic_ref<unsigned>(*m_completionHead).store(head, std::memory_order_release);
    }
    return true;
}

void TSFileReadRing::read(int folderDescriptor, std::span<const char *const> names, std::span<char *const> buffers,
                          std::span<const qint64> capacities, std::span<qint64> counts)
{
    const std::size_t count = std::min(names.size(), kMaximumFiles);
    std::fill(counts.begin(), counts.end(), -1);
    if (m_failed)
        return;
    // First every open, each into the slot of its index.
    std::array<bool, kMaximumFiles> opened = {};
    for (std::size_t i = 0; i < count; ++i) {
        io_uring_sqe *const open = nextEntry();
        open->opcode = IORING_OP_OPENAT;
        open->fd = folderDescriptor;
        open->addr = reinterpret_cast<quint64>(names[i]);
        // Not blocking, as the one-by-one reader opens: a file that became a
        // named pipe since it was listed must not hold the open. A direct
        // descriptor is never a process's descriptor, so it takes no
        // O_CLOEXEC (refused).
        open->open_flags = O_RDONLY | O_NOCTTY | O_NONBLOCK;
        open->file_index = unsigned(i) + 1;
        open->user_data = i;
    }
    if (!submitAndWait([&](quint64 tag, int result) { opened[tag & kFileIndexMask] = result >= 0; }))
        return;
    // Then for each opened file its read and its close, the close running
    // after the read whatever the read gave.
    for (std::size_t i = 0; i < count; ++i) {
        if (!opened[i])
            continue;
        io_uring_sqe *const read = nextEntry();
        read->opcode = IORING_OP_READ;
        read->flags = IOSQE_FIXED_FILE | IOSQE_IO_HARDLINK;
        read->fd = int(i);
        read->addr = reinterpret_cast<quint64>(buffers[i]);
        read->len = unsigned(capacities[i]);
        read->off = 0;
        read->user_data = kFileReadTag | i;
        io_uring_sqe *const close = nextEntry();
        close->opcode = IORING_OP_CLOSE;
        close->file_index = unsigned(i) + 1;
        close->user_data = kFileCloseTag | i;
    }
    submitAndWait([&](quint64 tag, int result) {
        if (tag & kFileReadTag)
            counts[tag & kFileIndexMask] = result >= 0 ? result : -1;
    });
}

bool TSFileReadRing::examine(int folderDescriptor, std::span<const char *const> names, int flags, unsigned mask,
                             std::span<struct statx> statuses, std::span<int> results)
{
    std::fill(results.begin(), results.end(), -EIO);
    for (std::size_t start = 0; start < names.size() && !m_failed; start += kFileReadRingEntries) {
        const std::size_t count = std::min<std::size_t>(names.size() - start, kFileReadRingEntries);
        for (std::size_t i = start; i < start + count; ++i) {
            io_uring_sqe *const examination = nextEntry();
            examination->opcode = IORING_OP_STATX;
            examination->fd = folderDescriptor;
            examination->addr = reinterpret_cast<quint64>(names[i]);
            examination->len = mask;
            examination->off = reinterpret_cast<quint64>(&statuses[i]);
            examination->statx_flags = quint32(flags);
            examination->user_data = i;
        }
        submitAndWait([&](quint64 tag, int result) { results[tag] = result; });
    }
    return !m_failed;
}
