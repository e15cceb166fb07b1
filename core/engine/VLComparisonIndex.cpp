/*
 * Tells which side of a comparison a key names by matching the whole string, case included, so a
 * key with a root in front matches none.
 */
#include "VLComparisonIndex.h"

const QStringList &VLComparisonIndexABKeys()
{
    // Built once, on the first call, so the returned reference stays valid for later callers; A
    // comes before B.
    static const QStringList keys{VLComparisonIndexAKey, VLComparisonIndexBKey};
    return keys;
}

bool VLComparisonIndexIsA(const QString &key)
{
    return key == VLComparisonIndexAKey;
}
bool VLComparisonIndexIsB(const QString &key)
{
    return key == VLComparisonIndexBKey;
}
bool VLComparisonIndexIsAB(const QString &key)
{
    return VLComparisonIndexIsA(key) || VLComparisonIndexIsB(key);
}
bool VLComparisonIndexIsBase(const QString &key)
{
    return key == VLComparisonIndexBaseKey;
}
bool VLComparisonIndexIsMerged(const QString &key)
{
    return key == VLComparisonIndexMergedKey;
}
bool VLComparisonIndexIsUnified(const QString &key)
{
    return key == VLComparisonIndexUnifiedKey;
}

QString VLSiblingComparisonIndex(const QString &key)
{
    // Applying this twice gives back only "A" or "B": "Base" becomes "A", then "B".
    return VLComparisonIndexIsA(key) ? VLComparisonIndexBKey : VLComparisonIndexAKey;
}

QString VLComparisonKeyWithRootAndIndex(const QString &root, const QString &key)
{
    return root + key;
}
