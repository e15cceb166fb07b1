/*
 * Holds a maker until the first read, then the text it made.
 */
#include "TSDeferredText.h"

TSDeferredText::TSDeferredText(qsizetype length, std::function<QString()> make)
    : m_length(length)
    , m_make(std::move(make))
{
}

// The maker runs under the lock, so it must not call text() on this object. The returned reference
// stays good after the unlock, as the text does not change again.
const QString &TSDeferredText::text()
{
    std::lock_guard lock(m_lock);
    if (m_make) {
        m_text = m_make();
        Q_ASSERT_X(m_text.size() == m_length, "TSDeferredText::text", "the text made has the length announced");
        m_make = nullptr;
    }
    return m_text;
}
