/*
 * Reads a file and finds its text, going from what the file's type says to weaker evidence.
 * readFileAtPath() loads the bytes, picks a reader for property lists, rich documents or plain
 * text by type and, when that one leaves no string, hands the same bytes to readWithFallbacks().
 * The steps fill in one shared TSTextFileReading. An error set by an early step stays even when a
 * later one finds text, so hasString(), not the error, tells whether reading succeeded.
 */
#include "TSTextFileReader.h"

#include "TSBinaryPropertyListReader.h"
#include "TSContentSniffer.h"
#include "TSRichDocumentText.h"
#include "TSXMLPropertyListWriter.h"
#include "UTType.h"

#include <QFile>
#include <QFileInfo>

#include <optional>

namespace {

// The rich document types, in the order they are tested.
const QStringList &richDocumentTypes()
{
    static const QStringList types = {
        QStringLiteral("com.microsoft.word.doc"),
        QStringLiteral("org.openxmlformats.wordprocessingml.document"),
        QStringLiteral("com.microsoft.word.wordml"),
        QStringLiteral("org.oasis-open.opendocument.text"),
        UTType::PDFIdentifier,
        QStringLiteral("com.apple.finder.textclipping"),
        UTType::RTFIdentifier,
        UTType::RTFDIdentifier,
    };
    return types;
}

const QStringList &propertyListTypes()
{
    static const QStringList types = {
        QStringLiteral("com.apple.property-list"),
        QStringLiteral("com.apple.web-internet-location"),
        QStringLiteral("com.apple.xcode.strings-text"),
    };
    return types;
}

// An invalid type conforms to nothing, so a file of unknown type ends up being read as plain text.
bool conformsToAny(const UTType &type, const QStringList &identifiers)
{
    return type.isValid()
        && std::any_of(identifiers.cbegin(), identifiers.cend(), [&](const QString &id) { return type.conformsToIdentifier(id); });
}

const TSStringEncoding &utf8()
{
    static const TSStringEncoding encoding = TSStringEncoding::fromIANACharSetName("UTF-8");
    return encoding;
}

const QByteArray kUTF8ByteOrderMark = QByteArrayLiteral("\xEF\xBB\xBF");

// ICU's detector rates its guess from 0 to 100; below this it is a guess on
// too little evidence, and the steps after it decide better.
constexpr int kMinimumGuessConfidence = 50;

// The message is a template whose place marker takes the bare file name; the full path travels
// separately under FilePathErrorKey.
PLError fileError(qint64 code, const QString &message, const QString &path)
{
    return PLError(PLError::CocoaDomain, code,
                   {{PLError::LocalizedDescriptionKey, message.arg(QFileInfo(path).fileName())},
                    {TSTextFileReader::FilePathErrorKey, path}});
}

// Existence is tested first because QFile has no error code of its own for a missing file.
PLError openError(const QFile &file, const QString &path)
{
    if (!QFileInfo::exists(path))
        return fileError(TSTextFileReader::FileReadNoSuchFileErrorCode, TSTextFileReader::NoSuchFileMessage, path);
    if (file.error() == QFileDevice::PermissionsError)
        return fileError(TSTextFileReader::FileReadNoPermissionErrorCode, TSTextFileReader::NoPermissionMessage, path);
    return fileError(TSTextFileReader::FileReadUnknownErrorCode, TSTextFileReader::UnreadableMessage, path);
}

// The whole file, opened read-only; an error when it cannot be read or is too large.
std::optional<QByteArray> readData(const QString &path, PLError &error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = openError(file, path);
        return std::nullopt;
    }
    // Checked before readAll(), so that an oversized file is not loaded into memory. A file of
    // exactly the limit is still read.
    if (file.size() > TSTextFileReader::LargestTextFileSize) {
        error = fileError(TSTextFileReader::FileReadTooLargeErrorCode, TSTextFileReader::TooLargeMessage, path);
        return std::nullopt;
    }
    QByteArray data = file.readAll();
    // readAll() has no way to report a failure in its result, so only error() tells a partial read
    // from a whole one.
    if (file.error() != QFileDevice::NoError) {
        error = fileError(TSTextFileReader::FileReadUnknownErrorCode, TSTextFileReader::UnreadableMessage, path);
        return std::nullopt;
    }
    return data;
}

// A leading U+FEFF is the byte-order mark, not text, so one is removed if the decoder left it in.
std::optional<QString> decodedUTF8(const QByteArray &data)
{
    std::optional<QString> string = utf8().decodedString(data);
    if (string && string->startsWith(QChar(0xFEFF)))
        string->remove(0, 1);
    return string;
}

// A byte-order mark names the encoding; without one the text must be UTF-8.
void readWithMarkOrUTF8(TSTextFileReading &reading)
{
    struct Mark
    {
        QByteArray bytes;
        const char *encoding;
    };
    // UTF-32 little-endian begins with UTF-16 little-endian's mark: test it first.
    static const Mark marks[] = {
        {QByteArrayLiteral("\xFF\xFE\x00\x00"), "UTF-32"},
        {QByteArrayLiteral("\x00\x00\xFE\xFF"), "UTF-32"},
        {QByteArrayLiteral("\xFF\xFE"), "UTF-16"},
        {QByteArrayLiteral("\xFE\xFF"), "UTF-16"},
    };
    for (const Mark &mark : marks) {
        if (!reading.data.startsWith(mark.bytes))
            continue;
        // The name leaves out the byte order and the bytes are passed with their mark, which is
        // what tells the two orders apart.
        const TSStringEncoding encoding = TSStringEncoding::fromIANACharSetName(mark.encoding);
        if (std::optional<QString> string = encoding.decodedString(reading.data)) {
            reading.string = *string;
            reading.encoding = encoding;
        }
        // A mark settles the question: if decoding fails, UTF-8 is not tried here, and the missing
        // string sends readFileAtPath() on to the fallbacks.
        return;
    }
    if (std::optional<QString> string = decodedUTF8(reading.data)) {
        reading.string = *string;
        reading.encoding = utf8();
    }
}

bool holdsNullBytes(const QByteArray &data)
{
    return data.contains('\0');
}

bool isWideUnicode(const TSStringEncoding &encoding)
{
    return encoding.name().startsWith("UTF-16") || encoding.name().startsWith("UTF-32");
}

// Binary property lists become XML text; other property lists are text already.
void readPropertyList(TSTextFileReading &reading)
{
    QByteArray text = reading.data;
    // For a binary list the string is generated XML, so it does not match the file's bytes, which
    // stay untouched in the reading's data.
    if (TSBinaryPropertyListReader::isBinaryPropertyList(reading.data)) {
        PLError error;
        const QVariant propertyList = TSBinaryPropertyListReader::propertyListWithData(reading.data, &error);
        if (!propertyList.isValid()) {
            reading.error = error;
            // Returning without a string lets the fallbacks run; the error is kept in case they
            // find nothing better to report.
            return;
        }
        text = TSXMLPropertyListWriter::XMLDataWithPropertyList(propertyList);
        if (text.isEmpty())
            return;
    }
    reading.encoding = utf8();
    // Text that does not decode as UTF-8 leaves the string unset, and the fallbacks then look for
    // another encoding.
    if (std::optional<QString> string = decodedUTF8(text))
        reading.string = *string;
}

// PDF text is extracted from the path, the other formats from the bytes already read. A type that
// is listed as rich but has no branch here ends in the unsupported-document error. An extractor
// that finds nothing sets no error of its own, and the encoding stays invalid because no bytes
// were decoded to text directly.
void readRichDocument(TSTextFileReading &reading, const UTType &type, const QString &path)
{
    std::optional<QString> string;
    if (type.conformsToIdentifier(UTType::PDFIdentifier))
        string = TSRichDocumentText::pdfText(path);
    else if (type.conformsToIdentifier(QStringLiteral("com.apple.finder.textclipping")))
        string = TSRichDocumentText::textClippingText(reading.data);
    else if (type.conformsToIdentifier(UTType::RTFIdentifier))
        string = TSRichDocumentText::rtfText(reading.data);
    else if (type.conformsToIdentifier(QStringLiteral("com.microsoft.word.wordml")))
        string = TSRichDocumentText::wordprocessingMLText(reading.data);
    else if (type.conformsToIdentifier(QStringLiteral("org.openxmlformats.wordprocessingml.document")))
        string = TSRichDocumentText::officeOpenXMLText(reading.data);
    else if (type.conformsToIdentifier(QStringLiteral("org.oasis-open.opendocument.text")))
        string = TSRichDocumentText::openDocumentText(reading.data);
    else
        reading.error = fileError(TSTextFileReader::FileReadCorruptFileErrorCode,
                                  TSTextFileReader::UnsupportedDocumentMessage, path);
    if (string)
        reading.string = *string;
}

// When the file's own type gave no text: UTF-8, ICU's guess, libmagic's
// encoding, then the first of the available encodings that decodes the file.
void readWithFallbacks(TSTextFileReading &reading, const QString &path)
{
    if (std::optional<QString> string = decodedUTF8(reading.data)) {
        reading.string = *string;
        reading.encoding = utf8();
        return;
    }
    // Machine code and images are not text in any encoding, although a
    // single-byte encoding would decode them; UTF-16 and UTF-32 hold zero bytes.
    const bool binary = holdsNullBytes(reading.data);
    const TSStringEncoding guess = TSStringEncoding::detectedEncodingOfBytes(reading.data, kMinimumGuessConfidence);
    // The guess counts only if it also decodes the data; otherwise libmagic gets its turn.
    if (guess.isValid() && (!binary || isWideUnicode(guess))) {
        if (std::optional<QString> string = guess.decodedString(reading.data)) {
            reading.string = *string;
            reading.encoding = guess;
            return;
        }
    }
    const TSStringEncoding sniffed = TSContentSniffer::sharedContentSniffer().getCFStringEncodingForFile(path);
    if (sniffed.isValid()) {
        if (std::optional<QString> string = sniffed.decodedString(reading.data)) {
            reading.string = *string;
            reading.encoding = sniffed;
        } else {
            reading.error = fileError(TSTextFileReader::FileReadUnknownStringEncodingErrorCode,
                                      TSTextFileReader::UnknownEncodingMessage, path);
        }
        // An encoding named by libmagic is final: when it does not decode the data, the available
        // encodings below are not tried.
        return;
    }
    if (binary) {
        // A document format that cannot be read here says so rather than "binary".
        if (reading.error.isNull())
            reading.error = fileError(TSTextFileReader::FileReadCorruptFileErrorCode, TSTextFileReader::BinaryDataMessage, path);
        return;
    }
    // Reached only for data without zero bytes for which libmagic named no encoding.
    for (const TSStringEncoding &encoding : TSTextFileReader::availableStringEncodings()) {
        if (std::optional<QString> string = encoding.decodedString(reading.data)) {
            reading.string = *string;
            reading.encoding = encoding;
            return;
        }
    }
    reading.error = fileError(TSTextFileReader::FileReadUnknownStringEncodingErrorCode,
                              TSTextFileReader::UnknownEncodingMessage, path);
}

} // namespace

// The order matters, as the first that decodes wins. ISO-8859-1 gives a character to all 256 byte
// values, so in first place it would leave windows-1252 no turn, and bytes such as 0x93, a curly
// quote there, would become control characters.
const QList<TSStringEncoding> &TSTextFileReader::availableStringEncodings()
{
    static const QList<TSStringEncoding> encodings = {
        TSStringEncoding::fromIANACharSetName("windows-1252"),
        TSStringEncoding::fromIANACharSetName("ISO-8859-1"),
    };
    return encodings;
}

// When the bytes cannot be read, the reading comes back with only the error set.
TSTextFileReading TSTextFileReader::readFileAtPath(const QString &path)
{
    TSTextFileReading reading;
    std::optional<QByteArray> data = readData(path, reading.error);
    if (!data)
        return reading;
    reading.data = std::move(*data);

    const UTType type = UTType::contentTypeOfFileAtPath(path);
    const bool rich = conformsToAny(type, richDocumentTypes());
    // A type that belongs to both groups counts as rich, so its text is extracted rather than its
    // markup shown.
    if (conformsToAny(type, propertyListTypes()) && !rich)
        readPropertyList(reading);
    else if (!rich)
        readWithMarkOrUTF8(reading);
    else
        readRichDocument(reading, type, path);
    if (!reading.hasString())
        readWithFallbacks(reading, path);
    return reading;
}
