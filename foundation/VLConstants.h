/*
 * Defines string constants for the text that names properties, bindings and settings, so that two
 * pieces of code naming the same one cannot drift apart through a typing slip. A misspelt constant
 * fails to compile, whereas a misspelt literal would only fail to match at run time. The strings
 * are inline variables, so the source files including this header share one object per name, and
 * QStringLiteral prepares their character data at compile time.
 */
#pragma once

#include <QString>

// Key paths and binding names shared by the libraries and the application,
// written once here. The scroller keys name settings of a desktop-wide
// domain that Linux does not have; nothing reads them here.
inline const QString VLArrangedObjectsKey = QStringLiteral("arrangedObjects");
inline const QString VLSelectionIndexKey = QStringLiteral("selectionIndex");
inline const QString VLSelectionIndexesKey = QStringLiteral("selectionIndexes");
inline const QString VLSelectionIndexPathsKey = QStringLiteral("selectionIndexPaths");
inline const QString VLSelectionKey = QStringLiteral("selection");
inline const QString VLRepresentedObjectKey = QStringLiteral("representedObject");
inline const QString VLViewKey = QStringLiteral("view");
inline const QString VLFrameKey = QStringLiteral("frame");
inline const QString VLBoundsKey = QStringLiteral("bounds");
inline const QString VLAlphaValueKey = QStringLiteral("alphaValue");
inline const QString VLTransformKey = QStringLiteral("transform");
inline const QString VLAnchorPointKey = QStringLiteral("anchorPoint");
inline const QString VLHiddenKey = QStringLiteral("hidden");
inline const QString VLContentKey = QStringLiteral("content");
inline const QString VLContentArrayKey = QStringLiteral("contentArray");
inline const QString VLContentSetKey = QStringLiteral("contentSet");
inline const QString VLContentArrayForMultipleSelectionKey = QStringLiteral("contentArrayForMultipleSelection");
inline const QString VLFilterPredicateKey = QStringLiteral("filterPredicate");
inline const QString VLSortDescriptorsKey = QStringLiteral("sortDescriptors");
inline const QString VLEditableKey = QStringLiteral("editable");
inline const QString VLEnabledKey = QStringLiteral("enabled");
inline const QString VLManagedObjectContextKey = QStringLiteral("managedObjectContext");
// The texts of this constant and the next keep the "is" prefix, unlike "hidden", "editable" and
// "enabled"; strings compare by their exact text, so the two forms do not interchange.
inline const QString VLIsFinishedKey = QStringLiteral("isFinished");
inline const QString VLIsExecutingKey = QStringLiteral("isExecuting");
inline const QString VLUserDefaultsValuesKey = QStringLiteral("values");
inline const QString VLAppleScrollerPagingBehaviorDefaultsKey = QStringLiteral("AppleScrollerPagingBehavior");
inline const QString VLAppleScrollAnimationEnabledDefaultsKey = QStringLiteral("AppleScrollAnimationEnabled");
inline const QString VLCLIOptionDefinitionLongOnlyKey = QStringLiteral("longOnly");
inline const QString VLEmptyString = QStringLiteral("");
