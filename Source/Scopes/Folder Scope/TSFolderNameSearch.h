#pragma once

#include <QString>

// A name search that ignores case and diacritics: a name matches when its
// folded form contains the folded search string. Folding decomposes, drops
// combining marks and applies ICU's full case folding (so "STRASSE" finds
// "Straße"). An empty search string matches every name. Reentrant.
class TSFolderNameSearch
{
public:
    explicit TSFolderNameSearch(const QString &searchString);

    bool matches(const QString &name) const;

    static QString folded(const QString &text);

private:
    QString m_foldedSearchString;
};
