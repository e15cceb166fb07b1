#pragma once

#include "VLObjectAdditions.h"
#include "VLRange.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <memory>
#include <type_traits>

// Additions to arrays: construction, mapping, grouping, descriptions and a
// stack. Header-only templates over QList; reentrant.
//
// "Nil" elements, which some of these leave out, are null pointers (raw or
// smart), empty optionals, null strings and invalid variants; values of other
// types are never nil.

template <typename T>
concept VLPointerLike = std::is_pointer_v<T> || requires(const T &value)
{
    value.operator->();
    static_cast<bool>(value);
};

template <typename T> bool vl_isNil(const T &value)
{
    if constexpr (std::is_same_v<T, QString>)
        return value.isNull();
    else if constexpr (std::is_same_v<T, QVariant>)
        return !value.isValid();
    else if constexpr (VLPointerLike<T>)
        return !static_cast<bool>(value);
    else
        return false;
}

// One array of the elements of all the arrays, in order.
template <typename T, typename... More> QList<T> arrayWithObjectsFromArrays(const QList<T> &first, const More &...more)
{
    QList<T> joined = first;
    (joined.append(more), ...);
    return joined;
}

// The array's elements followed by the objects.
template <typename T, typename... Objects>
QList<T> arrayByAddingObjects(const QList<T> &array, const Objects &...objects)
{
    QList<T> extended = array;
    (extended.append(objects), ...);
    return extended;
}

template <typename T, typename... Objects> void addObjects(QList<T> &array, const Objects &...objects)
{
    (array.append(objects), ...);
}

// True when the very object (the same address, not an equal one) is an element.
template <typename Pointer> bool containsObjectIdenticalTo(const QList<Pointer> &array, const Pointer &object)
{
    return std::any_of(array.cbegin(), array.cend(),
                       [&](const Pointer &element) { return std::to_address(element) == std::to_address(object); });
}

// The objects among the first count that are not nil, in order.
template <typename T> QList<T> vl_nilSafeArrayWithMaxCount(qsizetype count, std::initializer_list<T> objects)
{
    QList<T> present;
    for (const T &object : objects) {
        if (count-- <= 0)
            break;
        if (!vl_isNil(object))
            present.append(object);
    }
    return present;
}

// Maps the elements of range (the whole array for an empty range) in order.
// The index handed to the blocks counts from 0 at the range's first element.
// Where condition (when given) holds for the index, map(element, index, stop)
// runs and a result that is not nil is kept. Ends after the element for which
// map set stop.
template <typename T, typename Map>
auto vl_mapObjectsInRange(const QList<T> &array, VLRange range, Map map,
                          const std::function<bool(qsizetype)> &condition = {})
{
    using Result = std::invoke_result_t<Map &, const T &, qsizetype, bool &>;
    if (range.length == 0)
        range = {0, array.size()};
    Q_ASSERT_X(range.location >= 0 && range.end() <= array.size(), "vl_mapObjectsInRange", "range out of bounds");
    QList<Result> mapped;
    bool stop = false;
    for (qsizetype index = 0; index < range.length && !stop; ++index) {
        if (condition && !condition(index))
            continue;
        Result result = map(array[range.location + index], index, stop);
        if (!vl_isNil(result))
            mapped.append(std::move(result));
    }
    return mapped;
}

template <typename T, typename Map>
auto vl_mapObjectsUsingBlock(const QList<T> &array, Map map, const std::function<bool(qsizetype)> &condition = {})
{
    return vl_mapObjectsInRange(array, VLZeroRange, std::move(map), condition);
}

// Splits `elements` into runs of neighbours for which belongsWithPrevious(previous,
// current) holds and appends, in order, what mapGroup returns for every run
// (singletons included). mapGroup receives a working group that is emptied
// afterwards.
template <typename T, typename GroupTest, typename GroupMap>
QList<T> vl_mapGroupsByBlock(const QList<T> &elements, GroupTest belongsWithPrevious, GroupMap mapGroup)
{
    QList<T> output;
    QList<T> group;
    for (qsizetype i = 0; i < elements.size(); ++i) {
        if (i > 0 && !belongsWithPrevious(elements[i - 1], elements[i])) {
            output.append(mapGroup(group));
            group.clear();
        }
        group.append(elements[i]);
    }
    if (!group.isEmpty())
        output.append(mapGroup(group));
    return output;
}

// "[a, b, c]" of the mapped elements.
template <typename T, typename Mapping> QString shortDescriptionWithMapping(const QList<T> &array, Mapping mapping)
{
    QStringList parts;
    parts.reserve(array.size());
    for (const T &element : array)
        parts.append(mapping(element));
    return QLatin1Char('[') + parts.join(QLatin1String(", ")) + QLatin1Char(']');
}

// An element's description: texts as they are, numbers as numbers, objects
// by their description() (through a pointer or not), anything else as
// VL_description of a variant holding it.
template <typename T> QString vl_elementDescription(const T &element)
{
    if constexpr (std::is_convertible_v<const T &, QString>)
        return element;
    else if constexpr (std::is_arithmetic_v<T>)
        return QString::number(element);
    else if constexpr (requires { element->description(); })
        return element ? element->description() : QStringLiteral("(null)");
    else if constexpr (requires { element.description(); })
        return element.description();
    else
        return VL_description(QVariant::fromValue(element));
}

template <typename T> QString shortDescription(const QList<T> &array)
{
    return shortDescriptionWithMapping(array, [](const T &element) { return vl_elementDescription(element); });
}

// Stack on an array: the last element is the top. A nil object is not pushed.
template <typename T> void push(QList<T> &stack, const T &object)
{
    if (!vl_isNil(object))
        stack.append(object);
}

// Removes and returns the top; a default (nil) value for an empty stack.
template <typename T> T pop(QList<T> &stack)
{
    if (stack.isEmpty())
        return T{};
    return stack.takeLast();
}
