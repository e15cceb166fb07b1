/*
 * Turns the model's JSON replies into typed values, turns those values back into JSON, and writes
 * the schemas that tell the model which JSON to produce. Each value type spells its property names
 * in its schema, its reader and its writer, and the three must stay the same or valid replies are
 * rejected. Readers are strict: the first property that is absent or of another type ends the
 * conversion with no value, and a bad element in a nested list does the same to the whole reply.
 * Schemas are built once and point to one another, so a nested type's schema is written out inside
 * its owner's.
 */
#include "CommitSummaryGenerationSchemas.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

namespace {

using SchemaType = GenerationSchema::Property::Type;

// Declared ahead because this function and propertyJsonText call each other when an object list is
// nested.
QByteArray schemaJsonText(const GenerationSchema &schema);

QByteArray quotedJsonString(const QString &text)
{
    // A one-element array is the simplest way to have Qt escape a string.
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    // Cuts off the array's brackets and keeps the quotes: for the text a"b the array is ["a\"b"],
    // and what remains is "a\"b".
    return array.mid(1, array.size() - 2);
}

QByteArray propertyJsonText(const GenerationSchema::Property &property)
{
    // The object is left open after the description; the case for the type adds the rest and
    // closes it.
    QByteArray text = "{\"description\":" + quotedJsonString(property.description) + ",";
    switch (property.type) {
    case SchemaType::string:
        return text + "\"type\":\"string\"}";
    case SchemaType::stringList:
        return text + "\"type\":\"array\",\"items\":{\"type\":\"string\"}}";
    // An objectList property must have its elementSchema set, as it is dereferenced here. The
    // recursion ends because the element schemas used here hold only strings and string lists; a
    // schema that reached itself would never end.
    case SchemaType::objectList:
        return text + "\"type\":\"array\",\"items\":" + schemaJsonText(*property.elementSchema) + "}";
    }
    return text + "}";
}

QByteArray schemaJsonText(const GenerationSchema &schema)
{
    QByteArray properties;
    QByteArray required;
    for (const GenerationSchema::Property &property : schema.properties) {
        // Both texts grow by one entry per turn, so testing one decides the comma for both, and no
        // comma leads or trails.
        if (!properties.isEmpty()) {
            properties += ",";
            required += ",";
        }
        properties += quotedJsonString(property.name) + ":" + propertyJsonText(property);
        required += quotedJsonString(property.name);
    }
    // Put together by hand to keep the declaration order. For RelevantCommit the required part
    // reads ["shortHash","explanation"].
    return "{\"title\":" + quotedJsonString(schema.typeName) + ",\"type\":\"object\",\"properties\":{" + properties
        + "},\"required\":[" + required + "],\"additionalProperties\":false}";
}

// An absent name yields an undefined value, which is no string, so it fails like a wrong type. An
// empty string is a string and passes.
std::optional<QString> generatedString(const QJsonObject &content, const QString &name)
{
    const QJsonValue value = content.value(name);
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

// An empty array gives an empty list, which is a valid result and differs from no value. One
// element that is not a string rejects the whole list, so nothing is dropped silently.
std::optional<QStringList> generatedStringList(const QJsonObject &content, const QString &name)
{
    const QJsonValue value = content.value(name);
    if (!value.isArray())
        return std::nullopt;
    QStringList strings;
    for (const QJsonValue &element : value.toArray()) {
        if (!element.isString())
            return std::nullopt;
        strings.append(element.toString());
    }
    return strings;
}

// Element needs a static fromGeneratedContent that returns an optional Element. The elements keep
// the array's order, and one that fails to convert fails the list.
template <typename Element>
std::optional<QList<Element>> generatedObjectList(const QJsonObject &content, const QString &name)
{
    const QJsonValue value = content.value(name);
    if (!value.isArray())
        return std::nullopt;
    QList<Element> elements;
    for (const QJsonValue &element : value.toArray()) {
        if (!element.isObject())
            return std::nullopt;
        std::optional<Element> converted = Element::fromGeneratedContent(element.toObject());
        if (!converted)
            return std::nullopt;
        elements.append(*converted);
    }
    return elements;
}

template <typename Element> QJsonArray generatedContentArray(const QList<Element> &elements)
{
    QJsonArray array;
    for (const Element &element : elements)
        array.append(element.generatedContent());
    return array;
}

} // namespace

QByteArray GenerationSchema::toJson() const
{
    return schemaJsonText(*this);
}

const GenerationSchema &SummaryBulletPoint::generationSchema()
{
    // A function-local static is built on the first call and keeps its address to the end of the
    // run, which is what lets another schema hold a pointer to it.
    static const GenerationSchema schema{
        QStringLiteral("SummaryBulletPoint"),
        {{QStringLiteral("text"),
          QString::fromUtf8("The key change or theme, in plain prose, no leading bullet symbols or dashes. Do not "
                            "mention commit hashes here \u2014 cite them in commitHashes instead."),
          SchemaType::string},
         {QStringLiteral("commitHashes"),
          QStringLiteral("Short hashes of commits that support this bullet point, copied verbatim from the provided "
                         "commit list. Empty if none apply."),
          SchemaType::stringList}}};
    return schema;
}

// Properties beyond the two read here are ignored, even though the schema forbids them.
std::optional<SummaryBulletPoint> SummaryBulletPoint::fromGeneratedContent(const QJsonObject &content)
{
    std::optional<QString> text = generatedString(content, QStringLiteral("text"));
    if (!text)
        return std::nullopt;
    std::optional<QStringList> commitHashes = generatedStringList(content, QStringLiteral("commitHashes"));
    if (!commitHashes)
        return std::nullopt;
    return SummaryBulletPoint{*text, *commitHashes};
}

QJsonObject SummaryBulletPoint::generatedContent() const
{
    return {{QStringLiteral("text"), text}, {QStringLiteral("commitHashes"), QJsonArray::fromStringList(commitHashes)}};
}

const GenerationSchema &CommitHistorySummary::generationSchema()
{
    // Calling SummaryBulletPoint::generationSchema() inside the initializer builds that schema
    // first, so the pointer stored for bulletPoints refers to a finished object.
    static const GenerationSchema schema{
        QStringLiteral("CommitHistorySummary"),
        {{QStringLiteral("headline"), QStringLiteral("One concise sentence summarizing the changes."),
          SchemaType::string},
         {QStringLiteral("bulletPoints"),
          QStringLiteral("Key specific changes or themes; the prompt says how many at most. Keep really short. "
                         "Don't guess key changes unless they are real."),
          SchemaType::objectList, &SummaryBulletPoint::generationSchema()},
         {QStringLiteral("tickets"),
          QStringLiteral("List of tickets involved. Tickets are identified by a leading # character, e.g. #123."),
          SchemaType::stringList}}};
    return schema;
}

std::optional<CommitHistorySummary> CommitHistorySummary::fromGeneratedContent(const QJsonObject &content)
{
    std::optional<QString> headline = generatedString(content, QStringLiteral("headline"));
    if (!headline)
        return std::nullopt;
    std::optional<QList<SummaryBulletPoint>> bulletPoints
        = generatedObjectList<SummaryBulletPoint>(content, QStringLiteral("bulletPoints"));
    if (!bulletPoints)
        return std::nullopt;
    std::optional<QStringList> tickets = generatedStringList(content, QStringLiteral("tickets"));
    if (!tickets)
        return std::nullopt;
    return CommitHistorySummary{*headline, *bulletPoints, *tickets};
}

// QJsonObject sorts its keys, so bulletPoints comes before headline here. That does no harm, since
// fromGeneratedContent looks properties up by name.
QJsonObject CommitHistorySummary::generatedContent() const
{
    return {{QStringLiteral("headline"), headline},
            {QStringLiteral("bulletPoints"), generatedContentArray(bulletPoints)},
            {QStringLiteral("tickets"), QJsonArray::fromStringList(tickets)}};
}

const GenerationSchema &RelevantCommit::generationSchema()
{
    static const GenerationSchema schema{
        QStringLiteral("RelevantCommit"),
        {{QStringLiteral("shortHash"),
          QStringLiteral("The commit's exact short hash, copied verbatim from the provided commit list."),
          SchemaType::string},
         {QStringLiteral("explanation"),
          QStringLiteral("One short sentence explaining why this commit is relevant to the question."),
          SchemaType::string}}};
    return schema;
}

// The hash is taken as the model wrote it. Whether it names a listed commit is decided at display,
// where an unknown one is shown as text.
std::optional<RelevantCommit> RelevantCommit::fromGeneratedContent(const QJsonObject &content)
{
    std::optional<QString> shortHash = generatedString(content, QStringLiteral("shortHash"));
    if (!shortHash)
        return std::nullopt;
    std::optional<QString> explanation = generatedString(content, QStringLiteral("explanation"));
    if (!explanation)
        return std::nullopt;
    return RelevantCommit{*shortHash, *explanation};
}

QJsonObject RelevantCommit::generatedContent() const
{
    return {{QStringLiteral("shortHash"), shortHash}, {QStringLiteral("explanation"), explanation}};
}

const GenerationSchema &CommitQuestionAnswer::generationSchema()
{
    static const GenerationSchema schema{
        QStringLiteral("CommitQuestionAnswer"),
        {{QStringLiteral("overview"),
          QString::fromUtf8("Direct answer to the question, in 1-3 sentences. Don't list individual commits here "
                            "\u2014 those go in relevantCommits."),
          SchemaType::string},
         {QStringLiteral("relevantCommits"),
          QStringLiteral("Commits specifically relevant to the question, if any. Empty if the answer doesn't hinge "
                         "on particular commits."),
          SchemaType::objectList, &RelevantCommit::generationSchema()}}};
    return schema;
}

// An answer that cites no commits must still carry an empty relevantCommits array; leaving the
// property out makes the whole answer unreadable.
std::optional<CommitQuestionAnswer> CommitQuestionAnswer::fromGeneratedContent(const QJsonObject &content)
{
    std::optional<QString> overview = generatedString(content, QStringLiteral("overview"));
    if (!overview)
        return std::nullopt;
    std::optional<QList<RelevantCommit>> relevantCommits
        = generatedObjectList<RelevantCommit>(content, QStringLiteral("relevantCommits"));
    if (!relevantCommits)
        return std::nullopt;
    return CommitQuestionAnswer{*overview, *relevantCommits};
}

QJsonObject CommitQuestionAnswer::generatedContent() const
{
    return {{QStringLiteral("overview"), overview},
            {QStringLiteral("relevantCommits"), generatedContentArray(relevantCommits)}};
}
