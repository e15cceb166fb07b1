#pragma once

#include <QIcon>
#include <QList>
#include <QString>

#include <memory>

class TGCDifftoolConfiguration;

// One comparison of a group: its short name ("All", "Unstaged", "Staged"),
// a one-line description and the git run that opens it. A plain value.
struct TSLCommonComparisonSingleEntry
{
    QString label;
    QString configDescription;
    std::shared_ptr<TGCDifftoolConfiguration> configuration;

    // "%@ - %@" with the label and the configuration's description.
    QString description() const;
};

// A group of comparisons shown as one row (the working copy's All,
// Unstaged and Staged changes). Compared by identity only: a page keeps
// one object until it rebuilds its comparisons. Main thread only.
class TSLCommonComparisonMultiCellConfiguration
{
public:
    using Pointer = std::shared_ptr<TSLCommonComparisonMultiCellConfiguration>;

    static Pointer configurationWithIcon(const QIcon &icon, const QString &title, const QString &description,
                                         const QString &summaryFormat,
                                         const QList<TSLCommonComparisonSingleEntry> &entries, qint64 selectedIndex);

    QIcon icon;
    QString title;
    QString entriesDescription;
    QList<TSLCommonComparisonSingleEntry> entries;
    qint64 selectedEntriesIndex = 0;
    QString summaryFormat;
};
