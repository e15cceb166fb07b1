#pragma once

#include <QString>
#include <QVariantMap>

#include <algorithm>

// Additions to dictionaries (QMap, QHash, QVariantMap): ordered enumeration,
// merging and a one-line description. Reentrant.

// Calls block(key, value, stop) for every entry in the order of the keys
// (their operator<) until the block sets stop.
template <typename Dictionary, typename Block>
void VL_orderedEnumerateKeysAndObjectsUsingBlock(const Dictionary &dictionary, Block &&block)
{
    auto keys = dictionary.keys();
    std::sort(keys.begin(), keys.end());
    bool stop = false;
    for (const auto &key : keys) {
        block(key, dictionary.value(key), stop);
        if (stop)
            return;
    }
}

// The dictionary's entries, overwritten and extended by those of other.
template <typename Dictionary>
Dictionary VL_dictionaryByAddingEntriesFromDictionary(const Dictionary &dictionary, const Dictionary &other)
{
    Dictionary merged = dictionary;
    for (auto entry = other.cbegin(); entry != other.cend(); ++entry)
        merged.insert(entry.key(), entry.value());
    return merged;
}

// "{key: value, ...}" in the order of the keys, values as VL_description gives them.
QString VL_compactDescription(const QVariantMap &dictionary);
