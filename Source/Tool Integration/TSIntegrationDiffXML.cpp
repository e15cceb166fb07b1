/*
 * Reads, edits and prints the XML settings file in which the IDEs keep their external diff tools,
 * changing as little of its text as possible. A caller loads the file with its white space kept,
 * finds the component and its options, inserts, replaces or removes nodes, and then asks for the
 * bytes to write. The editing functions keep the layout by adding and removing the blank text
 * nodes around elements. The edited form needs the original bytes from the same load, since it
 * copies what surrounds the root element from them. Separately, a JSON file holds one record for
 * each settings file, under its resolved path.
 */
#include "TSIntegrationDiffXML.h"

#include "PLApplicationStateFolder.h"
#include "TSIntegrationFileAccess.h"
#include "VLErrorAdditions.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>

#include <cstring>
#include <sstream>

namespace TSIntegrationDiffXML {

namespace {

    // No end-of-line or attribute white space conversion: what is written back
    // is what was read.
    constexpr unsigned kPreservingParse = pugi::parse_cdata | pugi::parse_escapes | pugi::parse_comments
        | pugi::parse_declaration | pugi::parse_doctype | pugi::parse_pi | pugi::parse_ws_pcdata;

    // The raw format adds no line breaks or indentation of its own, so the result shows just what
    // the tree holds.
    std::string diffXMLPrinted(pugi::xml_node node)
    {
        std::ostringstream stream;
        node.print(stream, "", pugi::format_raw, pugi::encoding_utf8);
        return stream.str();
    }

    // Parsing decoded the entities, so they are encoded again here. Line breaks and tabs in an
    // attribute become character references, because an XML reader would otherwise turn them into
    // spaces: a"b followed by a tab becomes a&quot;b&#9; in an attribute, but stays as it is
    // between elements. Working byte by byte is fine for UTF-8, as the special characters are all
    // ASCII.
    void diffXMLAppendEscaped(std::string &out, const char *text, bool attribute)
    {
        for (const char *character = text; *character; ++character) {
            switch (*character) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += attribute ? "&quot;" : "\"";
                break;
            case '\n':
                out += attribute ? "&#10;" : "\n";
                break;
            case '\r':
                out += attribute ? "&#13;" : "\r";
                break;
            case '\t':
                out += attribute ? "&#9;" : "\t";
                break;
            default:
                out += *character;
            }
        }
    }

    // The node as the IDEs write their files, every byte of the text between
    // elements as it was read; an empty element ends as emptyEnd says.
    void diffXMLAppendNode(std::string &out, pugi::xml_node node, const char *emptyEnd)
    {
        switch (node.type()) {
        case pugi::node_element:
        case pugi::node_declaration:
            out += node.type() == pugi::node_element ? "<" : "<?";
            out += node.name();
            for (const pugi::xml_attribute attribute : node.attributes()) {
                out += ' ';
                out += attribute.name();
                out += "=\"";
                diffXMLAppendEscaped(out, attribute.value(), true);
                out += '"';
            }
            if (node.type() == pugi::node_declaration) {
                out += "?>";
            } else if (!node.first_child()) {
                out += emptyEnd;
            } else {
                out += '>';
                for (const pugi::xml_node child : node.children())
                    diffXMLAppendNode(out, child, emptyEnd);
                out += "</";
                out += node.name();
                out += '>';
            }
            break;
        case pugi::node_pcdata:
            diffXMLAppendEscaped(out, node.value(), false);
            break;
        // CDATA, comments and processing instructions go out unescaped: no entities are decoded
        // inside them, so escaping would change their content.
        case pugi::node_cdata:
            out += "<![CDATA[";
            out += node.value();
            out += "]]>";
            break;
        case pugi::node_comment:
            out += "<!--";
            out += node.value();
            out += "-->";
            break;
        case pugi::node_pi:
            out += "<?";
            out += node.name();
            if (*node.value()) {
                out += ' ';
                out += node.value();
            }
            out += "?>";
            break;
        case pugi::node_doctype:
            out += "<!DOCTYPE ";
            out += node.value();
            out += '>';
            break;
        default:
            break;
        }
    }

    // A null node is of another type and so answers false, which lets callers pass a missing
    // sibling or child without a check. Empty text counts as blank.
    bool diffXMLIsBlank(pugi::xml_node node)
    {
        if (node.type() != pugi::node_pcdata)
            return false;
        for (const char *character = node.value(); *character; ++character) {
            if (!std::strchr(" \t\r\n", *character))
                return false;
        }
        return true;
    }

    // The white space that leads to the node; empty when none.
    QString diffXMLLeadingSpace(pugi::xml_node node)
    {
        const pugi::xml_node previous = node.previous_sibling();
        return diffXMLIsBlank(previous) ? QString::fromUtf8(previous.value()) : QString();
    }

    // Whether the file lays its elements out on lines of their own: a new file
    // is laid out only when it is written.
    bool diffXMLIsSpaced(pugi::xml_node node)
    {
        // A declaration, comments or a document type may come before the root element. Only the
        // root's direct children decide, whichever node was passed in.
        pugi::xml_node root = node.root().first_child();
        while (root && root.type() != pugi::node_element)
            root = root.next_sibling();
        for (const pugi::xml_node child : root.children()) {
            if (diffXMLIsBlank(child))
                return true;
        }
        return false;
    }

    // Lines and indentation for a new element's own elements, one level deeper
    // each, after the line ending and indentation of leading.
    void diffXMLIndentChildren(pugi::xml_node element, const QString &leading)
    {
        const QString lineEnding
            = leading.contains(QLatin1String("\r\n")) ? QStringLiteral("\r\n") : QStringLiteral("\n");
        const QString indentation = leading.mid(leading.lastIndexOf(u'\n') + 1);
        // With a leading of "\n    " each child element gets "\n      " before it, and the end tag
        // gets "\n    " again. The text after the last line break is the indentation, so blank
        // lines in leading are not repeated.
        const QByteArray inner = (lineEnding + indentation + QStringLiteral("  ")).toUtf8();
        bool hasElements = false;
        for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
            if (child.type() != pugi::node_element)
                continue;
            hasElements = true;
            // The new text goes before the child, so the child's next sibling, and with it the
            // loop, is not affected.
            element.insert_child_before(pugi::node_pcdata, child).set_value(inner.constData());
            diffXMLIndentChildren(child, QString::fromUtf8(inner));
        }
        // An element without child elements gets nothing, so its text stays unchanged and an empty
        // one stays empty.
        if (hasElements)
            element.append_child(pugi::node_pcdata).set_value((lineEnding + indentation).toUtf8().constData());
    }

    // A copy of element before the sibling (none: after the last element),
    // laid out as the sibling's neighbours are.
    pugi::xml_node diffXMLInsert(pugi::xml_node parent, pugi::xml_node element, pugi::xml_node before, bool indent)
    {
        // In a file without layout no blank text is added: a few blank nodes among elements that
        // have none would give a half laid out file.
        if (!diffXMLIsSpaced(parent))
            return before ? parent.insert_copy_before(element, before) : parent.append_copy(element);
        pugi::xml_node last;
        for (const pugi::xml_node child : parent.children()) {
            if (child.type() == pugi::node_element)
                last = child;
        }
        QString leading;
        pugi::xml_node copy;
        if (before) {
            leading = diffXMLLeadingSpace(before);
            copy = parent.insert_copy_before(element, before);
            // The white space that led to the sibling now leads to the copy, so the sibling needs
            // the same again: space, copy, space, sibling.
            parent.insert_child_before(pugi::node_pcdata, before).set_value(leading.toUtf8().constData());
        } else if (last) {
            leading = diffXMLLeadingSpace(last);
            copy = parent.insert_copy_after(element, last);
            // The copy stands directly behind the last element and takes that element's leading
            // space. The white space before the parent's end tag stays behind the copy, so the end
            // tag keeps its place.
            parent.insert_child_before(pugi::node_pcdata, copy).set_value(leading.toUtf8().constData());
        } else {
            // The first element: a level deeper than the parent's own line.
            const QString outer = diffXMLLeadingSpace(parent);
            leading = (outer.isEmpty() ? QStringLiteral("\n") : outer) + QStringLiteral("  ");
            // Blank text already at the end of the parent is reused as the space before its end
            // tag; otherwise such text is added. Either way the parent's last child is then blank
            // text, and the copy and its leading space go before it.
            const pugi::xml_node closing = diffXMLIsBlank(parent.last_child()) ? parent.last_child() : pugi::xml_node();
            if (!closing)
                parent.append_child(pugi::node_pcdata)
                    .set_value((outer.isEmpty() ? QStringLiteral("\n") : outer).toUtf8().constData());
            const pugi::xml_node end = parent.last_child();
            parent.insert_child_before(pugi::node_pcdata, end).set_value(leading.toUtf8().constData());
            copy = parent.insert_copy_before(element, end);
        }
        if (indent)
            diffXMLIndentChildren(copy, leading);
        return copy;
    }

    QString diffXMLKeptRecordPath()
    {
        return QDir(PLApplicationStateFolder::subfolderPath(QStringLiteral("Integration")))
            .filePath(QStringLiteral("diff.xml-kept.json"));
    }

    QJsonObject diffXMLKeptRecords()
    {
        // The error is dropped on purpose of the result: a file that is missing, unreadable or no
        // JSON object gives no records.
        PLError error;
        const std::optional<QByteArray> data = TSIntegrationFileAccess::readFile(diffXMLKeptRecordPath(), &error);
        return data ? QJsonDocument::fromJson(*data).object() : QJsonObject();
    }

} // namespace

LoadResult load(const QString &path, pugi::xml_document &document, PLError *error, QByteArray *original)
{
    PLError readError;
    const std::optional<QByteArray> data = TSIntegrationFileAccess::readFile(path, &readError);
    if (!data) {
        if (error)
            *error = readError;
        // The error is filled in for a missing file too, so callers have to tell the two cases
        // apart by the result.
        return VL_isNoSuchFileError(readError) ? LoadResult::Missing : LoadResult::Failed;
    }
    // Handed over before parsing, so the caller has the bytes even when they turn out not to be
    // well-formed.
    if (original)
        *original = *data;
    const pugi::xml_parse_result parsed
        = document.load_buffer(data->constData(), size_t(data->size()), kPreservingParse);
    if (parsed && document.document_element())
        return LoadResult::Loaded;
    if (error) {
        *error = PLError(PLError::CocoaDomain, 259, // the platform's "file is not in the right format"
                         {{PLError::LocalizedDescriptionKey,
                           QStringLiteral("“%1” is not well-formed XML (%2 at offset %3); it was left as it is.")
                               .arg(path, QString::fromUtf8(parsed.description()))
                               .arg(parsed.offset)}});
    }
    return LoadResult::Failed;
}

bool loadFragment(const QString &text, pugi::xml_document &document)
{
    const QByteArray data = text.toUtf8();
    // The document parses a copy of the buffer that it owns, so the UTF-8 bytes may go when the
    // function returns.
    return document.load_buffer(data.constData(), size_t(data.size()), kPreservingParse) && document.document_element();
}

QByteArray writtenForm(const pugi::xml_document &document)
{
    std::ostringstream stream;
    // The flag leaves out the declaration that would be added by default; one that is a node of
    // the document is still written.
    document.save(stream, "  ", pugi::format_indent | pugi::format_no_declaration, pugi::encoding_utf8);
    const std::string text = stream.str();
    return QByteArray(text.data(), qsizetype(text.size()));
}

// Puts the newly printed root element in place of the old one and copies the bytes before and
// after it from the original. Declaration, leading comments and a trailing line break therefore
// stay exactly as they were. When the bounds of the root are not found, the whole document is
// printed afresh instead.
QByteArray editedForm(const QByteArray &original, const pugi::xml_document &document)
{
    const pugi::xml_node root = document.document_element();
    // The root element starts at the first "<" that opens no declaration,
    // processing instruction, comment or document type.
    qsizetype start = 0;
    while ((start = original.indexOf('<', start)) >= 0) {
        const QByteArray rest = original.mid(start, 4);
        // In <?xml version="1.0"?> the end mark is at 19, so the search goes on from 21.
        qsizetype skipTo = -1;
        if (rest.startsWith("<?"))
            skipTo = original.indexOf("?>", start) + 2;
        else if (rest.startsWith("<!--"))
            skipTo = original.indexOf("-->", start) + 3;
        else if (rest.startsWith("<!"))
            skipTo = original.indexOf('>', start) + 1;
        // Still -1 when the "<" opens an element, which is the root.
        if (skipTo < 0)
            break;
        if (skipTo < 2)
            return writtenForm(document);
        start = skipTo;
    }
    // The last end tag of that name is looked for, since elements inside the root may share it.
    // Without an end tag behind start, the root is taken as an empty element that ends at the next
    // "/>".
    const qsizetype closing = original.lastIndexOf("</" + QByteArray(root.name()));
    const qsizetype end = closing >= start ? original.indexOf('>', closing) + 1 : original.indexOf("/>", start) + 2;
    // A search that failed leaves end at 0 or 1, that is -1 plus the length of the mark.
    if (start < 0 || end < 2)
        return writtenForm(document);
    // The IDEs end an empty element with " />"; a file written otherwise keeps its own way.
    std::string printed;
    diffXMLAppendNode(printed, root, original.contains(" />") || !original.contains("/>") ? " />" : "/>");
    return original.left(start) + QByteArray(printed.data(), qsizetype(printed.size())) + original.mid(end);
}

QString canonicalForm(pugi::xml_node node)
{
    const std::string printed = diffXMLPrinted(node);
    pugi::xml_document plain;
    // The default parse drops blank text between elements, comments and processing instructions,
    // so two nodes that differ just in these give the same string. The order of attributes and
    // other text still count.
    plain.load_buffer(printed.data(), printed.size(), pugi::parse_default);
    return QString::fromStdString(diffXMLPrinted(plain.document_element()));
}

pugi::xml_node component(const pugi::xml_document &document)
{
    // Found at any depth; a null node when there is none.
    return document.select_node("//component[@name=\"ExternalDiffSettings\"]").node();
}

pugi::xml_node option(pugi::xml_node component, const char *name)
{
    for (const pugi::xml_node child : component.children("option")) {
        if (std::strcmp(child.attribute("name").value(), name) == 0)
            return child;
    }
    return {};
}

pugi::xml_node insertOption(pugi::xml_node component, pugi::xml_node element, pugi::xml_node before)
{
    const char *name = element.attribute("name").value();
    // Without a given sibling, the option goes before the first one whose name sorts after its own
    // in byte order: DIFF_ENABLED lands between DIFF_DEFAULT and DIFF_EXE_PATH. If no name sorts
    // after it, before stays null and the option goes behind the last element.
    for (const pugi::xml_node child : component.children("option")) {
        if (before)
            break;
        if (std::strcmp(child.attribute("name").value(), name) > 0)
            before = child;
    }
    // An element that already begins with blank text brings its own layout and is not indented
    // again.
    return diffXMLInsert(component, element, before, !diffXMLIsBlank(element.first_child()));
}

pugi::xml_node replaceNode(pugi::xml_node node, pugi::xml_node replacement)
{
    pugi::xml_node parent = node.parent();
    // Inserted directly before the old node, the copy takes over the white space that led to it,
    // which is why the leading space can be read from the copy below. The handle to the old node
    // must not be used after the call.
    const pugi::xml_node copy = parent.insert_copy_before(replacement, node);
    if (diffXMLIsSpaced(parent) && !diffXMLIsBlank(replacement.first_child()))
        diffXMLIndentChildren(copy, diffXMLLeadingSpace(copy));
    parent.remove_child(node);
    return copy;
}

void removeNode(pugi::xml_node node)
{
    pugi::xml_node parent = node.parent();
    // The leading white space goes with the node, so no empty line is left; what follows the node
    // stays, and with it the indentation of the next element or end tag.
    if (const pugi::xml_node previous = node.previous_sibling(); diffXMLIsBlank(previous))
        parent.remove_child(previous);
    parent.remove_child(node);
}

pugi::xml_node appendElement(pugi::xml_node parent, pugi::xml_node element)
{
    return diffXMLInsert(parent, element, {}, true);
}

void removeExternalTools(pugi::xml_node node, const char *toolName)
{
    pugi::xpath_variable_set variables;
    // The name is passed as a variable, so quotes in it cannot break the query. It has to be set
    // before the query is compiled, and the set has to outlive the query.
    variables.set("name", toolName);
    const pugi::xpath_query named(".//ExternalTool[option[@name=\"name\"][@value=$name]]", &variables);
    // The matches are collected before the first removal, so changing the tree does not disturb
    // the search.
    for (const pugi::xpath_node &tool : node.select_nodes(named))
        removeNode(tool.node());
}

QList<std::pair<QString, QString>> olderFormatOptions(const QString &tsdiffPath)
{
    // The names are in the byte order that insertOption keeps. The markers %1 to %4 are not filled
    // in here but stay in the values as written.
    return {
        {QStringLiteral("DIFF_DEFAULT"), QStringLiteral("true")},
        {QStringLiteral("DIFF_ENABLED"), QStringLiteral("true")},
        {QStringLiteral("DIFF_EXE_PATH"), tsdiffPath},
        {QStringLiteral("DIFF_PARAMETERS"), QStringLiteral("--no-stdin %1 %2 %3")},
        {QStringLiteral("MERGE_ENABLED"), QStringLiteral("true")},
        {QStringLiteral("MERGE_EXE_PATH"), tsdiffPath},
        {QStringLiteral("MERGE_PARAMETERS"), QStringLiteral("--no-stdin --merge --output %4 --base %3 %1 %2")},
        {QStringLiteral("MERGE_TRUST_EXIT_CODE"), QStringLiteral("true")},
    };
}

QJsonObject keptRecord(const QString &diffXML)
{
    // An unknown path gives an empty object, the same as a record that was cleared.
    return diffXMLKeptRecords().value(TSIntegrationFileAccess::resolvedPath(diffXML)).toObject();
}

bool setKeptRecord(const QString &diffXML, const QJsonObject &record, PLError *error)
{
    QJsonObject records = diffXMLKeptRecords();
    const QString key = TSIntegrationFileAccess::resolvedPath(diffXML);
    // Nothing is written when the record is unchanged; clearing one that does not exist ends here
    // too.
    if (records.value(key).toObject() == record)
        return true;
    if (record.isEmpty())
        records.remove(key);
    else
        records.insert(key, record);
    const QString path = diffXMLKeptRecordPath();
    // With the last record gone the file goes as well, and a file that is already absent counts as
    // success.
    if (records.isEmpty())
        return !QFileInfo::exists(path) || QFile::remove(path);
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        if (error)
            *error = PLError(PLError::POSIXDomain, EACCES,
                             {{PLError::LocalizedDescriptionKey,
                               QStringLiteral("“%1” could not be made.").arg(QFileInfo(path).absolutePath())}});
        return false;
    }
    return TSIntegrationFileAccess::replaceFile(path, QJsonDocument(records).toJson(), error);
}

} // namespace TSIntegrationDiffXML
