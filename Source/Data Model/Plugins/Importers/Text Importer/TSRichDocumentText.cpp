/*
 * Extracts plain text from rich documents, with one entry point per format and nothing returned
 * when extraction fails. PDF and binary Word documents are opened by path, by QtPdf and by the
 * catdoc program; the other formats start from bytes the caller has already read, and text
 * clippings use the path too when those bytes give no text. The three XML-based formats share one
 * streaming parser, textOfXML, and differ only in the element names they pass it and in whether a
 * ZIP entry is unpacked first. The only state kept between calls is the constant name tables.
 */
#include "TSRichDocumentText.h"

#include "HXResourceFork.h"

#include "TSBinaryPropertyListReader.h"
#include "TSPropertyListReader.h"
#include "TSRTFTextReader.h"
#include "TSZipArchiveReader.h"

#include <QPdfDocument>
#include <QPdfSelection>
#include <QProcess>
#include <QStringDecoder>
#include <QXmlStreamReader>

namespace {

// The text of a word-processing XML body: runs of text elements, a line feed
// at each paragraph's end, tabs and breaks as characters.
struct XMLTextVocabulary
{
    // Names in these lists are local names, without a namespace prefix. One name may be both a
    // text and a paragraph element, but textOfXML tests text, tab, break and space in that order
    // and acts on the first match.
    QStringList textElements;
    QStringList paragraphElements;
    QStringList tabElements;
    QStringList breakElements;
    // OpenDocument's run of spaces, with its count in the attribute "c".
    QString spaceElement;
};

// Makes one forward pass, appending to the text as elements open and close, so no document tree is
// built.
std::optional<QString> textOfXML(const QByteArray &xml, const XMLTextVocabulary &vocabulary)
{
    QXmlStreamReader reader(xml);
    QString text;
    // Counts the open text elements rather than flagging one, so that closing a nested element
    // does not end collection for the one around it.
    int textDepth = 0;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            // "w:t" arrives here as "t", whereas the count attribute is looked up by its full
            // name, "text:c". A missing or unreadable count converts to 0 and is raised to 1:
            // <text:s/> gives one space, text:c="3" gives three.
            const QString name = reader.name().toString();
            if (vocabulary.textElements.contains(name))
                ++textDepth;
            else if (vocabulary.tabElements.contains(name))
                text.append(u'\t');
            else if (vocabulary.breakElements.contains(name))
                text.append(u'\n');
            else if (name == vocabulary.spaceElement)
                text.append(QString(std::max(1, reader.attributes().value(QLatin1String("text:c")).toInt()), u' '));
            break;
        }
        case QXmlStreamReader::EndElement: {
            const QString name = reader.name().toString();
            if (vocabulary.textElements.contains(name))
                --textDepth;
            // Not an else branch: an OpenDocument "p" must both lower the depth and end its line.
            if (vocabulary.paragraphElements.contains(name))
                text.append(u'\n');
            break;
        }
        case QXmlStreamReader::Characters:
            // Drops character data outside text elements, such as the indentation between tags.
            if (textDepth > 0)
                text.append(reader.text());
            break;
        default:
            break;
        }
    }
    // The loop also ends at a parse error, so malformed or truncated XML is told apart here and
    // its partial text discarded.
    if (reader.hasError())
        return std::nullopt;
    return text;
}

const XMLTextVocabulary &wordVocabulary()
{
    // The space element stays empty, which no element name equals, so that branch is never taken
    // for Word documents.
    static const XMLTextVocabulary vocabulary{{QStringLiteral("t")},
                                              {QStringLiteral("p")},
                                              {QStringLiteral("tab")},
                                              {QStringLiteral("br"), QStringLiteral("cr")},
                                              {}};
    return vocabulary;
}

} // namespace

std::optional<QString> TSRichDocumentText::pdfText(const QString &path)
{
    QPdfDocument document;
    if (document.load(path) != QPdfDocument::Error::None)
        return std::nullopt;
    QStringList pages;
    for (int page = 0; page < document.pageCount(); ++page)
        pages.append(document.getAllText(page).text());
    // Line feeds go between pages only; a document without pages gives an empty string, not
    // nothing.
    return pages.join(u'\n');
}

std::optional<QString> TSRichDocumentText::wordDocumentText(const QString &path)
{
    // No shell between: the path is one argument, after "--" so that a name
    // starting with "-" is never read as an option.
    QProcess catdoc;
    catdoc.start(QStringLiteral("catdoc"),
                 {QStringLiteral("-d"), QStringLiteral("utf-8"), QStringLiteral("-w"), QStringLiteral("--"), path});
    // -1 waits without a time limit, blocking the calling thread. The wait also fails when catdoc
    // could not be started, and it must come first because the exit status and code mean something
    // only once the process has ended.
    if (!catdoc.waitForFinished(-1) || catdoc.exitStatus() != QProcess::NormalExit || catdoc.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(catdoc.readAllStandardOutput());
}

// The text of a clipping that keeps it in its resource fork.
static std::optional<QString> richDocumentClippingResourceText(const QString &path)
{
    const std::optional<HXResourceFork> fork = HXResourceFork::forkOfFile(path);
    if (!fork)
        return std::nullopt;
    // The order sets the preference: "utxt" is looked at only when there is no "utf8" resource.
    for (const quint32 type : {HXResourceFork::typeCode("utf8"), HXResourceFork::typeCode("utxt")}) {
        const QList<qint16> identifiers = fork->usedResourcesOfType(type);
        if (identifiers.isEmpty())
            continue;
        // Once a type has a resource the search ends with it; data that cannot be fetched counts
        // as empty text.
        const QByteArray bytes = fork->dataForResource(identifiers.first(), type).value_or(QByteArray());
        if (type == HXResourceFork::typeCode("utf8"))
            return QString::fromUtf8(bytes);
        return QString(QStringDecoder(QStringDecoder::Utf16BE)(bytes));
    }
    return std::nullopt;
}

std::optional<QString> TSRichDocumentText::textClippingText(const QByteArray &data, const QString &path)
{
    PLError error;
    const QVariant clipping = TSBinaryPropertyListReader::isBinaryPropertyList(data)
        ? TSBinaryPropertyListReader::propertyListWithData(data, &error)
        : propertyListWithXMLData(data, &error);
    // A failed parse or a missing key yields an empty map at each step, so text ends up invalid
    // and neither type test below matches. The resource fork is then tried, and the parse error is
    // not passed on.
    const QVariant text
        = clipping.toMap().value(QStringLiteral("UTI-Data")).toMap().value(QStringLiteral("public.utf8-plain-text"));
    if (text.typeId() == QMetaType::QByteArray)
        return QString::fromUtf8(text.toByteArray());
    if (text.typeId() == QMetaType::QString)
        return text.toString();
    return richDocumentClippingResourceText(path);
}

std::optional<QString> TSRichDocumentText::rtfText(const QByteArray &data)
{
    return TSRTFTextReader::plainTextOfRTF(data);
}

std::optional<QString> TSRichDocumentText::wordprocessingMLText(const QByteArray &data)
{
    return textOfXML(data, wordVocabulary());
}

std::optional<QString> TSRichDocumentText::officeOpenXMLText(const QByteArray &data)
{
    const std::optional<QByteArray> body = TSZipArchiveReader::dataOfEntry(data, QStringLiteral("word/document.xml"));
    if (!body)
        return std::nullopt;
    return textOfXML(*body, wordVocabulary());
}

std::optional<QString> TSRichDocumentText::openDocumentText(const QByteArray &data)
{
    // Paragraphs and headings hold their characters directly, so they are listed as text elements
    // as well; text in spans inside them is kept because the depth is still above zero.
    static const XMLTextVocabulary vocabulary{{QStringLiteral("p"), QStringLiteral("h")},
                                              {QStringLiteral("p"), QStringLiteral("h")},
                                              {QStringLiteral("tab")},
                                              {QStringLiteral("line-break")},
                                              QStringLiteral("s")};
    const std::optional<QByteArray> content = TSZipArchiveReader::dataOfEntry(data, QStringLiteral("content.xml"));
    if (!content)
        return std::nullopt;
    return textOfXML(*content, vocabulary);
}
