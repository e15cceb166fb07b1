#pragma once

#include "TSIntegrationConfigValues.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// A snapshot of a Git-style configuration file: its bytes, their text
// (UTF-8, or Latin-1 when the bytes are no valid UTF-8, written back the
// same way), the line scanner, and the edits that return new snapshots.
// Edits change only the lines they must: every other byte, the file's own
// line ending, its leading and trailing blank lines and a missing final line
// ending stay. Every line an edit writes ends with OwnLineMark, a comment
// git skips, so that a line without it is the user's: also one of ours that
// the user changed, since git rewrites a line it sets. A user's line that an
// edit replaces is kept just above its replacement as a comment behind
// KeptLinePrefix, and removing our lines puts it back byte for byte. A
// leading byte order mark belongs to no line. A plain value, reentrant.
class TSIntegrationConfigFileContents
{
public:
    enum class Encoding { UTF8, Latin1 };

    // Git reads a line behind it as a comment.
    static inline const QString KeptLinePrefix = QStringLiteral("# kept by Tessellarium: ");
    // The end of every key and header line we write, after one space.
    static inline const QString OwnLineMark = QStringLiteral("# set by Tessellarium");
    // The first line of a file that did not exist before our first edit:
    // once our lines are taken out of it, a file holding only this line goes.
    static inline const QString MadeFileLine = QStringLiteral("# file made by Tessellarium");

    // A section header line: the text from its "[" to the end of the line.
    struct SectionLine
    {
        QString name;
        qsizetype start = 0;
        qsizetype length = 0; // terminator included
        int commentCount = 0; // comment lines met so far in the whole text
    };
    // A key/value line; a value continued with a trailing backslash makes
    // one logical line, its pieces joined in value and all of it in length.
    struct KeyValueLine
    {
        QString section;
        QString key;
        QString value;
        qsizetype start = 0;
        qsizetype length = 0;
    };
    // Answer true to stop the scan after this line.
    using SectionVisitor = std::function<bool(const SectionLine &)>;
    using KeyValueVisitor = std::function<bool(const KeyValueLine &)>;

    TSIntegrationConfigFileContents() = default;
    explicit TSIntegrationConfigFileContents(QByteArray data);

    const QByteArray &data() const { return m_data; }
    const QString &string() const { return m_string; }
    Encoding encoding() const { return m_encoding; }
    // The first line's terminator, "\n" when it has none.
    QString lineEndingString() const;

    bool operator==(const TSIntegrationConfigFileContents &other) const { return m_data == other.m_data; }

    static void enumerateSections(const SectionVisitor &onSection, const KeyValueVisitor &onKeyValue,
                                  const QString &text);
    void enumerateSections(const SectionVisitor &onSection, const KeyValueVisitor &onKeyValue) const;

    // Whether a key or header line ends with OwnLineMark.
    static bool isOwnLine(QStringView line);
    // A key line's value without OwnLineMark, trimmed.
    static QString valueWithoutOwnLineMark(const QString &value);

    // True when every wanted key is in the first occurrence of its section
    // with a value that begins with the wanted one.
    bool containsValuesInSections(const TSIntegrationConfigValues &wanted) const;
    // Whether any key or header line carries OwnLineMark.
    bool containsOwnLines() const;
    // The snapshot with every wanted line present: a line of ours is
    // rewritten where its value differs, a user's line of a wanted key is
    // kept above ours; this one when nothing is to change; none when the
    // text cannot be encoded.
    std::optional<TSIntegrationConfigFileContents>
    fileContentsByEnsuringValuesInSections(const TSIntegrationConfigValues &wanted) const;
    // The snapshot without our lines: every line carrying OwnLineMark and
    // the given keys; every kept line put back wherever it stands; the
    // headers of ours left with an empty section gone, and with
    // dropEmptiedSections also any section that lost its last line here.
    // This one when none was there.
    std::optional<TSIntegrationConfigFileContents>
    fileContentsByRemovingOwnLines(const QList<TSIntegrationConfigClearedKey> &cleared, bool dropEmptiedSections) const;
    // The kept lines, each as it was before it was kept (terminator excluded).
    QStringList keptLines() const;
    // The text encoded in this snapshot's encoding; none when it cannot be.
    std::optional<TSIntegrationConfigFileContents> fileContentsForString(const QString &text) const;

    // "<TSIntegrationConfigFileContents: 0x… bytes:… length:… encoding:…>", for logs.
    QString description() const;

private:
    QByteArray m_data;
    QString m_string;
    Encoding m_encoding = Encoding::UTF8;
};
