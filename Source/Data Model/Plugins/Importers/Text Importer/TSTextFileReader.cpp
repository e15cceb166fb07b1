#include "TSTextFileReader.h"

#include "TSBinaryPropertyListReader.h"
#include "TSContentSniffer.h"
#include "TSRichDocumentText.h"
#include "TSTextFileReadAhead.h"
#include "TSXMLPropertyListWriter.h"
#include "UTType.h"
#include "VLMemoryAdvice.h"
#include "VLSharedSubstring.h"
#include "VLUTF8ChunkDecoding.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStringDecoder>

#include <algorithm>
#include <cstring>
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

bool conformsToAny(const UTType &type, const QStringList &identifiers)
{
    return type.isValid() && std::any_of(identifiers.cbegin(), identifiers.cend(), [&](const QString &id) {
               return type.conformsToIdentifier(id);
           });
}

const TSStringEncoding &utf8()
{
    static const TSStringEncoding encoding = TSStringEncoding::fromIANACharSetName("UTF-8");
    return encoding;
}

const QByteArray kUTF8ByteOrderMark = QByteArrayLiteral("\xEF\xBB\xBF");

// A UTF-8 file is read and decoded in blocks of this size, so that its bytes
// are never held whole beside its text.
constexpr qint64 kDecodingBlockSize = qint64(1) << 20;

// ICU's detector rates its guess from 0 to 100; below this it is a guess on
// too little evidence, and the steps after it decide better.
constexpr int kMinimumGuessConfidence = 50;

PLError fileError(qint64 code, const QString &message, const QString &path)
{
    return PLError(PLError::CocoaDomain, code,
                   {{PLError::LocalizedDescriptionKey, message.arg(QFileInfo(path).fileName())},
                    {TSTextFileReader::FilePathErrorKey, path}});
}

PLError openError(const QFile &file, const QString &path)
{
    if (!QFileInfo::exists(path))
        return fileError(TSTextFileReader::FileReadNoSuchFileErrorCode, TSTextFileReader::NoSuchFileMessage, path);
    if (file.error() == QFileDevice::PermissionsError)
        return fileError(TSTextFileReader::FileReadNoPermissionErrorCode, TSTextFileReader::NoPermissionMessage, path);
    return fileError(TSTextFileReader::FileReadUnknownErrorCode, TSTextFileReader::UnreadableMessage, path);
}

// The file opened read-only; an error when it cannot be opened or is too large.
bool openFile(QFile &file, PLError &error)
{
    const QString path = file.fileName();
    if (!file.open(QIODevice::ReadOnly)) {
        error = openError(file, path);
        return false;
    }
    if (file.size() > TSTextFileReader::LargestTextFileSize) {
        error = fileError(TSTextFileReader::FileReadTooLargeErrorCode, TSTextFileReader::TooLargeMessage, path);
        return false;
    }
    return true;
}

// The whole of the open file from its start; an error when it cannot be read.
std::optional<QByteArray> readData(QFile &file, PLError &error)
{
    const QString path = file.fileName();
    QByteArray data;
    if (file.seek(0))
        data = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        error = fileError(TSTextFileReader::FileReadUnknownErrorCode, TSTextFileReader::UnreadableMessage, path);
        return std::nullopt;
    }
    return data;
}

std::optional<QString> decodedUTF8(const QByteArray &data)
{
    std::optional<QString> string = utf8().decodedString(data);
    if (string && string->startsWith(QChar(0xFEFF)))
        string->remove(0, 1);
    return string;
}

struct ByteOrderMark
{
    QByteArray bytes;
    const char *encoding;
};

// UTF-32 little-endian begins with UTF-16 little-endian's mark: test it first.
const ByteOrderMark kWideByteOrderMarks[] = {
    {QByteArrayLiteral("\xFF\xFE\x00\x00"), "UTF-32"},
    {QByteArrayLiteral("\x00\x00\xFE\xFF"), "UTF-32"},
    {QByteArrayLiteral("\xFF\xFE"), "UTF-16"},
    {QByteArrayLiteral("\xFE\xFF"), "UTF-16"},
};

bool startsWithWideByteOrderMark(const QByteArray &bytes)
{
    return std::any_of(std::begin(kWideByteOrderMarks), std::end(kWideByteOrderMarks),
                       [&](const ByteOrderMark &mark) { return bytes.startsWith(mark.bytes); });
}

// Decodes the open file's size bytes as UTF-8 into out, a block at a time,
// dropping a byte order mark at the very start (and telling of it). False
// when the bytes are not UTF-8 or cannot be read, with error set for the latter.
bool decodeUTF8InBlocks(QFile &file, qint64 size, QChar *&out, bool &hadByteOrderMark, PLError &error,
                        const std::function<bool()> &stopped)
{
    // Each block is decoded on its own, cut after its last whole sequence,
    // so that a sequence the file leaves unfinished is an error; a byte
    // order mark is dropped here and only here, at the very start.
    QStringDecoder decoder(QStringConverter::Utf8,
                           QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    QByteArray block(kDecodingBlockSize + 3, Qt::Uninitialized);
    qsizetype carried = 0;
    qint64 remaining = size;
    bool first = true;
    for (;;) {
        if (stopped && stopped())
            return false;
        // Never more than the size the text was made for, should the file grow meanwhile.
        const qint64 read
            = remaining > 0 ? file.read(block.data() + carried, std::min(remaining, kDecodingBlockSize)) : 0;
        if (read < 0) {
            error = fileError(TSTextFileReader::FileReadUnknownErrorCode, TSTextFileReader::UnreadableMessage,
                              file.fileName());
            return false;
        }
        remaining -= read;
        const bool last = read == 0 || remaining == 0;
        const qsizetype length = carried + qsizetype(read);
        qsizetype start = 0;
        if (first && QByteArrayView(block.constData(), length).startsWith(kUTF8ByteOrderMark))
            start = kUTF8ByteOrderMark.size();
        carried = last ? 0 : VLUTF8UnfinishedSequenceLength(block.constData() + start, length - start);
        out = decoder.appendToBuffer(out, QByteArrayView(block.constData() + start, length - carried - start));
        if (decoder.hasError())
            return false;
        hadByteOrderMark = hadByteOrderMark || (first && start > 0);
        first = false;
        if (last)
            return true;
        std::memmove(block.data(), block.constData() + length - carried, size_t(carried));
    }
}

// Reads the open file as UTF-8 straight into the text views' form (a line
// feed, the text, a line feed): neither the file's bytes nor a second copy of
// its text are ever held whole. A large file without a byte order mark is
// decoded on several threads, any other a block at a time. False, with
// nothing set, when the file begins with a UTF-16 or UTF-32 byte order mark
// or holds bytes that are not UTF-8.
bool readUTF8WhileDecoding(QFile &file, TSTextFileReading &reading, const std::function<bool()> &stopped = {})
{
    const qint64 size = file.size();
    const QByteArray opening = file.peek(4);
    if (startsWithWideByteOrderMark(opening))
        return false;
    // No UTF-8 sequence decodes to more UTF-16 units than it has bytes.
    QString mutated(size + 2, Qt::Uninitialized);
    QChar *const begin = mutated.data();
    VLAdviseHugePages(begin, size_t(mutated.size()) * sizeof(QChar));
    QChar *end = begin;
    *end++ = u'\n';
    std::optional<qint64> decodedInParallel;
    if (size > VLUTF8FileChunkByteCount && !opening.startsWith(kUTF8ByteOrderMark))
        decodedInParallel = VLDecodeUTF8FileInParallel(file.handle(), size, end, stopped);
    if (decodedInParallel)
        end += *decodedInParallel;
    else if (!decodeUTF8InBlocks(file, size, end, reading.hasUTF8ByteOrderMark, reading.error, stopped))
        return false;
    *end++ = u'\n';
    mutated.truncate(end - begin);
    // Text outside ASCII takes fewer units than bytes: give back what is left over when that is much.
    if (mutated.capacity() - mutated.size() > mutated.size() / 8)
        mutated.squeeze();
    reading.mutatedString = mutated;
    reading.string = VLSharedSubstring(mutated, 1, mutated.size() - 2);
    reading.encoding = utf8();
    return true;
}

// A byte-order mark names the encoding; without one the text must be UTF-8.
void readWithMarkOrUTF8(TSTextFileReading &reading)
{
    for (const ByteOrderMark &mark : kWideByteOrderMarks) {
        if (!reading.data.startsWith(mark.bytes))
            continue;
        const TSStringEncoding encoding = TSStringEncoding::fromIANACharSetName(mark.encoding);
        if (std::optional<QString> string = encoding.decodedString(reading.data)) {
            reading.string = *string;
            reading.encoding = encoding;
        }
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
    if (TSBinaryPropertyListReader::isBinaryPropertyList(reading.data)) {
        PLError error;
        const QVariant propertyList = TSBinaryPropertyListReader::propertyListWithData(reading.data, &error);
        if (!propertyList.isValid()) {
            reading.error = error;
            return;
        }
        text = TSXMLPropertyListWriter::XMLDataWithPropertyList(propertyList);
        if (text.isEmpty())
            return;
    }
    reading.encoding = utf8();
    if (std::optional<QString> string = decodedUTF8(text))
        reading.string = *string;
}

void readRichDocument(TSTextFileReading &reading, const UTType &type, const QString &path)
{
    std::optional<QString> string;
    if (type.conformsToIdentifier(UTType::PDFIdentifier))
        string = TSRichDocumentText::pdfText(path);
    else if (type.conformsToIdentifier(QStringLiteral("com.apple.finder.textclipping")))
        string = TSRichDocumentText::textClippingText(reading.data, path);
    else if (type.conformsToIdentifier(UTType::RTFIdentifier))
        string = TSRichDocumentText::rtfText(reading.data);
    else if (type.conformsToIdentifier(QStringLiteral("com.microsoft.word.doc")))
        string = TSRichDocumentText::wordDocumentText(path);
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

// Takes the text in the first of the encodings that decodes it whole; false when none does.
bool readInFirstDecodingEncoding(TSTextFileReading &reading, const QList<TSStringEncoding> &encodings)
{
    for (const TSStringEncoding &encoding : encodings) {
        if (std::optional<QString> string = encoding.decodedString(reading.data)) {
            reading.string = *string;
            reading.encoding = encoding;
            return true;
        }
    }
    return false;
}

// When the file's own type gave no text: UTF-8, ICU's guess, the encodings
// of the user's language, libmagic's encoding, then the first of the
// available encodings that decodes the file.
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
    // A short text gives the detector little to go on: the user's own
    // language decides between the encodings it rates alike or low, and
    // without a guess the first of that language's encodings that reads the
    // text is taken.
    const QList<TSStringEncoding> localeEncodings = TSStringEncoding::legacyEncodingsOfLocale(QLocale());
    const TSStringEncoding guess
        = TSStringEncoding::detectedEncodingOfBytes(reading.data, kMinimumGuessConfidence, localeEncodings);
    if (guess.isValid() && (!binary || isWideUnicode(guess))) {
        if (std::optional<QString> string = guess.decodedString(reading.data)) {
            reading.string = *string;
            reading.encoding = guess;
            return;
        }
    }
    if (!binary && readInFirstDecodingEncoding(reading, localeEncodings))
        return;
    const TSStringEncoding sniffed = TSContentSniffer::sharedContentSniffer().getCFStringEncodingForFile(path);
    if (sniffed.isValid()) {
        if (std::optional<QString> string = sniffed.decodedString(reading.data)) {
            reading.string = *string;
            reading.encoding = sniffed;
        } else {
            reading.error = fileError(TSTextFileReader::FileReadUnknownStringEncodingErrorCode,
                                      TSTextFileReader::UnknownEncodingMessage, path);
        }
        return;
    }
    if (binary) {
        // A document format that cannot be read here says so rather than "binary".
        if (reading.error.isNull())
            reading.error
                = fileError(TSTextFileReader::FileReadCorruptFileErrorCode, TSTextFileReader::BinaryDataMessage, path);
        return;
    }
    if (readInFirstDecodingEncoding(reading, TSTextFileReader::availableStringEncodings()))
        return;
    reading.error = fileError(TSTextFileReader::FileReadUnknownStringEncodingErrorCode,
                              TSTextFileReader::UnknownEncodingMessage, path);
}

} // namespace

const QList<TSStringEncoding> &TSTextFileReader::availableStringEncodings()
{
    static const QList<TSStringEncoding> encodings = {
        TSStringEncoding::fromIANACharSetName("windows-1252"),
        TSStringEncoding::fromIANACharSetName("ISO-8859-1"),
    };
    return encodings;
}

bool TSTextFileReader::readsAsPlainText(const QString &path)
{
    const UTType type = UTType::contentTypeOfFileAtPath(path);
    return type.conformsToIdentifier(UTType::TextIdentifier) && !conformsToAny(type, richDocumentTypes())
        && !conformsToAny(type, propertyListTypes());
}

std::optional<TSTextFileReading> TSTextFileReader::readUTF8TextFileAtPath(const QString &path)
{
    TSTextFileReading reading;
    QFile file(path);
    if (!openFile(file, reading.error) || !readUTF8WhileDecoding(file, reading))
        return std::nullopt;
    return reading;
}

TSTextFileReading TSTextFileReader::readFileAtPath(const QString &path, const std::function<bool()> &stopped)
{
    if (std::optional<TSTextFileReading> readAhead = TSTextFileReadAhead::take(path))
        return std::move(*readAhead);
    TSTextFileReading reading;
    QFile file(path);
    if (!openFile(file, reading.error))
        return reading;
    const UTType type = UTType::contentTypeOfFileAtPath(path);
    const bool rich = conformsToAny(type, richDocumentTypes());
    const bool propertyList = conformsToAny(type, propertyListTypes()) && !rich;
    // Nearly every compared file: plain UTF-8 text.
    if (!rich && !propertyList && readUTF8WhileDecoding(file, reading, stopped))
        return reading;
    if (!reading.error.isNull() || (stopped && stopped()))
        return reading;
    std::optional<QByteArray> data = readData(file, reading.error);
    if (!data)
        return reading;
    reading.data = std::move(*data);
    reading.hasUTF8ByteOrderMark = reading.data.startsWith(kUTF8ByteOrderMark);

    if (propertyList)
        readPropertyList(reading);
    else if (!rich)
        readWithMarkOrUTF8(reading);
    else
        readRichDocument(reading, type, path);
    if (!reading.hasString())
        readWithFallbacks(reading, path);
    return reading;
}
