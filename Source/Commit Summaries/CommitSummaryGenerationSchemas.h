#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// What a structured request asks the model to fill: the properties in their
// order, each with its name, its description for the model and its type.
struct GenerationSchema
{
    struct Property
    {
        QString name;
        QString description;
        // "string", "array of string", or an array of the nested schema.
        enum class Type { string, stringList, objectList } type = Type::string;
        const GenerationSchema *elementSchema = nullptr;
    };
    QString typeName;
    QList<Property> properties;

    // A JSON schema with the properties in declaration order (QJsonObject
    // would sort them), every one of them required.
    QByteArray toJson() const;
};

struct SummaryBulletPoint
{
    QString text;
    QStringList commitHashes;

    static const GenerationSchema &generationSchema();
    static std::optional<SummaryBulletPoint> fromGeneratedContent(const QJsonObject &content);
    QJsonObject generatedContent() const;
};

struct CommitHistorySummary
{
    QString headline;
    QList<SummaryBulletPoint> bulletPoints;
    QStringList tickets;

    static const GenerationSchema &generationSchema();
    // Nothing when a property is absent or of another type: no partial value.
    static std::optional<CommitHistorySummary> fromGeneratedContent(const QJsonObject &content);
    QJsonObject generatedContent() const;
};

struct RelevantCommit
{
    QString shortHash;
    QString explanation;

    static const GenerationSchema &generationSchema();
    static std::optional<RelevantCommit> fromGeneratedContent(const QJsonObject &content);
    QJsonObject generatedContent() const;
};

struct CommitQuestionAnswer
{
    QString overview;
    QList<RelevantCommit> relevantCommits;

    static const GenerationSchema &generationSchema();
    static std::optional<CommitQuestionAnswer> fromGeneratedContent(const QJsonObject &content);
    QJsonObject generatedContent() const;
};
