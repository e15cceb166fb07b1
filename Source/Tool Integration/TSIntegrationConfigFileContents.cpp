/*
 * Decodes the bytes of a configuration file, splits the text into lines and reports headers and
 * key lines with their positions. The line bounds helper is the common base: the scanner, the
 * search for kept lines and the line ending lookup all rely on its two offsets. Positions count
 * characters of the decoded text, not bytes of the data. Edited text returns to bytes through
 * fileContentsForString, which keeps the encoding found on loading.
 */
#include "TSIntegrationConfigFileContents.h"

#include <QStringDecoder>

namespace {

struct ConfigContentsLineBounds
{
    qsizetype contentsEnd;
    qsizetype end; // after the terminator
};

// Lines end at "\n" (a "\r" before it belongs to the terminator), as git
// reads them.
ConfigContentsLineBounds configContentsLineBounds(const QString &text, qsizetype start)
{
    const qsizetype newline = text.indexOf(u'\n', start);
    // A last line without a terminator has both offsets equal; lineEndingString recognises a
    // missing terminator by that.
    if (newline < 0)
        return {text.size(), text.size()};
    // For "a\r\nb" from 0 the newline is at 2, so the contents end at 1 and the next line starts
    // at 3. Testing newline > start keeps the look back inside this line.
    const qsizetype contentsEnd = newline > start && text[newline - 1] == u'\r' ? newline - 1 : newline;
    return {contentsEnd, newline + 1};
}

// The offset of the first character that is not white space, -1 for none.
qsizetype configContentsFirstNonSpace(QStringView contents)
{
    for (qsizetype index = 0; index < contents.size(); ++index) {
        if (!contents[index].isSpace())
            return index;
    }
    return -1;
}

// An odd run of backslashes at the end continues the value on the next line.
bool configContentsContinues(QStringView contents)
{
    qsizetype backslashes = 0;
    while (backslashes < contents.size() && contents[contents.size() - 1 - backslashes] == u'\\')
        ++backslashes;
    // Backslashes pair up as escapes: two at the end are one literal backslash and end the value,
    // three are a literal one and a continuation.
    return backslashes % 2 == 1;
}

} // namespace

TSIntegrationConfigFileContents::TSIntegrationConfigFileContents(QByteArray data)
    : m_data(std::move(data))
{
    // Keeping the byte order mark as a character lets it be written back with the text. Stateless
    // decoding makes a sequence cut off at the end an error instead of holding it for a next call.
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder.decode(m_data);
    if (decoder.hasError()) {
        // Latin-1 gives every byte its own character, so nothing is lost when the text is written
        // back.
        m_string = QString::fromLatin1(m_data);
        m_encoding = Encoding::Latin1;
    } else {
        m_string = std::move(text);
    }
}

QString TSIntegrationConfigFileContents::lineEndingString() const
{
    const ConfigContentsLineBounds bounds = configContentsLineBounds(m_string, 0);
    if (bounds.end == bounds.contentsEnd)
        return QStringLiteral("\n");
    return m_string.mid(bounds.contentsEnd, bounds.end - bounds.contentsEnd);
}

void TSIntegrationConfigFileContents::enumerateSections(const SectionVisitor &onSection,
                                                        const KeyValueVisitor &onKeyValue) const
{
    enumerateSections(onSection, onKeyValue, m_string);
}

void TSIntegrationConfigFileContents::enumerateSections(const SectionVisitor &onSection,
                                                        const KeyValueVisitor &onKeyValue, const QString &text)
{
    QString currentSection;
    int commentCount = 0;
    // Git skips a byte order mark before the first line.
    qsizetype start = text.startsWith(QChar(0xfeff)) ? 1 : 0;
    while (start < text.size()) {
        ConfigContentsLineBounds bounds = configContentsLineBounds(text, start);
        const QStringView contents = QStringView(text).mid(start, bounds.contentsEnd - start);
        const qsizetype first = configContentsFirstNonSpace(contents);
        bool stop = false;
        // Tested before the search for "=", since a commented setting such as "# tool = x" would
        // otherwise be reported as a key.
        if (first >= 0 && (contents[first] == u'#' || contents[first] == u';')) {
            ++commentCount;
        } else if (first >= 0 && contents[first] == u'[') {
            currentSection = contents.mid(first).toString();
            stop = onSection({currentSection, start, bounds.end - start, commentCount});
        } else if (const qsizetype equals = contents.indexOf(u'='); equals >= 0) {
            QString value = contents.mid(equals + 1).toString();
            // "cmd = a\" followed by "b" gives the value " ab" and a length covering both lines.
            // At the end of the text there is nothing to join, so a last backslash stays in the
            // value.
            while (configContentsContinues(value) && bounds.end < text.size()) {
                value.chop(1);
                const qsizetype pieceStart = bounds.end;
                bounds = configContentsLineBounds(text, pieceStart);
                value += QStringView(text).mid(pieceStart, bounds.contentsEnd - pieceStart);
            }
            stop = onKeyValue({currentSection, contents.left(equals).toString(), value, start, bounds.end - start});
        }
        if (stop)
            break;
        // The end has moved past joined lines, so a continuation is not scanned again as a line of
        // its own.
        start = bounds.end;
    }
}

QStringList TSIntegrationConfigFileContents::keptLines() const
{
    QStringList kept;
    for (qsizetype start = 0; start < m_string.size();) {
        const ConfigContentsLineBounds bounds = configContentsLineBounds(m_string, start);
        const QStringView contents = QStringView(m_string).mid(start, bounds.contentsEnd - start);
        // The prefix counts only at the very start of a line; an indented one is an ordinary
        // comment.
        if (contents.startsWith(KeptLinePrefix))
            kept.append(contents.mid(KeptLinePrefix.size()).toString());
        start = bounds.end;
    }
    return kept;
}

std::optional<TSIntegrationConfigFileContents>
TSIntegrationConfigFileContents::fileContentsForString(const QString &text) const
{
    if (m_encoding == Encoding::UTF8)
        return TSIntegrationConfigFileContents(text.toUtf8());
    // Checked beforehand because toLatin1 would silently replace such characters instead of
    // failing.
    for (const QChar character : text) {
        if (character.unicode() > 0xff)
            return std::nullopt;
    }
    // Filled in directly, as the constructor would guess the encoding anew: the Latin-1 bytes of
    // "Ã©" are valid UTF-8 and would be read as "é".
    TSIntegrationConfigFileContents contents;
    contents.m_data = text.toLatin1();
    contents.m_string = text;
    contents.m_encoding = Encoding::Latin1;
    return contents;
}

QString TSIntegrationConfigFileContents::description() const
{
    return QStringLiteral("<TSIntegrationConfigFileContents: %1 bytes:%2 length:%3 encoding:%4>")
        .arg(QString::number(reinterpret_cast<quintptr>(this), 16))
        .arg(m_data.size())
        .arg(m_string.size())
        .arg(m_encoding == Encoding::UTF8 ? QStringLiteral("Unicode (UTF-8)")
                                          : QStringLiteral("Western (ISO Latin 1)"));
}
