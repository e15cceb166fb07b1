#pragma once

#include <QString>
#include <QtGlobal>

#include <memory>

class TSPlainTextRep;

// What a document reads of the text scope that shows it: for a three-way
// merge whether conflicts or unsaved automatic merges remain, and the texts
// that a save writes. The text scope's view controller implements it. Main
// thread only.
class TSTextMergeScopeControlling
{
public:
    virtual ~TSTextMergeScopeControlling() = default;

    // The scope's unresolved-conflict count is above zero.
    virtual bool hasUnresolvedConflicts() const = 0;
    // Changes were merged without the user choosing them.
    virtual bool hasAutomergedChanges() const = 0;
    // The combined text of the merged pane: its raw merged text is what is
    // saved, in its encoding. Null while the merge has not been made.
    virtual std::shared_ptr<TSPlainTextRep> combinedTextRep() const = 0;
    // The raw merged text with each unresolved conflict's place holding both
    // sides inside Git's conflict markers: what a save writes while conflicts remain.
    virtual QString rawMergedTextWithConflictMarkers() const = 0;
    // The text of side A or B as edited (its raw merged text), in the
    // encoding it was read with; null while the side is not loaded.
    virtual std::shared_ptr<TSPlainTextRep> sidePlainTextRep(bool sideA) const
    {
        Q_UNUSED(sideA);
        return nullptr;
    }
    // Whether the pane with the keyboard focus shows side A (false for B or
    // when no pane of the scope has the focus).
    virtual bool focusedPaneShowsSideA() const { return false; }
};
