#pragma once

#include <QString>

// Keys of the export settings dictionary, filled by the text scope from its
// current view and the user defaults.
inline const QString TSTextScopeExportKeyPreferredFont = QStringLiteral("TSTextScopeExportPreferredFont");
// The remaining values are booleans.
inline const QString TSTextScopeExportKeyShowLineNumbers = QStringLiteral("TSTextScopeExportShowLineNumbers");
inline const QString TSTextScopeExportKeyHideAllInvisibles = QStringLiteral("TSTextScopeExportHideAllInvisibles");
inline const QString TSTextScopeExportKeyShowInvisiblesInChangesOnly
    = QStringLiteral("TSTextScopeExportShowInvisiblesInChangesOnly");
inline const QString TSTextScopeExportKeyCompactHTML = QStringLiteral("TSTextScopeExportKeyCompactHTML");
