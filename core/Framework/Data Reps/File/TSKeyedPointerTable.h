#pragma once

#include <QtGlobal>

#include <bit>
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

// Shared objects under 64-bit keys, at most one per key, in one flat array:
// a key's object sits at the key's home slot or in the first free slot after
// it (linear probing), so an insert or a find usually reads one cache line,
// where a node-based map reads a bucket and a node or two elsewhere in
// memory. The item cache files a tree's hundreds of thousands of items in
// such tables. Null objects cannot be stored (a null slot is a free one).
// Not synchronised: the owner locks.
template <class T> class TSKeyedPointerTable
{
public:
    using Pointer = std::shared_ptr<T>;

    // The object under the key, or null.
    Pointer *find(quint64 key)
    {
        const size_t index = indexOf(key);
        return index == kNone ? nullptr : &m_slots[index].object;
    }
    const Pointer *find(quint64 key) const { return const_cast<TSKeyedPointerTable *>(this)->find(key); }
    bool contains(quint64 key) const { return find(key) != nullptr; }
    size_t size() const { return m_size; }

    // Stores the object under the key unless the key has one already; the
    // stored object and whether it is the one given.
    std::pair<Pointer *, bool> tryEmplace(quint64 key, const Pointer &object)
    {
        Q_ASSERT(object);
        if ((m_size + 1) * 8 > m_slots.size() * 7)
            grow();
        size_t index = homeOf(key);
        for (; m_slots[index].object; index = nextOf(index)) {
            if (m_slots[index].key == key)
                return {&m_slots[index].object, false};
        }
        m_slots[index] = {key, object};
        ++m_size;
        return {&m_slots[index].object, true};
    }

    // Removes the key's object, if any. The objects after it in its run move
    // back into the gap, so that no find stops short of its object.
    void erase(quint64 key)
    {
        size_t gap = indexOf(key);
        if (gap == kNone)
            return;
        m_slots[gap].object.reset();
        --m_size;
        for (size_t index = nextOf(gap); m_slots[index].object; index = nextOf(index)) {
            // An object whose home lies cyclically in (gap, index] stays; any other fills the gap.
            const size_t home = homeOf(m_slots[index].key);
            const bool staysPut = gap < index ? (gap < home && home <= index) : (gap < home || home <= index);
            if (staysPut)
                continue;
            m_slots[gap] = std::move(m_slots[index]);
            m_slots[index].object.reset();
            gap = index;
        }
    }

    // Removes every object the predicate accepts (called with the key and the object).
    template <class Predicate>
    // The others stay where they are: dropping a few of a large table's
    // objects costs a look at each slot, not a table made anew.
    void eraseIf(const Predicate &predicate)
    {
        std::vector<quint64> erased;
        for (const Slot &slot : m_slots) {
            if (slot.object && predicate(slot.key, slot.object))
                erased.push_back(slot.key);
        }
        for (const quint64 key : erased)
            erase(key);
    }

private:
    struct Slot
    {
        quint64 key = 0;
        Pointer object;
    };
    static constexpr size_t kNone = ~size_t(0);

    // The slot of the key's object, or kNone.
    size_t indexOf(quint64 key) const
    {
        if (m_slots.empty())
            return kNone;
        for (size_t index = homeOf(key);; index = nextOf(index)) {
            if (!m_slots[index].object)
                return kNone;
            if (m_slots[index].key == key)
                return index;
        }
    }

    // The key's home: the top bits of its product with 2^64 divided by the
    // golden ratio, which spreads keys that differ in any bits.
    size_t homeOf(quint64 key) const { return size_t((key * 0x9e3779b97f4a7c15ULL) >> m_shift); }
    size_t nextOf(size_t index) const { return (index + 1) & (m_slots.size() - 1); }

    // Doubles the slots (16 at first) and puts every object in its new place.
    void grow()
    {
        const size_t capacity = m_slots.empty() ? 16 : 2 * m_slots.size();
        std::vector<Slot> old(capacity);
        old.swap(m_slots);
        m_shift = 64 - std::countr_zero(capacity);
        for (Slot &slot : old) {
            if (!slot.object)
                continue;
            size_t index = homeOf(slot.key);
            while (m_slots[index].object)
                index = nextOf(index);
            m_slots[index] = std::move(slot);
        }
    }

    std::vector<Slot> m_slots;
    size_t m_size = 0;
    int m_shift = 64;
};
