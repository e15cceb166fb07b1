/*
 * Parses an XML property list into nested QVariants, with maps for dictionaries and lists for
 * arrays. readDocument() checks the frame around the single root value, and readValue() picks a
 * reader by element name, recursing through the two containers. Malformed XML and wrong structure
 * both end as the stream reader's error state, which the containers test after each nested value
 * and parse() finally turns into a PLError. Once that state is set, whatever the methods return is
 * discarded.
 */
#include "TSPropertyListReader.h"

#include <QDateTime>
#include <QXmlStreamReader>

namespace {

// The platform's code for a property list that cannot be read.
constexpr qint64 kPropertyListReadCorruptError = 3840;

// Nesting beyond this is refused rather than followed, so that a hostile
// file cannot exhaust the stack of the recursive reader. Real lists nest
// three levels deep.
constexpr int kMaximumDepth = 256;

// Good for one document, since parsing uses up the stream.
class XMLPropertyListParser
{
public:
    explicit XMLPropertyListParser(const QByteArray &data)
        : m_xml(data)
    {
    }

    // Failure gives an invalid QVariant. The error may be null, and it is left untouched on
    // success.
    QVariant parse(PLError *error)
    {
        const QVariant root = readDocument();
        if (!m_xml.hasError())
            return root;
        if (error) {
            const QString message = QStringLiteral("%1 (line %2, column %3)")
                                        .arg(m_xml.errorString(), QString::number(m_xml.lineNumber()),
                                             QString::number(m_xml.columnNumber()));
            *error = PLError(PLError::CocoaDomain, kPropertyListReadCorruptError,
                             {{PLError::LocalizedDescriptionKey, message}});
        }
        return {};
    }

private:
    QVariant readDocument()
    {
        // This also returns false on malformed XML; fail() then keeps the reader's own message.
        if (!m_xml.readNextStartElement())
            return fail(QStringLiteral("No property list found"));
        if (m_xml.name() != QLatin1String("plist"))
            return fail(QStringLiteral("The root element is not <plist>"));
        if (!m_xml.readNextStartElement())
            return fail(QStringLiteral("The property list holds no value"));
        const QVariant root = readValue(0);
        if (m_xml.hasError())
            return {};
        // The reader stands at the end of the root value, so another start element here would be a
        // second value inside <plist>.
        if (m_xml.readNextStartElement())
            return fail(QStringLiteral("The property list holds more than one value"));
        // Reads on to the end so that malformed XML after the value is noticed too; parse() then
        // drops the root.
        while (!m_xml.atEnd())
            m_xml.readNext();
        return root;
    }

    // At the start element of a value; leaves the reader at its end element.
    QVariant readValue(int depth)
    {
        // The root has depth 0, so a value inside 256 containers is still read and one inside 257
        // is refused.
        if (depth > kMaximumDepth)
            return fail(QStringLiteral("The property list nests too deeply"));
        // A view into the reader's own data, to be used only until the reader moves on.
        const QStringView name = m_xml.name();
        if (name == QLatin1String("dict"))
            return readDictionary(depth);
        if (name == QLatin1String("array"))
            return readArray(depth);
        if (name == QLatin1String("string"))
            return readString();
        if (name == QLatin1String("integer"))
            return readInteger();
        if (name == QLatin1String("real"))
            return readReal();
        if (name == QLatin1String("true") || name == QLatin1String("false"))
            return readBoolean(name == QLatin1String("true"));
        if (name == QLatin1String("date"))
            return readDate();
        // The decoder skips characters outside the Base64 alphabet, so line breaks and indentation
        // do no harm, and stray characters raise no error.
        if (name == QLatin1String("data"))
            return QByteArray::fromBase64(readText().toLatin1());
        return fail(QStringLiteral("Unknown element <%1>").arg(name));
    }

    QVariant readDictionary(int depth)
    {
        QVariantMap dictionary;
        // Ends at </dict> or on an error. In the second case a partial map is returned, which
        // parse() discards.
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() != QLatin1String("key"))
                return fail(QStringLiteral("Expected <key> in <dict>, found <%1>").arg(m_xml.name()));
            const QString key = readText();
            if (m_xml.hasError())
                return {};
            // False when </dict> follows the key directly.
            if (!m_xml.readNextStartElement())
                return fail(QStringLiteral("The key '%1' has no value").arg(key));
            const QVariant value = readValue(depth + 1);
            if (m_xml.hasError())
                return {};
            // A repeated key keeps its last value.
            dictionary.insert(key, value);
        }
        return dictionary;
    }

    QVariant readArray(int depth)
    {
        QVariantList array;
        while (m_xml.readNextStartElement()) {
            array.append(readValue(depth + 1));
            if (m_xml.hasError())
                return {};
        }
        return array;
    }

    // Moves to the element's end tag, as readValue() promises. A child element inside the text
    // raises an error.
    QString readText() { return m_xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement); }

    // An empty <string/> is a present, empty text, never a null one.
    QString readString()
    {
        const QString text = readText();
        return text.isNull() ? QString(QLatin1String("")) : text;
    }

    QVariant readInteger()
    {
        bool ok = false;
        // Decimal only; text that is empty or a number beyond 64 bits clears ok and fails.
        const qint64 value = readText().trimmed().toLongLong(&ok);
        return ok ? QVariant(value) : fail(QStringLiteral("Not an integer"));
    }

    QVariant readReal()
    {
        bool ok = false;
        // Parsed in the C locale, so the decimal separator is a point whatever the user's
        // settings.
        const double value = readText().trimmed().toDouble(&ok);
        return ok ? QVariant(value) : fail(QStringLiteral("Not a real number"));
    }

    QVariant readBoolean(bool value)
    {
        // The text must be read even though none is expected, because this moves the reader to the
        // end tag.
        if (!readText().trimmed().isEmpty())
            return fail(QStringLiteral("A boolean element must be empty"));
        return value;
    }

    QVariant readDate()
    {
        // A time with "Z" or an offset is converted from that zone; one without is taken as local
        // time before the conversion to UTC.
        QDateTime date = QDateTime::fromString(readText().trimmed(), Qt::ISODate);
        return date.isValid() ? QVariant(date.toUTC()) : fail(QStringLiteral("Not a date"));
    }

    // Keeps the first error, which lies nearest the cause, and returns an invalid value so that
    // callers can return the call directly.
    QVariant fail(const QString &message)
    {
        if (!m_xml.hasError())
            m_xml.raiseError(message);
        return {};
    }

    QXmlStreamReader m_xml;
};

} // namespace

QVariant propertyListWithXMLData(const QByteArray &data, PLError *error)
{
    return XMLPropertyListParser(data).parse(error);
}
