#pragma once

#include <QString>

// Byte counts as the file views write them, in decimal units of the user's
// locale ("1.2 MB"); the precise form adds the exact count from 1,000 bytes
// up ("1.2 MB (1,234,567 bytes)"). Shared by the file properties and the
// folder comparison so that one size reads the same in both. Reentrant.
class PLByteCountFormatter
{
public:
    explicit PLByteCountFormatter(bool includesActualByteCount = false)
        : m_includesActualByteCount(includesActualByteCount)
    {
    }

    bool includesActualByteCount() const { return m_includesActualByteCount; }
    // "Zero KB" for 0 in the plain form.
    QString stringFromByteCount(qint64 bytes) const;

private:
    bool m_includesActualByteCount;
};
