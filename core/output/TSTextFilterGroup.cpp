/*
 * Runs a list of filters as one filter and answers questions about it by asking the members. The
 * combining operations leave the group's own list alone: they return the receiver when nothing
 * changes, or build a new group that shares the remaining members. Such a new group gets its own
 * UUID and a name joined afresh from its members.
 */
#include "TSTextFilterGroup.h"

#include <algorithm>
#include <utility>

namespace {

const QString kNameSeparator = QStringLiteral(", ");

QStringList namesOfFilters(const QList<TSTextFilterPtr> &filters)
{
    QStringList names;
    names.reserve(filters.size());
    for (const TSTextFilterPtr &filter : filters)
        names.append(filter->name());
    return names;
}

// Compares by UUID through isEqual(), since QList::indexOf() would compare the pointers and miss a
// copy of a member. Returns -1 when there is none.
qsizetype indexOfMemberEqualTo(const QList<TSTextFilterPtr> &members, const TSTextFilter &filter)
{
    const auto found
        = std::ranges::find_if(members, [&](const TSTextFilterPtr &member) { return member->isEqual(filter); });
    return found == members.cend() ? -1 : found - members.cbegin();
}

} // namespace

// The base class is initialised before m_textFilters, so the names are read before the list is
// moved away.
TSTextFilterGroup::TSTextFilterGroup(QList<TSTextFilterPtr> textFilters)
    : TSTextFilter(namesOfFilters(textFilters).join(kNameSeparator))
    , m_textFilters(std::move(textFilters))
{
}

QStringList TSTextFilterGroup::filterNames() const
{
    return namesOfFilters(m_textFilters);
}

TSTextFilterPtr TSTextFilterGroup::copy() const
{
    auto group = std::make_shared<TSTextFilterGroup>(m_textFilters);
    // Replaces the joined name and fresh UUID from the constructor, so that the copy equals the
    // receiver and keeps a name given by setName().
    copyIdentityTo(*group);
    return group;
}

std::optional<QString> TSTextFilterGroup::filter(const QString &text, PLError *error) const
{
    QString filtered = text;
    for (const TSTextFilterPtr &member : m_textFilters) {
        // Order matters: on the text "a", a member turning a into b followed by one turning b into
        // c gives "c", while the reverse order gives "b". With no members the text comes back
        // unchanged.
        std::optional<QString> next = member->filter(filtered, error);
        if (!next)
            return std::nullopt;
        filtered = std::move(*next);
    }
    return filtered;
}

bool TSTextFilterGroup::containsFilter(const TSTextFilter &filter) const
{
    // The group's own UUID is not tested; a nested group passes the question on to its members.
    return std::ranges::any_of(m_textFilters,
                               [&](const TSTextFilterPtr &member) { return member->containsFilter(filter); });
}

QStringList TSTextFilterGroup::filterUUIDs() const
{
    QStringList uuids;
    uuids.reserve(m_textFilters.size());
    for (const TSTextFilterPtr &member : m_textFilters)
        uuids.append(member->uuidString());
    return uuids;
}

QVariantMap TSTextFilterGroup::plistRepresentation() const
{
    QVariantMap dictionary = TSTextFilter::plistRepresentation();
    dictionary.insert(TSTextFilterPlistFiltersKey, filterNames());
    return dictionary;
}

TSTextFilterPtr TSTextFilterGroup::textFilterByRemovingFilter(const TSTextFilterPtr &filter)
{
    if (!filter || !containsFilter(*filter))
        return shared_from_this();
    // The filter was found, so a size below two means exactly one member, and removing it would
    // leave none. Removing B from A and B gives a group of A alone, not A itself.
    if (m_textFilters.size() < 2)
        return nullptr;
    QList<TSTextFilterPtr> remaining;
    for (const TSTextFilterPtr &member : std::as_const(m_textFilters)) {
        if (!member->containsFilter(*filter))
            remaining.append(member);
    }
    return std::make_shared<TSTextFilterGroup>(std::move(remaining));
}

TSTextFilterPtr TSTextFilterGroup::textFilterByAppendingFilter(const TSTextFilterPtr &filter)
{
    Q_ASSERT(filter);
    if (containsFilter(*filter))
        return shared_from_this();
    QList<TSTextFilterPtr> members = m_textFilters;
    members.append(filter);
    return std::make_shared<TSTextFilterGroup>(std::move(members));
}

TSTextFilterPtr TSTextFilterGroup::textFilterByUpdatingFilter(const TSTextFilterPtr &filter)
{
    Q_ASSERT(filter);
    const qsizetype index = indexOfMemberEqualTo(m_textFilters, *filter);
    if (index < 0)
        return shared_from_this();
    QList<TSTextFilterPtr> members = m_textFilters;
    // The new filter takes the old one's position, because filter() depends on the order.
    members.replace(index, filter);
    return std::make_shared<TSTextFilterGroup>(std::move(members));
}

QString TSTextFilterGroup::className() const
{
    return QStringLiteral("TSTextFilterGroup");
}
