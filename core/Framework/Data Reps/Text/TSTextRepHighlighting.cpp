// The syntax-highlighting operations of TSTextRep.
#include "TSTextRep.h"

#include "TSHighlightSyntaxQueue.h"
#include "TSLHighlightTypes.h"
#include "TSLSyntaxHighlighter.h"
#include "TSLSyntaxHighlightingInformation.h"
#include "VLMainThread.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>

#include <chrono>

namespace {

// Colours the text on the highlight queue and hands the result to the block on the main thread.
void highlightInBackground(const QString &text, const QString &filename, const QString &type,
                           std::function<void(std::shared_ptr<TSLSyntaxHighlightingInformation>)> done)
{
    // The job holds its own copies of the strings and never touches the rep, which may change or
    // be destroyed meanwhile.
    HighlightSyntaxQueue()->start([text, filename, type, done = std::move(done)] {
        auto information = std::make_shared<TSLSyntaxHighlightingInformation>(
            TSLSyntaxHighlighter::highlightWithString(text, QString(), filename, type));
        VL_dispatchAsyncOnMainThread([information, done] { done(information); });
    });
}

} // namespace

// An empty result means "do not colour"; both request paths test for it before starting work.
QString TSTextRep::canonicalHighlightTypeIfWantingHighlighting(const QString &type) const
{
    if (isLargeFile() && !userWantsHighlightingExplicitly())
        return {};
    const QString canonical = TSLSyntaxHighlighter::canonicalHighlightTypeForType(type, m_logicalFilename);
    if (canonical == TSLPlainTextType)
        return {};
    return canonical;
}

bool TSTextRep::requestHighlightingInformationForType(const QString &type)
{
    const QString canonical = canonicalHighlightTypeIfWantingHighlighting(type);
    // Two types with the same canonical type count as one request. The set is emptied by
    // setText(), so until then a repeat returns false, even after the result has arrived.
    if (canonical.isEmpty() || m_requestedHighlightTypes.contains(canonical))
        return false;
    // Recorded before the job starts, so that a repeat made while it runs starts no second one.
    m_requestedHighlightTypes.insert(canonical);
    // The text and name are taken here, on the rep's own thread, rather than read from the queue's thread.
    const quint64 generation = m_textHighlightingGeneration;
    highlightInBackground(
        rawText(), m_logicalFilename, type,
        [rep = QPointer<TSTextRep>(this), generation](std::shared_ptr<TSLSyntaxHighlightingInformation> information) {
            // A request made at generation 3 is dropped if setText() has moved the rep to 4. The
            // pointer is null once the rep is destroyed.
            if (rep && rep->m_textHighlightingGeneration == generation)
                rep->addSyntaxHighlightingInformation(std::move(information));
        });
    return true;
}

void TSTextRep::triggerMergedHighlightingForType(const QString &type, double delaySeconds)
{
    // Advanced before the type is checked, so even a trigger that colours nothing cancels a
    // pending one.
    const quint64 clock = ++m_mergedHighlightingVectorClock;
    const QString canonical = canonicalHighlightTypeIfWantingHighlighting(type);
    if (canonical.isEmpty())
        return;
    // Fractions of a millisecond are cut off: 0.25 gives 250 ms, 0.0015 gives 1 ms.
    const auto delay = std::chrono::milliseconds(qint64(delaySeconds * 1000.0));
    // The timer runs on the caller's (main) thread: a rep made on a worker
    // thread belongs to that thread, whose loop may be long gone.
    QTimer::singleShot(delay, QCoreApplication::instance(), [self = QPointer<TSTextRep>(this), clock, canonical] {
        // After triggers 5 and 6 within the delay, the timer of 5 finds the clock at 6 and stops,
        // so only the last one colours.
        if (!self || self->m_mergedHighlightingVectorClock != clock)
            return;
        // The merged text is read when the timer fires, so changes made during the delay are
        // included.
        highlightInBackground(self->rawMergedText(), self->m_logicalFilename, canonical,
                              [rep = self, clock](std::shared_ptr<TSLSyntaxHighlightingInformation> information) {
                                  // Checked again because a newer trigger may have come while the
                                  // text was being coloured.
                                  if (rep && rep->m_mergedHighlightingVectorClock == clock)
                                      rep->addSyntaxHighlightingInformation(std::move(information));
                              });
    });
}

void TSTextRep::addSyntaxHighlightingInformation(std::shared_ptr<TSLSyntaxHighlightingInformation> information)
{
    // Read before the pointer is moved from below. A null result gives an empty type, which is not
    // filed but still announced.
    const QString syntaxType = information ? information->syntaxType() : QString();
    if (!syntaxType.isEmpty()) {
        auto existing = std::find_if(m_highlightingInformationByType.begin(), m_highlightingInformationByType.end(),
                                     [&](const auto &entry) { return entry.first == syntaxType; });
        // A replaced result keeps its place in the list, so the first entry, the last resort of
        // highlightingInformationForPreferredType(), keeps its type.
        if (existing != m_highlightingInformationByType.end())
            existing->second = std::move(information);
        else
            m_highlightingInformationByType.append({syntaxType, std::move(information)});
    }
    VL_dispatchAsyncOnMainThread([rep = QPointer<TSTextRep>(this)] {
        if (rep)
            emit rep->syntaxHighlightingInformationDidBecomeAvailable(rep);
    });
}

std::shared_ptr<TSLSyntaxHighlightingInformation>
TSTextRep::highlightingInformationForPreferredType(const QString &type) const
{
    if (m_highlightingInformationByType.isEmpty())
        return nullptr;
    if (!type.isEmpty()) {
        // Asks the highlighter directly, without the large-file test, so results already filed are
        // found whatever that test would say now.
        const QString canonical = TSLSyntaxHighlighter::canonicalHighlightTypeForType(type, m_logicalFilename);
        // The whole list is searched for an exact match first, so that a related type filed
        // earlier does not win over it.
        for (const auto &[storedType, information] : m_highlightingInformationByType) {
            if (storedType == canonical)
                return information;
        }
        for (const auto &[storedType, information] : m_highlightingInformationByType) {
            // Either type may be the more general one, hence the test in both directions.
            if (!canonical.isEmpty()
                && (TSLTypeConformsTo(storedType, canonical) || TSLTypeConformsTo(canonical, storedType)))
                return information;
        }
    }
    return m_highlightingInformationByType.constFirst().second;
}
