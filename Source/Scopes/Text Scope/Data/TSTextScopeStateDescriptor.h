#pragma once

#include "TSScopeStateDescriptor.h"

#include <QVariant>

class TSTextRep;

// What the text scope shows, or is being brought to: the scope state (files,
// data, difference) plus the base's data of a three-way merge, the theme,
// and whether status updates are held back from the panes. A value: the
// data controller changes copies, never the current one. Main thread only.
class TSTextScopeStateDescriptor : public TSScopeStateDescriptor
{
public:
    std::unique_ptr<TSScopeStateDescriptor> copy() const override;
    // The same, typed.
    std::unique_ptr<TSTextScopeStateDescriptor> textCopy() const;

    std::shared_ptr<TSDataRep> dataBase;
    // The scope theme object as the theme controller holds it; invalid for none.
    QVariant theme;
    bool shouldLimitFurtherViewUpdates = false;

    bool hasTheme() const { return theme.isValid(); }
    // "A" and "B" only.
    bool hasSelectionForComparisonIndex(const QString &comparisonIndex) const;
    // "A", "B" and "Base"; null for any other index.
    std::shared_ptr<TSDataRep> dataForComparisonIndex(const QString &comparisonIndex) const;
    std::shared_ptr<TSFile> selectionForComparisonIndex(const QString &comparisonIndex) const;
    // The data of "A" or "B", the slot that "dataA"/"dataB" name.
    void setDataForComparisonIndex(const QString &comparisonIndex, const std::shared_ptr<TSDataRep> &data);
};
