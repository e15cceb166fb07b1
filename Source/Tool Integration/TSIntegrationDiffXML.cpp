#include "TSIntegrationDiffXML.h"

#include "TSIntegrationFileAccess.h"
#include "VLErrorAdditions.h"

#include <algorithm>
#include <cstring>
#include <sstream>
#include <vector>

namespace TSIntegrationDiffXML {

LoadResult load(const QString &path, pugi::xml_document &document, PLError *error)
{
    PLError readError;
    const std::optional<QByteArray> data = TSIntegrationFileAccess::readFile(path, &readError);
    if (!data) {
        if (error)
            *error = readError;
        return VL_isNoSuchFileError(readError) ? LoadResult::Missing : LoadResult::Failed;
    }
    const pugi::xml_parse_result parsed = document.load_buffer(
        data->constData(), size_t(data->size()), pugi::parse_default | pugi::parse_comments | pugi::parse_declaration);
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

QByteArray writtenForm(const pugi::xml_document &document)
{
    std::ostringstream stream;
    document.save(stream, "  ", pugi::format_indent | pugi::format_no_declaration, pugi::encoding_utf8);
    const std::string text = stream.str();
    return QByteArray(text.data(), qsizetype(text.size()));
}

pugi::xml_node component(const pugi::xml_document &document)
{
    return document.select_node("//component[@name=\"ExternalDiffSettings\"]").node();
}

void sortChildrenByName(pugi::xml_node parent)
{
    std::vector<pugi::xml_node> children(parent.begin(), parent.end());
    std::stable_sort(children.begin(), children.end(), [](const pugi::xml_node &left, const pugi::xml_node &right) {
        return std::strcmp(left.attribute("name").value(), right.attribute("name").value()) < 0;
    });
    for (const pugi::xml_node &child : children)
        parent.append_move(child);
}

QList<std::pair<QString, QString>> olderFormatOptions(const QString &tsdiffPath)
{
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

} // namespace TSIntegrationDiffXML
