/*
 * Keeps one stack of contexts per thread in a single table keyed by thread id, and a locked value
 * store in each context. beginTransaction() pushes and endTransaction() pops, so the calls must be
 * paired on the same thread; between them setValueInCurrentContext() writes to the innermost
 * context. The table and the storage of a context are guarded separately.
 */
#include "VLKVOContext.h"

#include "VLThreadsafeObject.h"

#include <QHash>
#include <QList>
#include <QThread>

namespace {

using ContextStack = QList<std::shared_ptr<VLKVOContext>>;
// A thread has an entry only while its stack is not empty.
using ContextStacks = QHash<Qt::HANDLE, ContextStack>;

VLThreadsafeObject<ContextStacks> &contextStacks()
{
    static VLThreadsafeObject<ContextStacks> stacks(std::make_shared<ContextStacks>());
    return stacks;
}

} // namespace

void VLKVOContext::beginTransaction()
{
    const Qt::HANDLE thread = QThread::currentThreadId();
    contextStacks().writeTransactionUsingBlock(
        [thread](ContextStacks &stacks) { stacks[thread].append(std::make_shared<VLKVOContext>()); });
}

void VLKVOContext::endTransaction()
{
    const Qt::HANDLE thread = QThread::currentThreadId();
    contextStacks().writeTransactionUsingBlock([thread](ContextStacks &stacks) {
        const auto found = stacks.find(thread);
        if (found == stacks.end())
            return;
        found->removeLast();
        // Dropping the empty stack keeps the table's invariant, on which removeLast() above and
        // constLast() in currentContext() rely: both need a non-empty list.
        if (found->isEmpty())
            stacks.erase(found);
    });
}

std::shared_ptr<VLKVOContext> VLKVOContext::currentContext()
{
    const Qt::HANDLE thread = QThread::currentThreadId();
    return contextStacks().readTransactionUsingBlock(
        [thread](const ContextStacks &stacks) -> std::shared_ptr<VLKVOContext> {
            const auto found = stacks.constFind(thread);
            // The returned shared pointer keeps the context alive after it is popped.
            return found == stacks.cend() ? nullptr : found->constLast();
        });
}

void VLKVOContext::setValueInCurrentContext(const QVariant &value, const QString &key)
{
    if (const std::shared_ptr<VLKVOContext> context = currentContext())
        context->setValue(value, key);
}

void VLKVOContext::setValue(const QVariant &value, const QString &key)
{
    // Handled before locking, because setStorage() takes the same non-recursive mutex. A value
    // that does not convert to a map leaves the storage empty.
    if (key == StorageKey) {
        setStorage(value.toMap());
        return;
    }
    std::lock_guard lock(m_mutex);
    m_storage.insert(key, value);
}

QVariant VLKVOContext::value(const QString &key) const
{
    std::lock_guard lock(m_mutex);
    if (key == StorageKey)
        return m_storage;
    return m_storage.value(key);
}

QVariantMap VLKVOContext::storage() const
{
    std::lock_guard lock(m_mutex);
    return m_storage;
}

void VLKVOContext::setStorage(const QVariantMap &storage)
{
    std::lock_guard lock(m_mutex);
    m_storage = storage;
}
