#pragma once

#include <QByteArray>
#include <QByteArrayView>

// A text encoding, named by its preferred MIME or IANA character-set name as
// ICU knows it ("UTF-8", "US-ASCII", "ISO-8859-1", "windows-1252"), so that
// ICU converters and QStringDecoder can open it by that name. The invalid
// encoding, "not known", has no name; a default-made value is invalid. A
// plain value; any thread.
class TSStringEncoding
{
public:
    TSStringEncoding() = default;

    // The encoding that an IANA character-set name or one of its registered
    // aliases stands for, matched as ICU matches names (case and punctuation
    // do not count: "utf-8", "UTF8"); invalid for a name that ICU does not
    // register with IANA, such as libmagic's "binary" or "unknown-8bit".
    static TSStringEncoding fromIANACharSetName(QByteArrayView name);

    bool isValid() const { return !m_name.isEmpty(); }
    // Empty for the invalid encoding.
    const QByteArray &name() const { return m_name; }

    bool operator==(const TSStringEncoding &other) const = default;

private:
    explicit TSStringEncoding(QByteArray name);

    QByteArray m_name;
};
