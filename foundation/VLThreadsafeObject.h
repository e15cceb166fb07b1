#pragma once

#include <QtGlobal>

#include <memory>
#include <mutex>
#include <shared_mutex>
#include <utility>

// Guards one object with a readers-writer lock: any number of readers at
// once, or one writer. While readers keep arriving a writer waits (the
// system's read-preferring lock). Transactions do not nest: a thread holding
// a transaction on this object begins no other one on it. Shared by threads;
// the represented object can be replaced at any time and is never null.
template <typename T> class VLThreadsafeObject
{
public:
    explicit VLThreadsafeObject(std::shared_ptr<T> representedObject)
        : m_representedObject(std::move(representedObject))
    {
        Q_ASSERT_X(m_representedObject, "VLThreadsafeObject", "the represented object is never null");
    }
    VLThreadsafeObject(const VLThreadsafeObject &) = delete;
    VLThreadsafeObject &operator=(const VLThreadsafeObject &) = delete;

    std::shared_ptr<T> representedObject() const
    {
        std::lock_guard lock(m_representedObjectMutex);
        return m_representedObject;
    }

    void setRepresentedObject(std::shared_ptr<T> representedObject)
    {
        Q_ASSERT_X(representedObject, "VLThreadsafeObject", "the represented object is never null");
        std::lock_guard lock(m_representedObjectMutex);
        m_representedObject = std::move(representedObject);
    }

    void beginRead() { m_mutation.lock_shared(); }
    void endRead() { m_mutation.unlock_shared(); }
    void beginWrite() { m_mutation.lock(); }
    void endWrite() { m_mutation.unlock(); }

    // The block receives the represented object as it was when the transaction began.
    template <typename Block> decltype(auto) readTransactionUsingBlock(Block &&block)
    {
        std::shared_lock lock(m_mutation);
        const std::shared_ptr<T> object = representedObject();
        return std::forward<Block>(block)(std::as_const(*object));
    }

    template <typename Block> decltype(auto) writeTransactionUsingBlock(Block &&block)
    {
        std::unique_lock lock(m_mutation);
        const std::shared_ptr<T> object = representedObject();
        return std::forward<Block>(block)(*object);
    }

private:
    mutable std::mutex m_representedObjectMutex;
    std::shared_ptr<T> m_representedObject;
    std::shared_mutex m_mutation;
};
