/*
 * Turns an SVG file into a bitmap: reads the bytes, works out the document's size from the text of
 * its opening svg tag, then has QSvgRenderer draw them at the scaled size. The tag is searched as
 * plain text with a regular expression and a small number scanner, while the renderer parses the
 * raw bytes on its own. A stage that fails ends the work with a null image and an error that tells
 * which stage it was.
 */
#include "CoreSVGRasterizer.h"

#include "TSImageSizeLimit.h"

#include <QFile>
#include <QPainter>
#include <QStringDecoder>
#include <QSvgRenderer>

#include <unicode/uregex.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Sides of 0 mean that no size was found; CIImageFromCoreSVGFileURL() checks for that.
struct SVGSize
{
    double width = 0;
    double height = 0;
};

struct SVGRegexCloser
{
    void operator()(URegularExpression *regex) const { uregex_close(regex); }
};

} // namespace

static PLError rasterizerError(CoreSVGRasterizerErrorCode code)
{
    return PLError(CoreSVGRasterizerErrorDomain, code);
}

static PLError posixReadError(int code, const QString &path)
{
    const QString reason = QString::fromLocal8Bit(std::strerror(code));
    return PLError(
        PLError::POSIXDomain, code,
        {{PLError::LocalizedDescriptionKey, QStringLiteral("The file “%1” couldn’t be read: %2").arg(path, reason)}});
}

// The whole file, or nothing with readerError set when the system refused it.
// A plain open() so that the refusal keeps its errno.
static std::optional<QByteArray> readFileBytes(const QString &path, PLError *readerError)
{
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        *readerError = posixReadError(errno, path);
        return std::nullopt;
    }
    QFile file;
    // AutoCloseHandle makes file the owner of the descriptor only once this open succeeds, so the
    // failure branch closes it itself.
    if (!file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        *readerError = posixReadError(EIO, path);
        return std::nullopt;
    }
    QByteArray bytes = file.readAll();
    // readAll() returns whatever it got before a failure, so only the error state tells a partial
    // read from a whole one.
    if (file.error() != QFileDevice::NoError) {
        *readerError = posixReadError(EIO, path);
        return std::nullopt;
    }
    return bytes;
}

// UTF-8 first, Latin-1 when the bytes are not valid UTF-8. Latin-1 has a character for every byte
// and so cannot fail, and both agree on the ASCII of tag names and digits, which is what the size
// search relies on.
static QString decodedText(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return QString::fromLatin1(bytes);
}

// From "<svg" (any case) to the first ">" after it, inclusive; empty when
// either is missing.
static QString openingSVGTag(const QString &text)
{
    static const QString svgStart = QStringLiteral("<svg");
    const qsizetype start = text.indexOf(svgStart, 0, Qt::CaseInsensitive);
    if (start < 0)
        return {};
    const qsizetype end = text.indexOf(QLatin1Char('>'), start + svgStart.size());
    if (end < 0)
        return {};
    return text.mid(start, end - start + 1);
}

// ASCII digits only; QChar::isDigit() would also take digits of other scripts.
static bool isDigitAt(QStringView text, qsizetype position)
{
    return position < text.size() && text[position] >= QLatin1Char('0') && text[position] <= QLatin1Char('9');
}

static qsizetype skipDigits(QStringView text, qsizetype position)
{
    while (isDigitAt(text, position))
        ++position;
    return position;
}

// Reads a decimal number (sign, digits, fraction, exponent) at position after
// skipping white space, and moves position past it; false, position
// unchanged, when no number starts there.
static bool scanDouble(QStringView text, qsizetype &position, double &value)
{
    qsizetype start = position;
    while (start < text.size() && text[start].isSpace())
        ++start;
    qsizetype cursor = start;
    if (cursor < text.size() && (text[cursor] == QLatin1Char('+') || text[cursor] == QLatin1Char('-')))
        ++cursor;
    const qsizetype integerStart = cursor;
    cursor = skipDigits(text, cursor);
    bool hasDigits = cursor > integerStart;
    if (cursor < text.size() && text[cursor] == QLatin1Char('.')) {
        const qsizetype fractionStart = cursor + 1;
        const qsizetype fractionEnd = skipDigits(text, fractionStart);
        // Digits on one side of the point are enough: "5." and ".5" are numbers, a lone "." is
        // not.
        if (hasDigits || fractionEnd > fractionStart) {
            hasDigits = true;
            cursor = fractionEnd;
        }
    }
    if (!hasDigits)
        return false;
    if (cursor < text.size() && (text[cursor] == QLatin1Char('e') || text[cursor] == QLatin1Char('E'))) {
        qsizetype exponent = cursor + 1;
        if (exponent < text.size() && (text[exponent] == QLatin1Char('+') || text[exponent] == QLatin1Char('-')))
            ++exponent;
        // The exponent counts only when a digit follows; in "10em" the cursor stays before the e
        // and the value is 10.
        if (isDigitAt(text, exponent))
            cursor = skipDigits(text, exponent);
    }
    bool ok = false;
    const double parsed = text.sliced(start, cursor - start).toDouble(&ok);
    // A number too large for a double, such as 1e999, comes back as infinity with ok false and is
    // kept; drawnBitmap() then refuses it as too large.
    if (!ok && !std::isinf(parsed))
        return false;
    value = parsed;
    position = cursor;
    return true;
}

static std::optional<SVGSize> sizeFromViewBox(const QString &tag)
{
    QString viewBox = ExtractAttribute(tag, QStringLiteral("viewBox"));
    if (viewBox.isNull())
        return std::nullopt;
    // Commas and spaces separate alike: "0,0,24,16" becomes "0 0 24 16", whose last two numbers
    // give width 24 and height 16.
    viewBox = viewBox.replace(QLatin1Char(','), QLatin1Char(' ')).trimmed();
    if (viewBox.isEmpty())
        return std::nullopt;
    double numbers[4] = {};
    qsizetype position = 0;
    for (double &number : numbers) {
        if (!scanDouble(viewBox, position, number))
            return std::nullopt;
    }
    const double width = numbers[2];
    const double height = numbers[3];
    // An empty or negative box is no failure yet: documentSize() goes on to the width and height
    // attributes.
    if (!(width > 0 && height > 0))
        return std::nullopt;
    return SVGSize{width, height};
}

static SVGSize documentSize(const QString &text)
{
    const QString tag = openingSVGTag(text);
    if (tag.isEmpty())
        return {};
    if (const std::optional<SVGSize> size = sizeFromViewBox(tag))
        return *size;
    SVGSize size;
    if (ParseNumberFromLength(ExtractAttribute(tag, QStringLiteral("width")), &size.width)
        && ParseNumberFromLength(ExtractAttribute(tag, QStringLiteral("height")), &size.height))
        return size;
    // size.width may already be filled when the height fails, so a fresh zero size is returned
    // instead of the half-filled one.
    return {};
}

static QImage drawnBitmap(QSvgRenderer &renderer, double pixelWidth, double pixelHeight)
{
    // Comparisons written so that NaN and infinity fail them too.
    if (!(pixelWidth <= TSMaximumImagePixelsPerSide && pixelHeight <= TSMaximumImagePixelsPerSide))
        return {};
    QImage bitmap(static_cast<int>(pixelWidth), static_cast<int>(pixelHeight), QImage::Format_ARGB32_Premultiplied);
    if (bitmap.isNull())
        return {};
    // A new QImage holds uninitialised memory, which would show wherever the drawing covers
    // nothing.
    bitmap.fill(Qt::transparent);
    QPainter painter(&bitmap);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setOpacity(1.0);
    renderer.render(&painter, QRectF(0, 0, bitmap.width(), bitmap.height()));
    return bitmap;
}

QImage CIImageFromCoreSVGFileURL(double scale, const QUrl &url, PLError *error)
{
    // Written so that NaN also becomes 1.
    if (!(scale > 0))
        scale = 1;

    PLError readerError;
    const std::optional<QByteArray> bytes
        = url.isLocalFile() ? readFileBytes(url.toLocalFile(), &readerError) : std::nullopt;
    if (!bytes) {
        // A read error replaces whatever error held before. Without one, as for a URL that is not
        // a local file, an error the caller already had is kept, and the Unreadable code goes only
        // into an empty one.
        if (error && !readerError.isNull())
            *error = readerError;
        else if (error && error->isNull())
            *error = rasterizerError(CoreSVGRasterizerErrorUnreadable);
        return {};
    }

    const SVGSize size = documentSize(decodedText(*bytes));
    if (!(size.width > 0 && size.height > 0)) {
        if (error)
            *error = rasterizerError(CoreSVGRasterizerErrorNoSize);
        return {};
    }

    QSvgRenderer renderer(*bytes);
    if (!renderer.isValid()) {
        if (error)
            *error = rasterizerError(CoreSVGRasterizerErrorUndrawable);
        return {};
    }

    // Rounded up so that a positive size gets at least one pixel: at scale 2, a side of 0.3 is 0.6
    // and gives 1, a side of 10.3 is 20.6 and gives 21.
    QImage bitmap = drawnBitmap(renderer, std::ceil(size.width * scale), std::ceil(size.height * scale));
    if (bitmap.isNull()) {
        if (error)
            *error = rasterizerError(CoreSVGRasterizerErrorNoBitmap);
        return {};
    }
    return bitmap;
}

QString ExtractAttribute(const QString &tag, const QString &name)
{
    // Group 1 catches the opening quote and \1 demands the same one at the end, so a value in
    // double quotes may contain single ones. Group 2, matched as short as possible, is the value.
    const QString pattern = QStringLiteral("\\b%1\\s*=\\s*(['\"])(.*?)\\1").arg(name);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<URegularExpression, SVGRegexCloser> regex(
        uregex_open(reinterpret_cast<const UChar *>(pattern.utf16()), static_cast<int32_t>(pattern.size()),
                    UREGEX_CASE_INSENSITIVE, nullptr, &status));
    if (U_FAILURE(status))
        return {};
    // ICU refers to the text without copying it, so tag must stay unchanged for as long as regex
    // is used.
    uregex_setText(regex.get(), reinterpret_cast<const UChar *>(tag.utf16()), static_cast<int32_t>(tag.size()),
                   &status);
    if (U_FAILURE(status) || !uregex_find(regex.get(), 0, &status) || U_FAILURE(status))
        return {};
    if (uregex_groupCount(regex.get(), &status) < 2)
        return {};
    const int32_t start = uregex_start(regex.get(), 2, &status);
    const int32_t end = uregex_end(regex.get(), 2, &status);
    if (U_FAILURE(status) || start < 0)
        return {};
    // mid() of an empty capture would give a null string; the value is empty, not missing.
    return QString(tag.constData() + start, end - start);
}

bool ParseNumberFromLength(const QString &string, double *number)
{
    if (string.isNull())
        return false;
    // A percentage is relative to a surrounding area, which a file drawn by itself does not have.
    const QString trimmed = string.trimmed();
    if (trimmed.isEmpty() || trimmed.contains(QLatin1Char('%')))
        return false;
    qsizetype position = 0;
    double value = 0;
    // Scanning into a local keeps *number untouched on failure. "100px" gives 100, as the scan
    // stops at the p and the rest is not looked at.
    if (!scanDouble(trimmed, position, value) || !(value > 0))
        return false;
    *number = value;
    return true;
}
