/*
 * Holds the texts, options, callbacks and results of one text comparison; main and cancel are
 * empty, so this class itself compares nothing. The accessors lock m_mutex and hand out copies, so
 * a caller's shared pointer stays valid when another thread replaces the member. isCancelled is
 * the exception: it reads its check without the lock, which requires the check to be set before
 * the run starts.
 */
#include "TSLTextDifferenceAlgorithm.h"

#include "TSPlainTextRep.h"
#include "TSText3UpDifferenceRep.h"

// Cancellation and progress start with functions that do nothing, so they can be called before
// anyone sets them. The interim result block gets none here and needs a test before use.
TSLTextDifferenceAlgorithm::TSLTextDifferenceAlgorithm(std::shared_ptr<TSTextRep> textA,
                                                       std::shared_ptr<TSTextRep> textB, QVariantMap options)
    : m_textA(std::move(textA))
    , m_textB(std::move(textB))
    , m_differenceOptions(std::move(options))
    , m_cancellationCheck([] { return false; })
    , m_reportProgress([](double) {})
{
}

TSLTextDifferenceAlgorithm::~TSLTextDifferenceAlgorithm() = default;

void TSLTextDifferenceAlgorithm::main()
{
}

// Sets no flag: isCancelled answers from the cancellation check alone, so a run is stopped by
// letting that check return true.
void TSLTextDifferenceAlgorithm::cancel()
{
}

bool TSLTextDifferenceAlgorithm::isCancelled() const
{
    // Set before the run, so read without the lock: the engine's threads ask
    // between blocks of work, and one lock and a copy of the check for every
    // question cost them about half of the word refinement of a large text.
    return m_cancellationCheck && m_cancellationCheck();
}

// The lock covers the pointer, not the text behind it.
std::shared_ptr<TSTextRep> TSLTextDifferenceAlgorithm::textA() const
{
    std::lock_guard lock(m_mutex);
    return m_textA;
}

std::shared_ptr<TSTextRep> TSLTextDifferenceAlgorithm::textB() const
{
    std::lock_guard lock(m_mutex);
    return m_textB;
}

std::shared_ptr<TSDataRep> TSLTextDifferenceAlgorithm::textBase() const
{
    std::lock_guard lock(m_mutex);
    return m_textBase;
}

void TSLTextDifferenceAlgorithm::setTextBase(std::shared_ptr<TSDataRep> base)
{
    std::lock_guard lock(m_mutex);
    m_textBase = std::move(base);
}

QVariantMap TSLTextDifferenceAlgorithm::differenceOptions() const
{
    std::lock_guard lock(m_mutex);
    return m_differenceOptions;
}

std::shared_ptr<TSDataRep> TSLTextDifferenceAlgorithm::result() const
{
    std::lock_guard lock(m_mutex);
    return m_result;
}

void TSLTextDifferenceAlgorithm::setResult(std::shared_ptr<TSDataRep> result)
{
    std::lock_guard lock(m_mutex);
    // If this was the last reference to the previous result, that result is destroyed here while
    // the lock is still held.
    m_result = std::move(result);
}

TSLTextDifferenceAlgorithm::CancellationCheck TSLTextDifferenceAlgorithm::cancellationCheck() const
{
    std::lock_guard lock(m_mutex);
    return m_cancellationCheck;
}

// The lock does not protect against isCancelled, so this must not be called while a run is asking.
// An empty check counts as not cancelled.
void TSLTextDifferenceAlgorithm::setCancellationCheck(CancellationCheck check)
{
    std::lock_guard lock(m_mutex);
    m_cancellationCheck = std::move(check);
}

TSLTextDifferenceAlgorithm::ReportProgress TSLTextDifferenceAlgorithm::reportProgress() const
{
    std::lock_guard lock(m_mutex);
    // The copy is called after the lock is released, so a slow callback does not hold up the other
    // accessors.
    return m_reportProgress;
}

void TSLTextDifferenceAlgorithm::setReportProgress(ReportProgress report)
{
    std::lock_guard lock(m_mutex);
    m_reportProgress = std::move(report);
}

TSLTextDifferenceAlgorithm::ReportInterimResult TSLTextDifferenceAlgorithm::reportInterimResultBlock() const
{
    std::lock_guard lock(m_mutex);
    return m_reportInterimResultBlock;
}

void TSLTextDifferenceAlgorithm::setReportInterimResultBlock(ReportInterimResult report)
{
    std::lock_guard lock(m_mutex);
    m_reportInterimResultBlock = std::move(report);
}

TSTextDifferenceRep::Pointer TSLTextDifferenceAlgorithm::differenceRepAB() const
{
    // The three difference reps are locked one call at a time: reading AB and then BaseA can
    // return values from different moments if a setter runs in between.
    std::lock_guard lock(m_mutex);
    return m_differenceRepAB;
}

void TSLTextDifferenceAlgorithm::setDifferenceRepAB(TSTextDifferenceRep::Pointer rep)
{
    std::lock_guard lock(m_mutex);
    m_differenceRepAB = std::move(rep);
}

TSTextDifferenceRep::Pointer TSLTextDifferenceAlgorithm::differenceRepBaseA() const
{
    std::lock_guard lock(m_mutex);
    return m_differenceRepBaseA;
}

void TSLTextDifferenceAlgorithm::setDifferenceRepBaseA(TSTextDifferenceRep::Pointer rep)
{
    std::lock_guard lock(m_mutex);
    m_differenceRepBaseA = std::move(rep);
}

TSTextDifferenceRep::Pointer TSLTextDifferenceAlgorithm::differenceRepBaseB() const
{
    std::lock_guard lock(m_mutex);
    return m_differenceRepBaseB;
}

void TSLTextDifferenceAlgorithm::setDifferenceRepBaseB(TSTextDifferenceRep::Pointer rep)
{
    std::lock_guard lock(m_mutex);
    m_differenceRepBaseB = std::move(rep);
}

QString TSLTextDifferenceAlgorithm::baseText() const
{
    // textBase() takes and releases the lock itself, and the returned pointer keeps the rep alive
    // while its text is read. A missing base, or one that is not a TSPlainTextRep, gives a null
    // string.
    const auto plain = std::dynamic_pointer_cast<TSPlainTextRep>(textBase());
    return plain ? plain->rawText() : QString();
}
