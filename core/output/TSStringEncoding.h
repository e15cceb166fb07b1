#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

class QLocale;

#include <optional>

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

    // The encoding that ICU's charset detector rates highest for the bytes,
    // when it rates it at least minimumConfidence (0 to 100); of encodings
    // rated alike, the first of preferred, else the most widely used one.
    // Below that confidence, the first of preferred that the detector names
    // at all. Invalid otherwise, or when the detector's name is no IANA
    // character-set name. ISO-8859-1 and ISO-8859-9 give way to their
    // Windows supersets when the bytes read the same in both, so that the
    // text can take such characters as "€".
    static TSStringEncoding detectedEncodingOfBytes(QByteArrayView bytes, int minimumConfidence,
                                                    const QList<TSStringEncoding> &preferred = {});
    // The legacy encodings that text in the locale's language is most likely
    // in, the likeliest first: windows-1252 and ISO-8859-1 for Western
    // languages and any language without a table of its own.
    static QList<TSStringEncoding> legacyEncodingsOfLocale(const QLocale &locale);

    bool isValid() const { return !m_name.isEmpty(); }
    // The bytes decoded whole in this encoding by ICU; nothing when a
    // sequence is malformed or unmappable, or the encoding is invalid. A
    // byte-order mark that the encoding's converter reads (UTF-16, UTF-32)
    // is consumed; a UTF-8 one is kept as U+FEFF.
    std::optional<QString> decodedString(QByteArrayView bytes) const;
    // Empty for the invalid encoding.
    const QByteArray &name() const { return m_name; }
    // ICU's name of the encoding in the user's language; the encoding's own
    // name when ICU has none.
    QString localizedName() const;

    bool operator==(const TSStringEncoding &other) const = default;

private:
    explicit TSStringEncoding(QByteArray name);

    QByteArray m_name;
};
