/*
 * Turns a tree of QVariants into XML property list text by appending to one byte buffer. A
 * recursive helper writes one value per call at its nesting level and answers false at a value
 * whose type it does not handle. That false passes up through the calling containers, and the
 * public method then drops the buffer and returns an empty array instead of half a document.
 */
#include "TSXMLPropertyListWriter.h"

#include <QDateTime>
#include <QLocale>

namespace {

void appendEscaped(QByteArray &out, const QString &text)
{
    // Escaping angle brackets, ampersands and double quotes keeps a key or string from being read
    // as markup, and UTF-8 matches the encoding named in the XML declaration.
    out.append(text.toHtmlEscaped().toUtf8());
}

bool write(QByteArray &out, const QVariant &value, int level)
{
    const QByteArray indent(level, '\t');
    out.append(indent);
    // The stored type is matched exactly and nothing is converted: a float, a QStringList or an
    // invalid QVariant reaches the default case and fails the whole document.
    switch (value.typeId()) {
    case QMetaType::QVariantMap: {
        const QVariantMap members = value.toMap();
        if (members.isEmpty()) {
            out.append("<dict/>\n");
            return true;
        }
        out.append("<dict>\n");
        for (auto it = members.cbegin(); it != members.cend(); ++it) {
            out.append(indent).append("\t<key>");
            appendEscaped(out, it.key());
            out.append("</key>\n");
            if (!write(out, it.value(), level + 1))
                return false;
        }
        out.append(indent).append("</dict>\n");
        return true;
    }
    case QMetaType::QVariantList: {
        const QVariantList items = value.toList();
        if (items.isEmpty()) {
            out.append("<array/>\n");
            return true;
        }
        out.append("<array>\n");
        for (const QVariant &item : items) {
            if (!write(out, item, level + 1))
                return false;
        }
        out.append(indent).append("</array>\n");
        return true;
    }
    case QMetaType::QString:
        out.append("<string>");
        appendEscaped(out, value.toString());
        out.append("</string>\n");
        return true;
    case QMetaType::Bool:
        out.append(value.toBool() ? "<true/>\n" : "<false/>\n");
        return true;
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        out.append("<integer>").append(value.toString().toLatin1()).append("</integer>\n");
        return true;
    case QMetaType::Double:
        // The shortest form that reads back as the same double: 0.1 stays 0.1 instead of growing
        // to 17 digits.
        out.append("<real>")
            .append(QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest).toLatin1())
            .append("</real>\n");
        return true;
    case QMetaType::QDateTime:
        // Converted to UTC first, so the text ends in Z: 12:00 at two hours ahead of UTC is
        // written as 10:00:00Z. Milliseconds are dropped.
        out.append("<date>").append(value.toDateTime().toUTC().toString(Qt::ISODate).toLatin1()).append("</date>\n");
        return true;
    case QMetaType::QByteArray:
        out.append("<data>").append(value.toByteArray().toBase64()).append("</data>\n");
        return true;
    default:
        return false;
    }
}

} // namespace

QByteArray TSXMLPropertyListWriter::XMLDataWithPropertyList(const QVariant &propertyList)
{
    QByteArray out("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                   "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                   "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                   "<plist version=\"1.0\">\n");
    if (!write(out, propertyList, 0))
        return {};
    out.append("</plist>\n");
    return out;
}
