/*
 * Turns event-stream flags and whole events into readable text; description() embeds the text that
 * descriptionOfFlags builds.
 */
#include "TSFileSystemEvent.h"

#include <QStringList>

#include <array>

QString TSFileSystemEvent::descriptionOfFlags(quint32 flags)
{
    // The index of a name is its bit number, so the order must stay: ItemCreated at index 8 stands
    // for 0x100. Bits from 19 up have no name and are left out.
    static constexpr std::array<const char *, 19> names = {
        "MustScanSubDirs",  "UserDropped", "KernelDropped", "EventIdsWrapped",   "HistoryDone",
        "RootChanged",      "Mount",       "Unmount",       "ItemCreated",       "ItemRemoved",
        "ItemInodeMetaMod", "ItemRenamed", "ItemModified",  "ItemFinderInfoMod", "ItemChangeOwner",
        "ItemXattrMod",     "ItemIsFile",  "ItemIsDir",     "ItemIsSymlink",
    };
    QStringList set;
    for (size_t bit = 0; bit < names.size(); ++bit) {
        if (flags & (1u << bit))
            set.append(QStringLiteral("kFSEventStreamEventFlag") + QLatin1String(names[bit]));
    }
    // 0x1100 has bits 8 and 12 and gives
    // kFSEventStreamEventFlagItemCreated|kFSEventStreamEventFlagItemModified.
    return set.isEmpty() ? QStringLiteral("None") : set.join(QLatin1Char('|'));
}

QString TSFileSystemEvent::description() const
{
    return QStringLiteral("<TSFileSystemEvent { eventId = %1, eventPath = %2, eventFlags = %3 } >")
        .arg(eventId)
        .arg(eventPath, descriptionOfFlags(eventFlags));
}
