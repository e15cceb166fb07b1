#pragma once

#include "TSTextFilter.h"

// An ordered list of filters applied one after the other. Its name is the
// members' names joined with ", "; its own UUID is fresh for every group and
// means nothing beyond the object, so what is stored for a group is the list
// of its members' UUIDs (filterUUIDs). Members may themselves be groups.
class TSTextFilterGroup : public TSTextFilter
{
public:
    explicit TSTextFilterGroup(QList<TSTextFilterPtr> textFilters);

    const QList<TSTextFilterPtr> &textFilters() const { return m_textFilters; }
    QStringList filterNames() const;

    // The copy shares the member filters.
    TSTextFilterPtr copy() const override;
    // The members in order, each on the result of the one before; the first
    // member that fails stops the group with its error.
    std::optional<QString> filter(const QString &text, PLError *error) const override;
    // True when any member contains the filter.
    bool containsFilter(const TSTextFilter &filter) const override;
    // The members' UUIDs in order.
    QStringList filterUUIDs() const override;
    // The base entries plus the members' names.
    QVariantMap plistRepresentation() const override;

    // The receiver when it does not contain the filter; nothing when it does
    // and has fewer than two members; else a group of the members that do
    // not contain it.
    TSTextFilterPtr textFilterByRemovingFilter(const TSTextFilterPtr &filter) override;
    // The receiver when it already contains the filter, else a group of the
    // members followed by it.
    TSTextFilterPtr textFilterByAppendingFilter(const TSTextFilterPtr &filter) override;
    // A group with the member of the filter's UUID replaced by the filter;
    // the receiver when no member (at this level) has that UUID.
    TSTextFilterPtr textFilterByUpdatingFilter(const TSTextFilterPtr &filter) override;

protected:
    QString className() const override;

private:
    QList<TSTextFilterPtr> m_textFilters;
};
