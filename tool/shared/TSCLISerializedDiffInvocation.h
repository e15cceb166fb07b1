/*
 * Carries a request from the setters and toCbor() on one side to fromCbor() and the payload tests
 * on the other. Each payload is an optional of its own and no setter clears another, so an
 * invocation that is used again needs its former payload set to nullopt. The getters of optionals
 * return references into the object: they must not outlive it, and they show what later setter
 * calls change.
 */
#pragma once

#include "TSCLISerializedChangeset.h"
#include "TSCLISerializedChangesetSummary.h"
#include "TSCLISerializedMerge.h"
#include "TSCLISerializedPartialChangeset.h"

// One request of the tool to the application: exactly one payload (plain file
// list, changeset, changeset summary, partial changeset or merge) and the
// facts about the caller. Travels as CBOR; a plain value.
class TSCLISerializedDiffInvocation
{
public:
    static inline const QString ClassName = QStringLiteral("TSCLISerializedDiffInvocation");
    static QStringList keysForCoding();

    bool waitForTabClose() const { return m_waitForTabClose; }
    void setWaitForTabClose(bool wait) { m_waitForTabClose = wait; }
    qint32 parentPID() const { return m_parentPID; }
    void setParentPID(qint32 pid) { m_parentPID = pid; }
    const std::optional<QString> &parentProcessName() const { return m_parentProcessName; }
    void setParentProcessName(std::optional<QString> name) { m_parentProcessName = std::move(name); }
    // YES forces a one-shot (frozen) changeset instead of a live one.
    const std::optional<bool> &forceStatic() const { return m_forceStatic; }
    void setForceStatic(std::optional<bool> forceStatic) { m_forceStatic = forceStatic; }

    const std::optional<TSCLISerializedFileList> &fileList() const { return m_fileList; }
    void setFileList(std::optional<TSCLISerializedFileList> value) { m_fileList = std::move(value); }
    const std::optional<TSCLISerializedChangeset> &changeset() const { return m_changeset; }
    void setChangeset(std::optional<TSCLISerializedChangeset> value) { m_changeset = std::move(value); }
    const std::optional<TSCLISerializedChangesetSummary> &changesetSummary() const { return m_changesetSummary; }
    void setChangesetSummary(std::optional<TSCLISerializedChangesetSummary> value)
    {
        m_changesetSummary = std::move(value);
    }
    const std::optional<TSCLISerializedPartialChangeset> &partialChangeset() const { return m_partialChangeset; }
    void setPartialChangeset(std::optional<TSCLISerializedPartialChangeset> value)
    {
        m_partialChangeset = std::move(value);
    }
    const std::optional<TSCLISerializedMerge> &merge() const { return m_merge; }
    void setMerge(std::optional<TSCLISerializedMerge> value) { m_merge = std::move(value); }

    // Each of these tests looks at one optional. A plain file list has no test of its own; ask
    // fileList() whether it holds a value.
    bool isChangeset() const { return m_changeset.has_value(); }
    bool isChangesetSummary() const { return m_changesetSummary.has_value(); }
    bool isPartialChangeset() const { return m_partialChangeset.has_value(); }
    bool isMerge() const { return m_merge.has_value(); }
    // An unset name compares unequal, so a request without one does not count as Git's. The match
    // is exact: "git" passes, "Git" and "git-difftool" do not.
    bool isInvokedByGit() const { return m_parentProcessName == QStringLiteral("git"); }

    QCborValue toCbor() const;
    static std::optional<TSCLISerializedDiffInvocation> fromCbor(const QCborValue &value);
    QString description() const;

    // The facts about the caller count too: the same files sent with two different parent
    // identifiers make unequal invocations.
    bool operator==(const TSCLISerializedDiffInvocation &) const = default;

private:
    // fromCbor() falls back to the same false and 0 for missing values, so these defaults and its
    // fallbacks have to change together.
    bool m_waitForTabClose = false;
    qint32 m_parentPID = 0;
    std::optional<QString> m_parentProcessName;
    // Three states: unset means the caller said nothing, which a reader can tell from an explicit
    // false.
    std::optional<bool> m_forceStatic;
    std::optional<TSCLISerializedFileList> m_fileList;
    std::optional<TSCLISerializedChangeset> m_changeset;
    std::optional<TSCLISerializedChangesetSummary> m_changesetSummary;
    std::optional<TSCLISerializedPartialChangeset> m_partialChangeset;
    std::optional<TSCLISerializedMerge> m_merge;
};
