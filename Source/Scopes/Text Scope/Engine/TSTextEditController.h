#pragma once

#include "TSTextComparisonPairController.h"
#include "VLTextEdit.h"
#include "VLTextEditPair.h"

#include <QList>
#include <QSet>

#include <memory>
#include <optional>

// One of the edit's range getters (characterRange, unifiedCharacterRange,
// lineRange, unifiedLineRange), chosen by the caller of a query.
using VLTextEditRangeSelector = VLRange (VLTextEdit::*)() const;

// The edit pairs of the comparison on show, and the queries that the panes
// draw from: the edits of some types whose range meets a range, on one side
// (a binary search: a side's edits follow its text) or on both (a scan), in
// content order. Owned by the text scope's data controller; main thread only.
class TSTextEditController : public TSTextComparisonPairController
{
    Q_OBJECT

public:
    using EditList = QList<VLTextEdit::Pointer>;
    using EditPairPointer = std::shared_ptr<VLTextEditPair>;
    using EditPairList = QList<EditPairPointer>;

    explicit TSTextEditController(QObject *parent = nullptr);

    void setEditPairs(const EditPairList &pairs);
    const EditPairList &editPairs() const { return m_editPairs; }
    const EditList &editsA() const;
    const EditList &editsB() const;

    // The seven edit types, Equal to Copy.
    const QSet<VLTextEditType> &allTypes() const { return m_allTypes; }
    void setAllTypes(const QSet<VLTextEditType> &types) { m_allTypes = types; }

    // With a comparison index, that side's edits ("A", else B) of one of the
    // types; with a null index, the edits of both sides of the pairs of one
    // of the types. Either way those whose range meets the range, in order.
    EditList itemsWithTypes(const QSet<VLTextEditType> &types, VLRange range, const QString &comparisonIndex,
                            VLTextEditRangeSelector rangeSelector = &VLTextEdit::characterRange) const;
    EditList itemsWithTypes(const QSet<VLTextEditType> &types, VLRange range,
                            VLTextEditRangeSelector rangeSelector) const;
    EditList itemsExcludingType(VLTextEditType type, VLRange range, const QString &comparisonIndex,
                                VLTextEditRangeSelector rangeSelector) const;
    EditList itemsExcludingType(VLTextEditType type, VLRange range, VLTextEditRangeSelector rangeSelector) const;

private:
    EditPairList m_editPairs;
    QSet<VLTextEditType> m_allTypes;
    mutable std::optional<EditList> m_editsA;
    mutable std::optional<EditList> m_editsB;
};
