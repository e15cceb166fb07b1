/*
 * Gives a filter its identity and the pass-through behaviour that subclasses override.
 * Construction settles the name, empty notes and a fresh UUID; copying makes a new object first
 * and then overwrites that identity through copyIdentityTo(). Equality, hashing and the base
 * containsFilter() rest on the UUID string alone, and removal in turn rests on containsFilter().
 */
#include "TSTextFilter.h"

#include "TSTextFilterGroup.h"

#include <QHashFunctions>
#include <QUuid>

#include <atomic>
#include <typeinfo>

namespace {

const QString kDefaultNamePrefix = QStringLiteral("Filter ");

// Guarded so that filters made on background threads never share a number.
std::atomic<int> defaultNameCounter{1};

QString nextDefaultName()
{
    // fetch_add() returns the count before the increment, so the first default name is "Filter 1"
    // and the next "Filter 2".
    return kDefaultNamePrefix + QString::number(defaultNameCounter.fetch_add(1));
}

QString freshUUIDString()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

QString compactValueDescription(const QVariant &value)
{
    if (value.typeId() == QMetaType::QStringList || value.typeId() == QMetaType::QVariantList)
        return QLatin1Char('(') + value.toStringList().join(QStringLiteral(", ")) + QLatin1Char(')');
    return value.toString();
}

// One line: "{key: value, ...}" in key order.
QString compactDescription(const QVariantMap &dictionary)
{
    QStringList entries;
    for (auto it = dictionary.cbegin(); it != dictionary.cend(); ++it)
        entries.append(it.key() + QStringLiteral(": ") + compactValueDescription(it.value()));
    return QLatin1Char('{') + entries.join(QStringLiteral(", ")) + QLatin1Char('}');
}

} // namespace

// Only a null name asks for a default; an empty but non-null one is kept.
TSTextFilter::TSTextFilter(const QString &name)
    : m_name(name.isNull() ? nextDefaultName() : name)
    , m_notes(QLatin1String(""))
    , m_uuidString(freshUUIDString())
{
}

void TSTextFilter::setName(const QString &name)
{
    m_name = name.isNull() ? nextDefaultName() : name;
}

TSTextFilterPtr TSTextFilter::copy() const
{
    auto filter = std::make_shared<TSTextFilter>(m_name);
    copyIdentityTo(*filter);
    return filter;
}

void TSTextFilter::copyIdentityTo(TSTextFilter &copy) const
{
    copy.m_name = m_name;
    copy.m_uuidString = m_uuidString;
    copy.m_notes = m_notes;
    copy.m_isPreset = m_isPreset;
}

TSTextFilterPtr TSTextFilter::customCopy() const
{
    // copy() is virtual, so a group yields a group. The new UUID must be set after it, because
    // copyIdentityTo() carries the old one over.
    TSTextFilterPtr filter = copy();
    filter->setIsPreset(false);
    filter->setUuidString(freshUUIDString());
    return filter;
}

std::optional<QString> TSTextFilter::filter(const QString &text, PLError *) const
{
    return text;
}

bool TSTextFilter::containsFilter(const TSTextFilter &filter) const
{
    return isEqual(filter);
}

bool TSTextFilter::hasSignificantChangesComparedTo(const TSTextFilter &other) const
{
    // typeid on a reference gives the run-time class, so a plain filter and a group differ here
    // although both arrive as the base type.
    return typeid(*this) != typeid(other);
}

QStringList TSTextFilter::filterUUIDs() const
{
    return {m_uuidString};
}

QVariantMap TSTextFilter::plistRepresentation() const
{
    return {
        {TSTextFilterPlistUUIDKey, m_uuidString},
        {TSTextFilterPlistNameKey, m_name},
        {TSTextFilterPlistNotesKey, m_notes},
    };
}

TSTextFilterPtr TSTextFilter::textFilterByRemovingFilter(const TSTextFilterPtr &filter)
{
    if (filter && containsFilter(*filter))
        return nullptr;
    // Needs a TSTextFilterPtr that already owns the receiver; without one, shared_from_this()
    // throws std::bad_weak_ptr.
    return shared_from_this();
}

TSTextFilterPtr TSTextFilter::textFilterByAppendingFilter(const TSTextFilterPtr &filter)
{
    return std::make_shared<TSTextFilterGroup>(QList<TSTextFilterPtr>{shared_from_this(), filter});
}

TSTextFilterPtr TSTextFilter::textFilterByUpdatingFilter(const TSTextFilterPtr &filter)
{
    return filter;
}

QString TSTextFilter::description() const
{
    // The three-argument arg() fills all places in one pass, so a "%1" inside a name or note stays
    // as text.
    return QStringLiteral("<%1 0x%2 %3>")
        .arg(className(), QString::number(quintptr(this), 16), compactDescription(plistRepresentation()));
}

QString TSTextFilter::className() const
{
    return QStringLiteral("TSTextFilter");
}

bool TSTextFilter::isEqual(const TSTextFilter &other) const
{
    return this == &other || m_uuidString == other.m_uuidString;
}

size_t TSTextFilter::hash() const
{
    // Uses the same key as isEqual(), so equal filters hash alike; the UUID must not change while
    // a hashed container holds the filter.
    return qHash(m_uuidString);
}
