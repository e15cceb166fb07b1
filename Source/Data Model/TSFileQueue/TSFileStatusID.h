#pragma once

#include <QString>
#include <QtGlobal>

#include <memory>

// The token of one watched path, issued by TSFileStatusQueue and kept by the
// resource manager. Immutable; equal when the numbers are equal. Numbers come
// from one process-wide counter and are never reused. Any thread.
class TSFileStatusID
{
public:
    explicit TSFileStatusID(quint64 ID)
        : m_ID(ID)
    {
    }

    quint64 ID() const { return m_ID; }
    bool operator==(const TSFileStatusID &other) const { return m_ID == other.m_ID; }
    QString description() const { return QStringLiteral("<TSFileStatusID %1>").arg(m_ID); }

private:
    quint64 m_ID;
};

// Tokens are held by shared pointer; these compare what they point to.
inline bool TSFileStatusIDEqual(const std::shared_ptr<TSFileStatusID> &a, const std::shared_ptr<TSFileStatusID> &b)
{
    return a && b && *a == *b;
}
