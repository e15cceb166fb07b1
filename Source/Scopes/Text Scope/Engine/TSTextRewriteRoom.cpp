/*
 * Makes copies of large strings on a serial queue and hands each one out once to whoever asks with
 * the same string. prepare() picks the texts that need copying and queues one operation for each;
 * a finished copy is posted back to the room's own thread, where it joins m_copies and the last
 * one calls ready. The copies and counters change on that thread alone, so they carry no lock.
 */
#include "TSTextRewriteRoom.h"

#include "VLOperationQueue.h"

#include <QMetaObject>

#include <algorithm>

namespace {

// Compares address and length, which costs the same for any size. An entry in m_copies holds its
// source, so that memory cannot be reused for another text meanwhile.
bool sameString(const QString &one, const QString &other)
{
    return one.constData() == other.constData() && one.size() == other.size();
}

} // namespace

TSTextRewriteRoom::TSTextRewriteRoom()
    : m_queue(VLOperationQueue::serialQueue())
{
}

TSTextRewriteRoom::~TSTextRewriteRoom()
{
    m_queue.reset();
}

bool TSTextRewriteRoom::prepare(const QList<QString> &texts, qsizetype minimumUnits, qsizetype slack,
                                std::function<void()> ready)
{
    QList<QString> toCopy;
    for (const QString &text : texts) {
        const bool copied = std::any_of(m_copies.cbegin(), m_copies.cend(),
                                        [&text](const Copy &made) { return sameString(made.source, text); });
        const bool listed = std::any_of(toCopy.cbegin(), toCopy.cend(),
                                        [&text](const QString &listedText) { return sameString(listedText, text); });
        if (text.size() >= minimumUnits && !copied && !listed)
            toCopy.append(text);
    }
    if (toCopy.isEmpty())
        return false;
    m_copying += int(toCopy.size());
    // This call's copies still under way, and whom to call when none is left.
    struct Waiting
    {
        qsizetype copies;
        std::function<void()> ready;
    };
    auto waiting = std::make_shared<Waiting>(Waiting{toCopy.size(), std::move(ready)});
    for (const QString &source : std::as_const(toCopy)) {
        m_queue->addOperationWithBlock([this, source, slack, waiting] {
            // Room at both ends: an edit near the start grows the text into
            // the front room instead of moving everything after it. Every
            // page is written here, so the command meets no fresh page.
            QString copy;
            copy.reserve(slack + source.size() + slack);
            copy.resize(slack + source.size() + slack, QChar());
            std::copy_n(source.constData(), source.size(), copy.data() + slack);
            // With slack 4 and a source of 10 units the string has 18; chop leaves 14, and
            // removing the front 4 leaves the source's 10.
            copy.chop(slack);
            copy.remove(0, slack);
            QMetaObject::invokeMethod(
                this,
                [this, source, copy = std::move(copy), waiting]() mutable {
                    m_copies.push_back({source, std::move(copy)});
                    --m_copying;
                    // The copy is stored and m_copying lowered first, so ready can already call
                    // take() and isPreparing().
                    if (--waiting->copies == 0 && waiting->ready)
                        waiting->ready();
                },
                Qt::QueuedConnection);
        });
    }
    return true;
}

QString TSTextRewriteRoom::take(const QString &text)
{
    const auto made = std::find_if(m_copies.begin(), m_copies.end(),
                                   [&text](const Copy &copy) { return sameString(copy.source, text); });
    if (made == m_copies.end())
        return QString();
    QString copy = std::move(made->copy);
    m_copies.erase(made);
    return copy;
}

void TSTextRewriteRoom::clear()
{
    m_copies.clear();
}
