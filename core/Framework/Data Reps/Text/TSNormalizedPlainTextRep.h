#pragma once

#include "TSPlainTextRep.h"

// The text of a file that the importer normalised (pretty-printed JSON)
// before comparing it; otherwise a plain text rep. Same ownership and
// threads as TSPlainTextRep.
class TSNormalizedPlainTextRep : public TSPlainTextRep
{
public:
    TSNormalizedPlainTextRep(const QString &string, const TSStringEncoding &encoding);

    // As TSPlainTextRep::plainTextRepWithString(), making a normalized rep.
    static std::shared_ptr<TSNormalizedPlainTextRep> plainTextRepWithString(const QString &string,
                                                                            const TSTextFilterPtr &filter,
                                                                            const TSStringEncoding &encoding,
                                                                            PLError *error = nullptr);

    // As TSPlainTextRep::plainTextRepWithMutatedString(), making a normalized rep.
    static std::shared_ptr<TSNormalizedPlainTextRep> plainTextRepWithMutatedString(const QString &mutated,
                                                                                   const TSStringEncoding &encoding);

    QString representedDataType() const override;

protected:
    TSNormalizedPlainTextRep(const QString &text, const TSStringEncoding &encoding, bool isFiltered);

    std::shared_ptr<TSTextRep> makeEmptyCopy() const override;
};
