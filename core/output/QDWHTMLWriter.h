#pragma once

#include "PLError.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QBuffer;
class QIODevice;

// Attributes in the order given: name and value (a string, a date, a number
// or a boolean; any other value is written empty).
using QDWHTMLAttributes = QList<std::pair<QString, QVariant>>;

using QDWHTMLWriterOptions = quint64;
// Each tag, text and comment on a line of its own, indented with tabs by depth.
inline constexpr QDWHTMLWriterOptions QDWHTMLWriterOptionPrettyPrint = 1;
// Attributes sorted by name, ignoring case; otherwise in the order given.
inline constexpr QDWHTMLWriterOptions QDWHTMLWriterOptionSortAttributes = 2;
// Boolean attribute values as boolYESValue() and boolNOValue(); otherwise as 1 and 0.
inline constexpr QDWHTMLWriterOptions QDWHTMLWriterOptionBooleanWords = 4;

// Writes HTML as a stream of tags, attributes and text, into a file or into
// memory, without building a document: keeps the stack of open elements,
// indents when asked to, escapes text and attribute values, and fills the
// placeholders ("{{ $NAME }}") of page templates.
//
// A write that fails is an error, not a gap: the first failure (creating,
// opening, writing or flushing the output) is kept in error(), is logged, and
// every later write does nothing, so a caller never takes a cut-short page
// for a whole one. Belongs to one thread at a time.
class QDWHTMLWriter
{
public:
    // Replaces more characters of every escaped text; gets the escaped text.
    using TextReplaceBlock = std::function<void(QString &escapedText)>;

    // Output into memory.
    explicit QDWHTMLWriter(QDWHTMLWriterOptions options = 0);
    // Output into the file, made on the first write with its missing folders
    // and replacing what was there.
    QDWHTMLWriter(QDWHTMLWriterOptions options, const QUrl &fileURL);
    // Output into a device that the caller opened and owns.
    QDWHTMLWriter(QDWHTMLWriterOptions options, QIODevice *outputStream);
    ~QDWHTMLWriter();
    QDWHTMLWriter(const QDWHTMLWriter &) = delete;
    QDWHTMLWriter &operator=(const QDWHTMLWriter &) = delete;

    // Text or a snippet was written since the last element was opened.
    bool currentTagHasContent() const { return m_currentTagHasContent; }
    void setCurrentTagHasContent(bool flag) { m_currentTagHasContent = flag; }
    // While set, no indentation and no line breaks, whatever the options say.
    bool pausePrettyPrint() const { return m_pausePrettyPrint; }
    void setPausePrettyPrint(bool flag) { m_pausePrettyPrint = flag; }
    QDWHTMLWriterOptions writerOptions() const { return m_writerOptions; }
    void setWriterOptions(QDWHTMLWriterOptions options) { m_writerOptions = options; }
    QIODevice *outputStream() const { return m_outputStream; }
    const QUrl &fileURL() const { return m_fileURL; }
    const QString &boolYESValue() const { return m_boolYESValue; }
    void setBoolYESValue(const QString &value) { m_boolYESValue = value; }
    const QString &boolNOValue() const { return m_boolNOValue; }
    void setBoolNOValue(const QString &value) { m_boolNOValue = value; }
    const TextReplaceBlock &additionalTextReplaceBlock() const { return m_additionalTextReplaceBlock; }
    void setAdditionalTextReplaceBlock(TextReplaceBlock block) { m_additionalTextReplaceBlock = std::move(block); }

    // The first failure of the output, or a null error.
    const PLError &error() const { return m_error; }

    // Makes and opens the writer's own output; done by the first write.
    bool createAndOpenStream();
    // The string's UTF-8 bytes as they are; false when they did not all reach
    // the output (see error()). An empty string writes nothing and makes no output.
    bool writeString(const QString &string);
    // Pushes bytes that a file output still buffers into the file; false on
    // failure or after an earlier one.
    bool flush();
    // For a file: its content read back (after flush()); for memory: the bytes
    // written; for a caller's device: nothing.
    QByteArray outputData();
    QString outputString();

    // "<!DOCTYPE html>" and a line feed.
    void doctype();
    // Pushes the element and adds one tab of indentation. An element with
    // direct content stays on the line of its opening tag when pretty.
    void openTag(const QString &name, const QDWHTMLAttributes &attributes, bool hasDirectContent);
    void openTag(const QString &name, const QDWHTMLAttributes &attributes) { openTag(name, attributes, false); }
    void openTag(const QString &name) { openTag(name, {}, false); }
    // Closes the innermost open element; one must be open.
    void closeLastTag();
    // An empty element in the self-closing form.
    void tag(const QString &name, const QDWHTMLAttributes &attributes);
    void tag(const QString &name) { tag(name, {}); }
    // The element on one line, with the text escaped.
    void tagContentText(const QString &name, const QDWHTMLAttributes &attributes, const QString &contentText);
    void tagContentText(const QString &name, const QString &contentText) { tagContentText(name, {}, contentText); }
    // The element around HTML written unchanged.
    void tagContentHTML(const QString &name, const QDWHTMLAttributes &attributes, const QString &contentHTML);
    void tagContentHTML(const QString &name, const QString &contentHTML) { tagContentHTML(name, {}, contentHTML); }
    // The element around what the block writes through this writer.
    void tagContentBlock(const QString &name, const QDWHTMLAttributes &attributes,
                         const std::function<void()> &contentBlock);
    void tagContentBlock(const QString &name, const std::function<void()> &contentBlock)
    {
        tagContentBlock(name, {}, contentBlock);
    }
    // A "div" whose class is the class names joined with blanks.
    void divContentBlock(const QStringList &classes, const std::function<void()> &contentBlock);
    void divContentHTML(const QStringList &classes, const QString &contentHTML);
    // Escaped text, on a line of its own when pretty.
    void text(const QString &text);
    // HTML written unchanged.
    void htmlSnippet(const QString &html);
    // "<!-- text -->", the text unchanged.
    void comment(const QString &text);
    void writeAttributes(const QDWHTMLAttributes &attributes);
    void writeAttributeValueEscaped(const QVariant &value);
    void writeStringHTMLEscaped(const QString &string);

    // "&" and "<" escaped (quotes and ">" stay), then the additional replacement.
    QString HTMLEscapedStringFromString(const QString &string) const;

    // Every placeholder ("{{ $NAME }}") of a name in the replacements is replaced by its text;
    // placeholders of other names stay. One pass over the template: inserted
    // texts are never searched again, so a placeholder inside a replacement
    // (a compared text holding "{{ $HEAD }}") stays as it is.
    static QString htmlSourceForUTF8TemplateString(const QString &templateString,
                                                   const QHash<QString, QString> &replacements);
    // The same for a template file (a local or a "qrc:" URL) read as UTF-8;
    // nothing when it cannot be read or is not UTF-8, with the reason in error.
    static std::optional<QString>
    htmlSourceForUTF8TemplateURL(const QUrl &templateURL, const QHash<QString, QString> &replacements, PLError *error);

private:
    bool isPrettyPrinting() const;
    void writeIndentationIfPretty();
    void writeLineFeedIfPretty();
    void failWithDeviceError(const QString &reason);

    std::atomic<bool> m_currentTagHasContent{false};
    bool m_pausePrettyPrint = false;
    std::atomic<QDWHTMLWriterOptions> m_writerOptions;
    QIODevice *m_outputStream = nullptr;
    std::unique_ptr<QIODevice> m_ownedStream;
    QBuffer *m_memoryStream = nullptr;
    QStringList m_elementNameStack;
    QString m_indentation;
    QUrl m_fileURL;
    QString m_boolYESValue = QStringLiteral("yes");
    QString m_boolNOValue = QStringLiteral("no");
    TextReplaceBlock m_additionalTextReplaceBlock;
    PLError m_error;
};
