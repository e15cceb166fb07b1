#pragma once

#include "VLOperation.h"
#include "VLRange.h"
#include "VLSearchOptions.h"

#include <QString>
#include <QVariant>

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

// Finds every occurrence of a search argument within a range of a text, as
// an operation that a queue runs in the background and that can be
// cancelled. make() picks the kind of search from the argument: a textual
// search for a string, a regular-expression search otherwise (which finds
// nothing in the kit; the application supplies its own). The results are
// the found ranges, either as a std::vector<VLRange> or, with
// returnsRangesAsValues, as a QVariantList of VLRange values; they stay
// absent (an invalid QVariant) until a search completes and after a cancel.
// The operation keeps its own copies of text and argument; every member may
// be called from any thread.
class VLSearchOperation : public VLOperation
{
    Q_OBJECT

public:
    static std::shared_ptr<VLSearchOperation> make(const QString &sourceString, VLRange searchRange,
                                                   const QVariant &searchArgument,
                                                   std::optional<VLSearchOptions> options = std::nullopt);
    ~VLSearchOperation() override;

    bool returnsRangesAsValues() const;
    void setReturnsRangesAsValues(bool values);
    QString sourceString() const;
    QVariant searchArgument() const;
    std::optional<VLSearchOptions> searchOptions() const;
    VLRange searchRange() const;
    QVariant searchResults() const;
    void setSearchResults(const QVariant &results);
    // Never set by the kit's searches.
    QVariant error() const;
    void setError(const QVariant &error);

protected:
    VLSearchOperation(const QString &sourceString, VLRange searchRange, const QVariant &searchArgument,
                      std::optional<VLSearchOptions> options);

private:
    mutable std::mutex m_mutex;
    bool m_returnsRangesAsValues = false;
    QString m_sourceString;
    QVariant m_searchArgument;
    std::optional<VLSearchOptions> m_searchOptions;
    QVariant m_searchResults;
    QVariant m_error;
    VLRange m_searchRange;
};
