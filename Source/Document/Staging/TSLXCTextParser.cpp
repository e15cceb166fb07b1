/*
 * Compiles a list of patterns once and then tries them in order on a text, building both sides of
 * a comparison from the first one that yields all the required groups. Patterns come from a
 * resource or straight from the caller, and both constructors go through compilePatterns(). After
 * construction, parsing only reads the compiled list and keeps no state between calls.
 */
#include "TSLXCTextParser.h"

#include "TSLAnalytics.h"
#include "TSPropertyListReader.h"

#include <QFile>
#include <QVariantMap>

namespace {

const QString XCParserURLGroup = QStringLiteral("url");
const QString XCParserNameGroup = QStringLiteral("name");
const QString XCParserAssertGroup = QStringLiteral("assert");
const QString XCParserLHSGroup = QStringLiteral("lhs");
const QString XCParserRHSGroup = QStringLiteral("rhs");

// A file that cannot be opened, a list that does not parse and a missing key all end in an empty
// list, which leaves a parser that recognises nothing. Entries that are not strings are passed
// over.
QStringList patternsInResource(const QString &resourcePath)
{
    QFile file(resourcePath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    PLError error;
    const QVariant list = propertyListWithXMLData(file.readAll(), &error);
    QStringList patterns;
    for (const QVariant &pattern : list.toMap().value(TSLXCTextParser::PatternsKey).toList()) {
        if (pattern.typeId() == QMetaType::QString)
            patterns.append(pattern.toString());
    }
    return patterns;
}

// The url and the name each on a line of their own when present, then the assertion that failed.
QString headingForMatch(const QHash<QString, QString> &groups)
{
    // With the url "a.m:12", the name "testSum" and the assertion "XCTAssertEqual", the heading is
    // "a.m:12", "testSum" and "XCTAssertEqual failed" on three lines, then an empty line.
    QString heading;
    if (!groups.value(XCParserURLGroup).isNull())
        heading += groups.value(XCParserURLGroup) + u'\n';
    if (!groups.value(XCParserNameGroup).isNull())
        heading += groups.value(XCParserNameGroup) + u'\n';
    return heading + groups.value(XCParserAssertGroup) + TSLXCTextParser::FailedSuffix + QStringLiteral("\n\n");
}

} // namespace

TSLXCTextParser &TSLXCTextParser::sharedParser()
{
    // The language makes the first call construct this exactly once, even when several threads
    // arrive together.
    static TSLXCTextParser parser;
    return parser;
}

TSLXCTextParser::TSLXCTextParser(const QString &resourcePath)
{
    compilePatterns(patternsInResource(resourcePath));
}

TSLXCTextParser::TSLXCTextParser(const QStringList &patterns)
{
    compilePatterns(patterns);
}

void TSLXCTextParser::compilePatterns(const QStringList &patterns)
{
    for (const QString &pattern : patterns) {
        PLError error;
        std::optional<TSRegularExpression> expression = TSRegularExpression::make(pattern, {}, &error);
        if (!expression) {
            qCritical("%s (%s)", qUtf8Printable(PatternErrorFormat.arg(pattern)),
                      qUtf8Printable(error.localizedDescription()));
            TSLAnalytics::sharedAnalytics().captureError(error);
            continue;
        }
        // The order of the list is kept, since it decides which pattern wins in parseString().
        m_expressions.append(*expression);
    }
}

TSLXCParserResult TSLXCTextParser::parseString(const QString &string) const
{
    static const QStringList groupNames
        = {XCParserURLGroup, XCParserNameGroup, XCParserAssertGroup, XCParserLHSGroup, XCParserRHSGroup};
    TSLXCParserResult result;
    // The limit is in UTF-16 units, and a text of exactly 65536 is still searched.
    if (string.size() > MaximumParsedLength)
        return result;
    for (const TSRegularExpression &expression : m_expressions) {
        // An expression that runs out of time recognises nothing; the next one still gets its turn.
        const std::optional<TSRegularExpression::NamedGroupsMatch> match
            = expression.firstMatch(string, groupNames, nullptr);
        // No value means the search itself failed; a value with matched false means it ran and
        // found nothing.
        if (!match || !match->matched)
            continue;
        const QHash<QString, QString> &groups = match->groups;
        // Without the assertion or one of the values a side would be incomplete, so a later
        // pattern gets its chance.
        if (groups.value(XCParserAssertGroup).isNull() || groups.value(XCParserLHSGroup).isNull()
            || groups.value(XCParserRHSGroup).isNull())
            continue;
        // Both sides start with the same heading, so the comparison points at the values alone.
        const QString heading = headingForMatch(groups);
        result.lhs = heading + groups.value(XCParserLHSGroup) + u'\n';
        result.rhs = heading + groups.value(XCParserRHSGroup) + u'\n';
        result.match = true;
        break;
    }
    return result;
}
