#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The plain text of the document formats that the text importer reads
// besides text files: PDF (through QtPdf), text clippings (the property-list
// form), RTF, binary Word documents (.doc, through catdoc), Word 2003 XML,
// Office Open XML (.docx) and OpenDocument text (.odt). Paragraphs end with a
// line feed. Nothing when the document cannot be read. Reentrant; PDF reading
// is serialised inside QtPdf.
class TSRichDocumentText
{
public:
    TSRichDocumentText() = delete;

    // The pages' texts, joined by line feeds.
    static std::optional<QString> pdfText(const QString &path);
    // The UTF-8 plain text stored under "UTI-Data" / "public.utf8-plain-text";
    // for an older clipping, the file's first "utf8" resource, else its first
    // "utxt" resource (UTF-16, big-endian).
    static std::optional<QString> textClippingText(const QByteArray &data, const QString &path);
    static std::optional<QString> rtfText(const QByteArray &data);
    // The text catdoc reads from a Word 97-2003 (or Word 6/95) document, in
    // UTF-8 and unwrapped; nothing when catdoc is missing or fails.
    static std::optional<QString> wordDocumentText(const QString &path);
    static std::optional<QString> wordprocessingMLText(const QByteArray &data);
    // word/document.xml of the package.
    static std::optional<QString> officeOpenXMLText(const QByteArray &data);
    // content.xml of the package.
    static std::optional<QString> openDocumentText(const QByteArray &data);
};
