#pragma once

#include <QString>
#include <QStringList>

// The keys that name a side of a comparison at every layer, and the plain
// predicates on them. Keys compare by string equality. Any thread.
inline const QString VLComparisonIndexAKey = QStringLiteral("A");
inline const QString VLComparisonIndexBKey = QStringLiteral("B");
inline const QString VLComparisonIndexBaseKey = QStringLiteral("Base");
inline const QString VLComparisonIndexMergedKey = QStringLiteral("Merged");
inline const QString VLComparisonIndexUnifiedKey = QStringLiteral("Unified");

const QStringList &VLComparisonIndexABKeys();
bool VLComparisonIndexIsA(const QString &key);
bool VLComparisonIndexIsB(const QString &key);
bool VLComparisonIndexIsAB(const QString &key);
bool VLComparisonIndexIsBase(const QString &key);
bool VLComparisonIndexIsMerged(const QString &key);
bool VLComparisonIndexIsUnified(const QString &key);

// "B" for "A"; "A" for every other key, a null key included.
QString VLSiblingComparisonIndex(const QString &key);

// root followed by key, e.g. "plainTextRep" + "A" = "plainTextRepA".
QString VLComparisonKeyWithRootAndIndex(const QString &root, const QString &key);
