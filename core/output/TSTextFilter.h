#pragma once

#include "PLError.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>
#include <optional>

class TSTextFilter;
using TSTextFilterPtr = std::shared_ptr<TSTextFilter>;

// Keys of a filter's dictionary form (plistRepresentation), shared by the
// preset lists and the stored custom filters.
inline const QString TSTextFilterPlistUUIDKey = QStringLiteral("uuid");
inline const QString TSTextFilterPlistNameKey = QStringLiteral("name");
inline const QString TSTextFilterPlistNotesKey = QStringLiteral("notes");
inline const QString TSTextFilterPlistRegexKey = QStringLiteral("regex");
inline const QString TSTextFilterPlistReplaceKey = QStringLiteral("replace");
inline const QString TSTextFilterPlistFiltersKey = QStringLiteral("filters");

// A named, identified rewrite of a text before it is compared. This base
// leaves the text as it is; TSRegularExpressionTextFilter finds and replaces,
// TSTextFilterGroup applies several filters in turn. A filter is identified
// by its UUID string alone: equality and hash ignore name, notes, class and
// content.
//
// Filters are always owned by a TSTextFilterPtr (make them with
// std::make_shared): the operations that return a filter may return the
// receiver itself. The combining operations never change the receiver; only
// the setters do. Not thread-safe, except that filter() may run on any thread
// while nobody changes the filter.
class TSTextFilter : public std::enable_shared_from_this<TSTextFilter>
{
public:
    // A null name takes the next default name, "Filter " and a per-process count from 1.
    explicit TSTextFilter(const QString &name = QString());
    virtual ~TSTextFilter() = default;

    bool isPreset() const { return m_isPreset; }
    void setIsPreset(bool isPreset) { m_isPreset = isPreset; }

    const QString &name() const { return m_name; }
    // A null name takes the next default name.
    void setName(const QString &name);

    const QString &notes() const { return m_notes; }
    void setNotes(const QString &notes) { m_notes = notes; }

    // Upper-case hyphenated, without braces.
    const QString &uuidString() const { return m_uuidString; }
    void setUuidString(const QString &uuidString) { m_uuidString = uuidString; }
    void setUUID(const QString &uuidString) { setUuidString(uuidString); }

    // A filter of the same class, name, UUID, notes and preset flag: equal to the receiver.
    virtual TSTextFilterPtr copy() const;
    // A copy that is no preset and has a fresh UUID, for a user who duplicates a filter.
    TSTextFilterPtr customCopy() const;

    // The filtered text, or nothing when the filter could not be applied to
    // this text (a runaway regular expression); error then says why.
    virtual std::optional<QString> filter(const QString &text, PLError *error) const;

    virtual bool containsFilter(const TSTextFilter &filter) const;
    // True when the other filter would filter differently: of another class
    // here, or with another expression or template.
    virtual bool hasSignificantChangesComparedTo(const TSTextFilter &other) const;

    // What is stored for the filter: its UUID; a group's are its members'.
    virtual QStringList filterUUIDs() const;
    virtual QVariantMap plistRepresentation() const;

    // Nothing when the receiver contains the filter, else the receiver.
    virtual TSTextFilterPtr textFilterByRemovingFilter(const TSTextFilterPtr &filter);
    // A new group of the receiver followed by the filter.
    virtual TSTextFilterPtr textFilterByAppendingFilter(const TSTextFilterPtr &filter);
    // The given filter.
    virtual TSTextFilterPtr textFilterByUpdatingFilter(const TSTextFilterPtr &filter);

    // "<class address {key: value, ...}>" for logs.
    QString description() const;

    // Same object, or same UUID.
    bool isEqual(const TSTextFilter &other) const;
    size_t hash() const;

protected:
    // Name, UUID, notes and preset flag of the receiver given to a copy.
    void copyIdentityTo(TSTextFilter &copy) const;
    virtual QString className() const;

private:
    bool m_isPreset = false;
    QString m_name;
    QString m_notes;
    QString m_uuidString;
};
