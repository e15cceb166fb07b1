/*
 * Holds what a search is given and what it yields, while the subclasses picked by make() do the
 * searching. One mutex guards these fields, and the getters return copies made under it, so a
 * caller's copy stays as it was when another thread stores something new.
 */
#include "VLSearchOperation.h"

#include "VLRegExSearchOperation.h"
#include "VLTextualSearchOperation.h"

std::shared_ptr<VLSearchOperation> VLSearchOperation::make(const QString &sourceString, VLRange searchRange,
                                                           const QVariant &searchArgument,
                                                           std::optional<VLSearchOptions> options)
{
    // The test is on the exact type held: an empty QString still gets the textual search, while an
    // invalid QVariant goes to the regular-expression one.
    if (searchArgument.typeId() == QMetaType::QString)
        return std::make_shared<VLTextualSearchOperation>(sourceString, searchRange, searchArgument.toString(),
                                                          options);
    return std::make_shared<VLRegExSearchOperation>(sourceString, searchRange, searchArgument, options);
}

// No lock is needed here, as no other thread can know the object before it is constructed.
VLSearchOperation::VLSearchOperation(const QString &sourceString, VLRange searchRange, const QVariant &searchArgument,
                                     std::optional<VLSearchOptions> options)
    : m_sourceString(sourceString)
    , m_searchArgument(searchArgument)
    , m_searchOptions(options)
    , m_searchRange(searchRange)
{
}

VLSearchOperation::~VLSearchOperation() = default;

bool VLSearchOperation::returnsRangesAsValues() const
{
    std::lock_guard lock(m_mutex);
    return m_returnsRangesAsValues;
}

void VLSearchOperation::setReturnsRangesAsValues(bool values)
{
    std::lock_guard lock(m_mutex);
    m_returnsRangesAsValues = values;
}

QString VLSearchOperation::sourceString() const
{
    std::lock_guard lock(m_mutex);
    return m_sourceString;
}

QVariant VLSearchOperation::searchArgument() const
{
    std::lock_guard lock(m_mutex);
    return m_searchArgument;
}

// An empty optional means that the creator passed no options, which differs from a VLSearchOptions
// with everything off.
std::optional<VLSearchOptions> VLSearchOperation::searchOptions() const
{
    std::lock_guard lock(m_mutex);
    return m_searchOptions;
}

VLRange VLSearchOperation::searchRange() const
{
    std::lock_guard lock(m_mutex);
    return m_searchRange;
}

QVariant VLSearchOperation::searchResults() const
{
    std::lock_guard lock(m_mutex);
    return m_searchResults;
}

// Results and error are stored under separate locks, so a reader that fetches both may see one
// from before an update and the other from after it.
void VLSearchOperation::setSearchResults(const QVariant &results)
{
    std::lock_guard lock(m_mutex);
    m_searchResults = results;
}

QVariant VLSearchOperation::error() const
{
    std::lock_guard lock(m_mutex);
    return m_error;
}

void VLSearchOperation::setError(const QVariant &error)
{
    std::lock_guard lock(m_mutex);
    m_error = error;
}
