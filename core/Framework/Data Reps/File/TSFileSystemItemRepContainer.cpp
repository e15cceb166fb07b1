/*
 * Turns one listed item, and the item paired with it if there is one, into the A and B halves of a
 * folder row. The sibling has to be set before configure(), which fills the four side pointers
 * that contentModificationDate() and rowData() read; until then the date is invalid and a row gets
 * four null pointers. The name, size and directory tests read the entry's own item, so they work
 * before configure() too.
 */
#include "TSFileSystemItemRepContainer.h"

#include "TSAbstractOperation.h"
#include "TSFolderScopeRowData.h"
#include "TSLargePageAllocator.h"

// The item must not be null, because the getters dereference it without a check.
TSFileSystemItemRepContainer::TSFileSystemItemRepContainer(std::shared_ptr<TSFileSystemItemRep> rep,
                                                           TSFolderDiffType type, bool representsA, qint64 selection)
    : m_representsA(representsA)
    , m_rep(std::move(rep))
    , m_selection(selection)
    , m_type(type)
{
}

std::shared_ptr<TSFileSystemItemRepContainer>
TSFileSystemItemRepContainer::containerWithRep(std::shared_ptr<TSFileSystemItemRep> rep, TSFolderDiffType type,
                                               bool representsA, qint64 selection)
{
    return std::make_shared<TSFileSystemItemRepContainer>(std::move(rep), type, representsA, selection);
}

void TSFileSystemItemRepContainer::configure()
{
    // Once the sides are set, a sibling assigned later no longer reaches them or the display
    // representations.
    if (m_configured)
        return;
    // An entry for side B without a sibling ends with A null and B holding its own item.
    m_fileRepA = m_representsA ? m_rep : m_siblingRep;
    m_fileRepB = m_representsA ? m_siblingRep : m_rep;
    m_displayRepA = displayRepForFileRep(m_fileRepA, m_fileRepB);
    m_displayRepB = displayRepForFileRep(m_fileRepB, m_fileRepA);
    // Linking waits until both representations exist; on a one-sided entry the remaining one gets
    // a null sibling.
    if (m_displayRepA)
        m_displayRepA->setSibling(m_displayRepB);
    if (m_displayRepB)
        m_displayRepB->setSibling(m_displayRepA);
    m_configured = true;
}

// A one-sided entry is inserted or deleted; paired with an item of the same
// name on the other side, it is a changed item. Other types leave the state
// not set (Unknown).
static TSFileSystemItemDiffType displayTypeOf(TSFolderDiffType type, bool hasSibling)
{
    switch (type) {
    // The cast carries the number over unchanged, so both enums must agree on these two values.
    case 0:
    case TSFolderDiffTypeEqual:
        return TSFileSystemItemDiffType(type);
    case TSFolderDiffTypeInsert:
        // Both sides are typed from the same m_type, so a paired insert shows as different on A
        // and on B alike.
        return hasSibling ? TSFileSystemItemDiffTypeDifferent : TSFileSystemItemDiffTypeInsert;
    case TSFolderDiffTypeDelete:
        return hasSibling ? TSFileSystemItemDiffTypeDifferent : TSFileSystemItemDiffTypeDelete;
    default:
        return TSFileSystemItemDiffTypeUnknown;
    }
}

std::shared_ptr<TSFileSystemItemDisplayRep>
TSFileSystemItemRepContainer::displayRepForFileRep(const std::shared_ptr<TSFileSystemItemRep> &item,
                                                   const std::shared_ptr<TSFileSystemItemRep> &siblingItem) const
{
    if (!item)
        return nullptr;
    // Kept as long as the row, beside it in the rows' large pages.
    auto displayRep
        = std::allocate_shared<TSFileSystemItemDisplayRep>(TSLargePageAllocator<TSFileSystemItemDisplayRep>(), *item);
    if (siblingItem) {
        displayRep->setNewer(item->contentModificationDate() > siblingItem->contentModificationDate());
        // A sibling of size 0 never makes this item bigger: 10 against 4 sets the mark, 10 against
        // 0 does not.
        displayRep->setBigger(siblingItem->fileSize() != 0 && item->fileSize() > siblingItem->fileSize());
    }
    displayRep->setType(displayTypeOf(m_type, siblingItem != nullptr));
    // This also runs for a one-sided entry, passing a null pointer.
    displayRep->setFlags(item->compareWithFileSystemItemRep(siblingItem.get()));
    return displayRep;
}

bool TSFileSystemItemRepContainer::isDirectory() const
{
    return m_rep->isDirectory() && !m_rep->isPackage();
}

const QString &TSFileSystemItemRepContainer::fileName() const
{
    // The name is kept from the first call on, and the returned reference is valid only while this
    // container lives.
    if (!m_fileName)
        m_fileName = m_rep->fileName();
    return *m_fileName;
}

quint64 TSFileSystemItemRepContainer::fileSize() const
{
    // The size ignores which side is selected: an A entry under selection 1 still gives A's size,
    // while its date would come from B.
    return m_selection == 0 || m_selection == 1 ? m_rep->fileSize() : 0;
}

QDateTime TSFileSystemItemRepContainer::contentModificationDate() const
{
    if (m_selection != 0 && m_selection != 1)
        return {};
    // With selection 1 and only an A item, preferred is null and the date falls back to A's.
    const std::shared_ptr<TSFileSystemItemRep> &preferred = m_selection == 0 ? m_fileRepA : m_fileRepB;
    const std::shared_ptr<TSFileSystemItemRep> &other = m_selection == 0 ? m_fileRepB : m_fileRepA;
    if (preferred)
        return preferred->contentModificationDate();
    return other ? other->contentModificationDate() : QDateTime();
}

std::shared_ptr<TSFolderScopeRowData> TSFileSystemItemRepContainer::rowData() const
{
    return std::allocate_shared<TSFolderScopeRowData>(TSLargePageAllocator<TSFolderScopeRowData>(), m_fileRepA,
                                                      m_fileRepB, m_displayRepA, m_displayRepB);
}

QString TSFileSystemItemRepContainer::description() const
{
    return QStringLiteral("<%1 : 0x%2>: {\n%3\nName: %4\nType: %5\n}")
        .arg(TSClassName(typeid(*this)))
        .arg(quintptr(this), 0, 16)
        .arg(m_representsA ? QStringLiteral("A") : QStringLiteral("B"), m_rep->fileName(),
             NSStringFromTSFolderDiffType(m_type));
}
