#pragma once

#include "TSRegularExpression.h"

#include <QList>
#include <QString>

// What the parser made of a text: whether a pattern recognised a failed
// comparison in it and, when one did, the text for each side (a heading
// naming the failure, then that side's value).
struct TSLXCParserResult
{
    bool match = false;
    QString lhs;
    QString rhs;
};

// Recognises the failure message of a unit test that compared two values,
// so that a pasted failure becomes a comparison of the two values. The
// patterns are data: the "Patterns" list of the resource XCTestFormats.plist,
// in ICU's syntax, with the named groups "url", "name", "assert", "lhs" and
// "rhs". A pattern that does not compile is logged and skipped. Each search
// runs under the regular-expression wrapper's time limit, so a pathological
// paste costs a bounded moment instead of hanging the application; a text
// longer than MaximumParsedLength is no test's failure message and is not
// searched at all, since texts are staged on the main thread and the
// patterns cost time in proportion to the text (seconds per pattern on a
// page of several megabytes).
// sharedParser() is made once; its expressions never change, so it may be
// used from any thread.
class TSLXCTextParser
{
public:
    static inline const QString ResourcePath = QStringLiteral(":/XCTestFormats.plist");
    static inline const QString PatternsKey = QStringLiteral("Patterns");
    static inline const QString PatternErrorFormat
        = QStringLiteral("Error creating regular expression from pattern: %1");
    static inline const QString FailedSuffix = QStringLiteral(" failed");
    static constexpr qsizetype MaximumParsedLength = 64 * 1024;

    static TSLXCTextParser &sharedParser();

    // The patterns of the property list at the path (none when it cannot be read).
    explicit TSLXCTextParser(const QString &resourcePath = ResourcePath);
    // The patterns given, in order.
    explicit TSLXCTextParser(const QStringList &patterns);

    const QList<TSRegularExpression> &expressions() const { return m_expressions; }

    TSLXCParserResult parseString(const QString &string) const;

private:
    void compilePatterns(const QStringList &patterns);

    QList<TSRegularExpression> m_expressions;
};
