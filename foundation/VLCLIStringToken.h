#pragma once

#include <QByteArray>
#include <QString>

// A plain (non-option) argument found by VLCLIArgumentParser, kept as the
// bytes the process was given. A plain value; reentrant.
class VLCLIStringToken
{
public:
    explicit VLCLIStringToken(const char *cString);

    // The argument read as UTF-8.
    QString stringValue() const;
    // The argument read as a file-system path; a relative one is appended to
    // the current working folder (left relative when that cannot be read).
    QString filePathValue() const;

    bool operator==(const VLCLIStringToken &other) const = default;

private:
    QByteArray m_bytes;
};
