#pragma once

#include <memory>

class TSPlainTextRep;

// What a merge document reads of the text scope that shows its three-way
// merge: whether conflicts or unsaved automatic merges remain, and the text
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
};
