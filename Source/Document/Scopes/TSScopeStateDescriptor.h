#pragma once

#include <QString>

#include <memory>

class TSDataRep;
class TSDifference;
class TSFile;

// What a scope shows at one moment: the two compared files, their
// difference, and the data loaded so far for A, B and the difference.
// Treated as a value: a data controller replaces its descriptor by a changed
// copy, which shares the objects of the original. Main thread only.
class TSScopeStateDescriptor
{
public:
    TSScopeStateDescriptor() = default;
    virtual ~TSScopeStateDescriptor() = default;

    // A copy of the receiver's own class; subclasses with state of their own extend it.
    virtual std::unique_ptr<TSScopeStateDescriptor> copy() const;

    std::shared_ptr<TSFile> selectionA;
    // Null when B is missing or is the same file as A.
    std::shared_ptr<TSFile> selectionB;
    std::weak_ptr<TSDifference> difference;
    std::shared_ptr<TSDataRep> dataA;
    std::shared_ptr<TSDataRep> dataB;
    std::shared_ptr<TSDataRep> differenceData;

    bool hasDeletedFile() const;
    bool hasSelectionA() const { return selectionA != nullptr; }
    bool hasSelectionB() const { return selectionB != nullptr; }
    // The difference object alone does not count: only its loaded data.
    bool hasDifference() const { return differenceData != nullptr; }
    QString description() const;

protected:
    void copyStateTo(TSScopeStateDescriptor &copy) const;
};
