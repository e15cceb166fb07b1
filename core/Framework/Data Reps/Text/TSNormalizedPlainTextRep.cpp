/*
 * Repeats the plain text rep's factories and copy hook for a class that answers another data type,
 * so that results and copies keep that class.
 */
#include "TSNormalizedPlainTextRep.h"

#include "TSDataType.h"

TSNormalizedPlainTextRep::TSNormalizedPlainTextRep(const QString &string, const TSStringEncoding &encoding)
    : TSPlainTextRep(string, encoding)
{
}

TSNormalizedPlainTextRep::TSNormalizedPlainTextRep(const QString &text, const TSStringEncoding &encoding,
                                                   bool isFiltered)
    : TSPlainTextRep(text, encoding, isFiltered)
{
}

std::shared_ptr<TSNormalizedPlainTextRep>
TSNormalizedPlainTextRep::plainTextRepWithString(const QString &string, const TSTextFilterPtr &filter,
                                                 const TSStringEncoding &encoding, PLError *error)
{
    const std::optional<QString> text = filteredString(string, filter, error);
    if (!text)
        return nullptr;
    // The constructor is protected, so make_shared cannot reach it. A rep counts as filtered when
    // a filter was given, even if the filter left the text unchanged.
    return std::shared_ptr<TSNormalizedPlainTextRep>(new TSNormalizedPlainTextRep(*text, encoding, filter != nullptr));
}

std::shared_ptr<TSNormalizedPlainTextRep>
TSNormalizedPlainTextRep::plainTextRepWithMutatedString(const QString &mutated, const TSStringEncoding &encoding)
{
    // Starts empty and then takes the mutated string through the base's adoption step, not through
    // the constructor.
    std::shared_ptr<TSNormalizedPlainTextRep> rep(new TSNormalizedPlainTextRep(QString(), encoding, false));
    rep->adoptMutatedString(mutated);
    return rep;
}

QString TSNormalizedPlainTextRep::representedDataType() const
{
    // This answer is what makes the inherited isNormalized() true.
    return TSDataTypeTextNormalized;
}

// The base version would make a plain rep, and the copy would lose its data type.
std::shared_ptr<TSTextRep> TSNormalizedPlainTextRep::makeEmptyCopy() const
{
    return std::make_shared<TSNormalizedPlainTextRep>(QString(), TSStringEncoding());
}
