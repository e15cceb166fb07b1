/*
 * Builds an HTML document piece by piece and sends it as UTF-8 to a file, a caller's device or a
 * memory buffer. The tag, text and comment methods all end in writeString(), which opens the file
 * or buffer at the first non-empty write and stops writing once an error is stored. Opening a tag
 * pushes its name and adds a tab to the indentation, closing pops both, so opens and closes must
 * pair up. The output can be read back from the buffer or the file. Two separate functions fill
 * named placeholders in template text, which comes as a string or from a file or resource.
 */
#include "QDWHTMLWriter.h"

#include "VLObjectAdditions.h"

#include <QBuffer>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStringDecoder>

#include <algorithm>

// Codes of the platform's file errors, in PLError::CocoaDomain.
static constexpr qint64 FileReadUnknownError = 256;
static constexpr qint64 FileReadNoSuchFileError = 260;
static constexpr qint64 FileReadInapplicableStringEncodingError = 261;
static constexpr qint64 FileWriteUnknownError = 512;

static const QString FilePathErrorKey = QStringLiteral("NSFilePath");

// With neither a URL nor a device, the output gathers in a memory buffer that outputData() reads.
QDWHTMLWriter::QDWHTMLWriter(QDWHTMLWriterOptions options)
    : m_writerOptions(options)
{
}

QDWHTMLWriter::QDWHTMLWriter(QDWHTMLWriterOptions options, const QUrl &fileURL)
    : m_writerOptions(options)
    , m_fileURL(fileURL)
{
}

// The device is written to as it stands and is not opened here, so it must already be open for
// writing and must outlive its use by the writer. A null pointer falls back to the memory buffer.
QDWHTMLWriter::QDWHTMLWriter(QDWHTMLWriterOptions options, QIODevice *outputStream)
    : m_writerOptions(options)
    , m_outputStream(outputStream)
{
}

QDWHTMLWriter::~QDWHTMLWriter() = default;

// Stores the error that makes every later non-empty write fail. Callers test m_error before they
// reach this, so the first failure is the one kept.
void QDWHTMLWriter::failWithDeviceError(const QString &reason)
{
    qWarning().noquote() << QStringLiteral("stream error occured: %1").arg(reason);
    QVariantMap userInfo{{PLError::LocalizedDescriptionKey, reason}};
    if (!m_fileURL.isEmpty())
        userInfo.insert(FilePathErrorKey, m_fileURL.toLocalFile());
    m_error = PLError(PLError::CocoaDomain, FileWriteUnknownError, userInfo);
}

bool QDWHTMLWriter::createAndOpenStream()
{
    if (!m_fileURL.isEmpty()) {
        const QString path = m_fileURL.toLocalFile();
        // A file that does not exist yet also counts as not writable, so this is where its missing
        // parent folders get made. The result of mkpath() is not needed, since a folder that could
        // not be made shows up as a failed open() below.
        if (!QFileInfo(path).isWritable())
            QDir().mkpath(QFileInfo(path).absolutePath());
        m_ownedStream = std::make_unique<QFile>(path);
        m_memoryStream = nullptr;
    } else {
        auto buffer = std::make_unique<QBuffer>();
        // A second, non-owning pointer to the buffer, taken before the move, because outputData()
        // needs QBuffer's data() and m_ownedStream holds the owner.
        m_memoryStream = buffer.get();
        m_ownedStream = std::move(buffer);
    }
    // Set even if open() then fails. The stored error, not a null pointer, is what keeps later
    // writes off the unopened device.
    m_outputStream = m_ownedStream.get();
    if (m_outputStream->open(QIODevice::WriteOnly | QIODevice::Truncate))
        return true;
    failWithDeviceError(m_outputStream->errorString());
    return false;
}

bool QDWHTMLWriter::writeString(const QString &string)
{
    // Nothing to write succeeds even after an error and does not create the stream, so a writer
    // given only empty strings leaves no file behind.
    if (string.isEmpty())
        return true;
    if (!m_error.isNull())
        return false;
    if (!m_outputStream && !createAndOpenStream())
        return false;
    const QByteArray bytes = string.toUtf8();
    const char *data = bytes.constData();
    qint64 remaining = bytes.size();
    // A device may take fewer bytes than offered, so the rest is offered again: of 10 bytes with 4
    // taken, the next round starts at data + 4 with 6 remaining. Zero counts as failure too, or
    // the loop would never end.
    while (remaining > 0) {
        const qint64 written = m_outputStream->write(data, remaining);
        if (written <= 0) {
            failWithDeviceError(m_outputStream->errorString());
            return false;
        }
        data += written;
        remaining -= written;
    }
    return true;
}

bool QDWHTMLWriter::flush()
{
    if (!m_error.isNull())
        return false;
    // Only file devices have a buffer to flush. The cast gives null for a memory buffer, other
    // devices and a stream not yet created, and all of these count as success.
    auto *file = qobject_cast<QFileDevice *>(m_outputStream);
    if (!file || file->flush())
        return true;
    failWithDeviceError(file->errorString());
    return false;
}

QByteArray QDWHTMLWriter::outputData()
{
    if (m_memoryStream)
        return m_memoryStream->data();
    if (m_fileURL.isEmpty())
        return {};
    // The file is read through a second handle, which sees only what the writing handle has passed
    // on, hence the flush first.
    flush();
    QFile file(m_fileURL.toLocalFile());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

QString QDWHTMLWriter::outputString()
{
    return QString::fromUtf8(outputData());
}

bool QDWHTMLWriter::isPrettyPrinting() const
{
    return (m_writerOptions & QDWHTMLWriterOptionPrettyPrint) && !m_pausePrettyPrint;
}

void QDWHTMLWriter::writeIndentationIfPretty()
{
    if (isPrettyPrinting())
        writeString(m_indentation);
}

void QDWHTMLWriter::writeLineFeedIfPretty()
{
    if (isPrettyPrinting())
        writeString(QStringLiteral("\n"));
}

void QDWHTMLWriter::doctype()
{
    writeString(QStringLiteral("<!DOCTYPE html>\n"));
}

void QDWHTMLWriter::openTag(const QString &name, const QDWHTMLAttributes &attributes, bool hasDirectContent)
{
    writeIndentationIfPretty();
    writeString(QStringLiteral("<") + name);
    writeAttributes(attributes);
    writeString(QStringLiteral(">"));
    m_elementNameStack.append(name);
    // The line feed is left out when text follows directly, as it would become part of the
    // element's content.
    if (!hasDirectContent)
        writeLineFeedIfPretty();
    // The indentation is tracked even while pretty printing is off, so that it still matches the
    // open elements when printing turns pretty again.
    m_indentation += QLatin1Char('\t');
    m_currentTagHasContent = false;
}

void QDWHTMLWriter::closeLastTag()
{
    Q_ASSERT_X(!m_elementNameStack.isEmpty(), "QDWHTMLWriter::closeLastTag", "no open element");
    if (m_elementNameStack.isEmpty())
        return;
    // Shortened before it is written, so that the closing tag lines up with its opening tag.
    m_indentation.chop(1);
    writeIndentationIfPretty();
    writeString(QStringLiteral("</") + m_elementNameStack.takeLast() + QStringLiteral(">"));
    writeLineFeedIfPretty();
}

void QDWHTMLWriter::tag(const QString &name, const QDWHTMLAttributes &attributes)
{
    writeIndentationIfPretty();
    writeString(QStringLiteral("<") + name);
    writeAttributes(attributes);
    writeString(QStringLiteral("/>"));
    writeLineFeedIfPretty();
}

// Keeps the element on one line, since added whitespace would change its text. With pretty
// printing and one open element, "td" holding "a < b" gives a tab, <td>a &lt; b</td> and a line
// feed.
void QDWHTMLWriter::tagContentText(const QString &name, const QDWHTMLAttributes &attributes, const QString &contentText)
{
    openTag(name, attributes, true);
    const QDWHTMLWriterOptions options = m_writerOptions;
    // Turned off only after openTag() has indented the opening tag, so that closeLastTag() adds no
    // tab before the closing tag and no line feed after it. The options are restored before the
    // final line feed, which depends on them.
    m_writerOptions = options & ~QDWHTMLWriterOptionPrettyPrint;
    writeStringHTMLEscaped(contentText);
    closeLastTag();
    m_writerOptions = options;
    writeLineFeedIfPretty();
}

void QDWHTMLWriter::tagContentHTML(const QString &name, const QDWHTMLAttributes &attributes, const QString &contentHTML)
{
    openTag(name, attributes);
    htmlSnippet(contentHTML);
    closeLastTag();
}

// The block runs once, before this returns, and writes its content through the writer. It must
// close every element it opens, because closeLastTag() closes whichever is on top of the stack.
void QDWHTMLWriter::tagContentBlock(const QString &name, const QDWHTMLAttributes &attributes,
                                    const std::function<void()> &contentBlock)
{
    openTag(name, attributes);
    contentBlock();
    closeLastTag();
}

void QDWHTMLWriter::divContentBlock(const QStringList &classes, const std::function<void()> &contentBlock)
{
    tagContentBlock(QStringLiteral("div"), {{QStringLiteral("class"), classes.join(QLatin1Char(' '))}}, contentBlock);
}

void QDWHTMLWriter::divContentHTML(const QStringList &classes, const QString &contentHTML)
{
    tagContentHTML(QStringLiteral("div"), {{QStringLiteral("class"), classes.join(QLatin1Char(' '))}}, contentHTML);
}

void QDWHTMLWriter::text(const QString &text)
{
    writeIndentationIfPretty();
    writeStringHTMLEscaped(text);
    writeLineFeedIfPretty();
    m_currentTagHasContent = true;
}

// The markup goes out as given, neither escaped nor indented, so any text in it must be escaped
// beforehand.
void QDWHTMLWriter::htmlSnippet(const QString &html)
{
    writeString(html);
    m_currentTagHasContent = true;
}

void QDWHTMLWriter::comment(const QString &text)
{
    writeIndentationIfPretty();
    writeString(QStringLiteral("<!-- ") + text + QStringLiteral(" -->"));
    writeLineFeedIfPretty();
}

void QDWHTMLWriter::writeAttributes(const QDWHTMLAttributes &attributes)
{
    QDWHTMLAttributes ordered = attributes;
    if (m_writerOptions & QDWHTMLWriterOptionSortAttributes) {
        // Names are compared without regard to case, and the stable sort keeps names that compare
        // equal in the order given. Without the option the caller's order stands.
        std::stable_sort(ordered.begin(), ordered.end(), [](const auto &a, const auto &b) {
            return QString::compare(a.first, b.first, Qt::CaseInsensitive) < 0;
        });
    }
    for (const auto &[name, value] : std::as_const(ordered)) {
        writeString(QStringLiteral(" ") + name + QStringLiteral("=\""));
        writeAttributeValueEscaped(value);
        writeString(QStringLiteral("\""));
    }
}

static QString attributeValueEscapedString(const QString &string)
{
    QString escaped = string;
    // The ampersand goes first, otherwise those of the entities added below would be escaped
    // again, turning < into &amp;lt;. The double quote matters here because writeAttributes() puts
    // values between double quotes.
    escaped.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
    escaped.replace(QLatin1Char('<'), QStringLiteral("&lt;"));
    escaped.replace(QLatin1Char('"'), QStringLiteral("&quot;"));
    return escaped;
}

void QDWHTMLWriter::writeAttributeValueEscaped(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QString:
        writeString(attributeValueEscapedString(value.toString()));
        return;
    case QMetaType::QDateTime:
        // Converted to UTC because the Z is a literal in the format: 14:30 at +02:00 comes out as
        // 12:30:00Z.
        writeString(QLocale(QLocale::English, QLocale::UnitedStates)
                        .toString(value.toDateTime().toUTC(), QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'")));
        return;
    case QMetaType::Bool:
        if (m_writerOptions & QDWHTMLWriterOptionBooleanWords)
            writeString(value.toBool() ? m_boolYESValue : m_boolNOValue);
        else
            writeString(value.toBool() ? QStringLiteral("1") : QStringLiteral("0"));
        return;
    // A value that is neither one of the types above nor a number writes nothing, which leaves the
    // attribute as name="".
    default:
        if (VLVariantIsNumber(value))
            writeString(value.toString());
        return;
    }
}

void QDWHTMLWriter::writeStringHTMLEscaped(const QString &string)
{
    writeString(HTMLEscapedStringFromString(string));
}

// Escapes text for element content, where quotes may stay as they are. The additional replacement
// runs last, on the escaped text, so whatever it inserts is not escaped and may be markup.
QString QDWHTMLWriter::HTMLEscapedStringFromString(const QString &string) const
{
    QString escaped = string;
    escaped.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
    escaped.replace(QLatin1Char('<'), QStringLiteral("&lt;"));
    if (m_additionalTextReplaceBlock)
        m_additionalTextReplaceBlock(escaped);
    return escaped;
}

// Replaces each "{{ $name }}" whose name is in the table and keeps unknown ones as they are. Only
// the template is searched, so a placeholder inside a replacement value is not expanded, and
// values are not escaped.
QString QDWHTMLWriter::htmlSourceForUTF8TemplateString(const QString &templateString,
                                                       const QHash<QString, QString> &replacements)
{
    static const QString opening = QStringLiteral("{{ $");
    static const QString closing = QStringLiteral(" }}");
    QString source;
    source.reserve(templateString.size());
    qsizetype position = 0;
    for (;;) {
        const qsizetype open = templateString.indexOf(opening, position);
        // The search for the closing starts behind the opening. Without either of the two, no
        // further placeholder is possible and the rest is copied after the loop.
        const qsizetype close = open < 0 ? -1 : templateString.indexOf(closing, open + opening.size());
        if (close < 0)
            break;
        const QStringView name
            = QStringView(templateString).sliced(open + opening.size(), close - open - opening.size());
        const auto replacement = replacements.constFind(name.toString());
        if (replacement == replacements.cend()) {
            // Not a known placeholder: keep its opening and look for one inside.
            source += QStringView(templateString).sliced(position, open + opening.size() - position);
            // Moves past the opening only, not the closing. In "{{ $a {{ $b }}" with b as 1, the
            // first name read is "a {{ $b", which is unknown; searching on from position 4 finds b
            // and gives "{{ $a 1".
            position = open + opening.size();
            continue;
        }
        source += QStringView(templateString).sliced(position, open - position);
        source += *replacement;
        position = close + closing.size();
    }
    source += QStringView(templateString).sliced(position);
    return source;
}

static QString templatePath(const QUrl &templateURL)
{
    // QFile knows resources by a leading colon, not by URL: qrc:/a/b.html becomes :/a/b.html.
    if (templateURL.scheme() == QLatin1String("qrc"))
        return QLatin1Char(':') + templateURL.path();
    return templateURL.toLocalFile();
}

// Gives no value when the file cannot be opened or is not valid UTF-8, and then fills in error,
// which may be null. An empty file is no failure and gives an empty string.
std::optional<QString> QDWHTMLWriter::htmlSourceForUTF8TemplateURL(const QUrl &templateURL,
                                                                   const QHash<QString, QString> &replacements,
                                                                   PLError *error)
{
    const QString path = templatePath(templateURL);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error) {
            *error = PLError(PLError::CocoaDomain, file.exists() ? FileReadUnknownError : FileReadNoSuchFileError,
                             {{PLError::LocalizedDescriptionKey, file.errorString()}, {FilePathErrorKey, path}});
        }
        return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    // Stateless, so that a sequence cut off at the end of the file counts as an error too.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoding takes place when the result is turned into a QString, so hasError() tells
    // something only after this line.
    const QString templateString = decoder(bytes);
    if (decoder.hasError()) {
        if (error) {
            *error = PLError(PLError::CocoaDomain, FileReadInapplicableStringEncodingError,
                             {{PLError::LocalizedDescriptionKey,
                               QStringLiteral("The file “%1” is not UTF-8 text.").arg(QFileInfo(path).fileName())},
                              {FilePathErrorKey, path}});
        }
        return std::nullopt;
    }
    return htmlSourceForUTF8TemplateString(templateString, replacements);
}
