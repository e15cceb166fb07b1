/*
 * Keeps a list of objects and derives from it the arranged list, filtered and then sorted,
 * together with a selection held as indexes into the arranged list. Changes of content, filter,
 * order or data source lead to a new arrangement, which can pass a snapshot to the data source.
 * Because a new arrangement can put other objects under the same indexes, a generation number
 * records each change of selection and decides whether selectionChanged is emitted.
 */
#include "TSDiffableArrayController.h"

#include "TSDiffableDataSource.h"

#include <algorithm>
#include <numeric>

TSDiffableArrayController::TSDiffableArrayController(QObject *parent)
    : QObject(parent)
{
}

TSDiffableArrayController::~TSDiffableArrayController() = default;

void TSDiffableArrayController::setContent(const ObjectList &content)
{
    std::optional<ObjectList> keep;
    // Taken as objects before the content changes, because the indexes may mean other objects
    // afterwards. When left unset, the indexes stay as they are.
    if (m_preservesSelection)
        keep = selectedObjects();
    m_content = content;
    arrangeObjectsWithSelectedObjects(keep);
    emit contentChanged();
}

void TSDiffableArrayController::addObjects(const ObjectList &objects)
{
    if (m_filterPredicate && m_clearsFilterPredicateOnInsertion)
        setFilterPredicate(nullptr);
    m_content.append(objects);
    // Without automatic rearranging the new objects are in the content but not in the arranged
    // list until rearrangeObjects is called.
    if (m_automaticallyRearrangesObjects)
        rearrangeObjects();
}

void TSDiffableArrayController::rearrangeObjects()
{
    std::optional<ObjectList> keep;
    if (m_preservesSelection)
        keep = selectedObjects();
    arrangeObjectsWithSelectedObjects(keep);
}

// This arrangement leaves the snapshot unset, so the data source is not given one.
TSDiffableArrayController::ObjectList TSDiffableArrayController::arrangeObjects(const ObjectList &objects,
                                                                                std::optional<TSDiffableSnapshot> &)
{
    return sortObjects(filterObjects(objects));
}

TSDiffableArrayController::ObjectList TSDiffableArrayController::filterObjects(const ObjectList &objects) const
{
    // A null pointer and an empty function both mean no filter.
    if (!m_filterPredicate || !*m_filterPredicate || objects.isEmpty())
        return objects;
    ObjectList kept;
    for (const Object &object : objects) {
        if ((*m_filterPredicate)(object))
            kept.append(object);
    }
    return kept;
}

bool TSDiffableArrayController::filterKeepsMoreThan(qsizetype count) const
{
    if (!m_filterPredicate || !*m_filterPredicate)
        return m_content.size() > count;
    qsizetype kept = 0;
    for (const Object &object : m_content) {
        // Stops as soon as the answer is known: for a count of 2, at the third object kept.
        if ((*m_filterPredicate)(object) && ++kept > count)
            return true;
    }
    return false;
}

TSDiffableArrayController::ObjectList TSDiffableArrayController::sortObjects(const ObjectList &objects) const
{
    if (m_sortDescriptors.isEmpty())
        return objects;
    // Each object's values are read once, not at every comparison: a
    // changeset of thousands of files is sorted on every change of its list.
    const qsizetype descriptorCount = m_sortDescriptors.size();
    // One flat table, a row per object: with 2 descriptors, object 3 has its values at 6 and 7. A
    // descriptor without a value function leaves null texts and is skipped in the comparison.
    QList<QString> values(objects.size() * descriptorCount);
    for (qsizetype object = 0; object < objects.size(); ++object) {
        for (qsizetype descriptor = 0; descriptor < descriptorCount; ++descriptor) {
            if (const auto &value = m_sortDescriptors.at(descriptor).value)
                values[object * descriptorCount + descriptor] = value(objects.at(object));
        }
    }
    QList<qsizetype> order(objects.size());
    std::iota(order.begin(), order.end(), 0);
    // Indexes are sorted instead of objects, so each can find its row of values. The sort is
    // stable, so objects equal under every descriptor keep their order in the content.
    std::stable_sort(order.begin(), order.end(), [&](qsizetype one, qsizetype other) {
        for (qsizetype descriptor = 0; descriptor < descriptorCount; ++descriptor) {
            const SortDescriptor &sort = m_sortDescriptors.at(descriptor);
            if (!sort.value)
                continue;
            const QString &first = values.at(one * descriptorCount + descriptor);
            const QString &second = values.at(other * descriptorCount + descriptor);
            // An absent value sorts before every present one, the empty text included.
            if (first.isNull() != second.isNull())
                return sort.ascending ? first.isNull() : second.isNull();
            const int comparison = QString::compare(first, second);
            if (comparison != 0)
                return sort.ascending ? comparison < 0 : comparison > 0;
        }
        return false;
    });
    ObjectList sorted;
    sorted.reserve(objects.size());
    for (qsizetype index : std::as_const(order))
        sorted.append(objects.at(index));
    return sorted;
}

void TSDiffableArrayController::arrangeObjectsWithSelectedObjects(const std::optional<ObjectList> &selectedObjects)
{
    // Must be read before the arranged list is replaced, since the indexes are looked up in it.
    const ObjectList previouslySelected = this->selectedObjects();
    const IndexList previousIndexes = m_selectionIndexes;
    const quint64 previousGeneration = m_selectionGeneration;

    std::optional<TSDiffableSnapshot> snapshot;
    m_arrangedObjects = arrangeObjects(m_content, snapshot);
    if (m_dataSource && snapshot)
        m_dataSource->applySnapshot(*snapshot, true);
    if (selectedObjects) {
        // Signals are held back so that listeners hear of the new arrangement before the
        // selection. The generation still rises and triggers selectionChanged below.
        const QSignalBlocker quiet(this);
        setSelectedObjects(*selectedObjects);
    }
    // The indexes can stay the same while the objects under them change: with index 1 selected,
    // going from A, B to A, C selects C. When the indexes differ, setSelectionIndexes has already
    // counted the change.
    if (m_selectionIndexes == previousIndexes && this->selectedObjects() != previouslySelected)
        ++m_selectionGeneration;
    emit arrangedObjectsChanged();
    if (m_selectionGeneration != previousGeneration)
        emit selectionChanged();
}

void TSDiffableArrayController::setFilterPredicate(const PredicatePointer &predicate)
{
    if (predicate == m_filterPredicate)
        return;
    m_filterPredicate = predicate;
    didChangeArrangementCriteria();
    emit filterPredicateChanged();
}

void TSDiffableArrayController::setSortDescriptors(const QList<SortDescriptor> &descriptors)
{
    if (descriptors == m_sortDescriptors)
        return;
    m_sortDescriptors = descriptors;
    didChangeArrangementCriteria();
    emit sortDescriptorsChanged();
}

void TSDiffableArrayController::setDataSource(TSDiffableDataSource *dataSource)
{
    if (dataSource == m_dataSource)
        return;
    m_dataSource = dataSource;
    if (dataSource)
        dataSource->setDefaultRowAnimation(TSDiffableDataSource::DefaultRowAnimation);
    // Rearranged at once, so a new data source can receive a snapshot without waiting for the next
    // change.
    rearrangeObjects();
}

bool TSDiffableArrayController::setSelectionIndexes(const std::optional<IndexList> &indexes)
{
    // No value selects index 0, while an empty list selects nothing. Sorting and removing
    // duplicates turns 3, 1, 3 into 1, 3, so equal selections compare equal.
    IndexList selected = indexes.value_or(IndexList{0});
    std::sort(selected.begin(), selected.end());
    selected.erase(std::unique(selected.begin(), selected.end()), selected.end());
    if (selected == m_selectionIndexes)
        return true;
    m_selectionIndexes = selected;
    ++m_selectionGeneration;
    emit selectionChanged();
    return true;
}

TSDiffableArrayController::ObjectList TSDiffableArrayController::selectedObjects() const
{
    ObjectList selected;
    for (qsizetype index : m_selectionIndexes) {
        // Indexes outside the arranged list are passed over here but stay in the selection.
        if (index >= 0 && index < m_arrangedObjects.size())
            selected.append(m_arrangedObjects[index]);
    }
    return selected;
}

bool TSDiffableArrayController::setSelectedObjects(const ObjectList &objects)
{
    IndexList indexes;
    for (const Object &object : objects) {
        const qsizetype index = m_arrangedObjects.indexOf(object);
        // One object that is not arranged refuses the whole list and leaves the selection
        // unchanged.
        if (index < 0)
            return false;
        indexes.append(index);
    }
    return setSelectionIndexes(indexes);
}
