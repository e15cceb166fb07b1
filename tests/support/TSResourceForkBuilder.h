/*
 * Packs resources into the bytes of a resource fork and can wrap that fork in an AppleDouble file.
 * One pass over the entries fills the data, the names and one reference list per type together, so
 * each reference can hold the offset its bytes are about to get. The map is then put together
 * around those lists, and the header comes last because it needs the final sizes.
 */
#pragma once

#include <QByteArray>
#include <QList>

#include <optional>

// Lays out a classic resource fork (big-endian header, data, map, type list,
// reference lists, names) from resources given in order, as test fixtures.
struct TSResourceForkEntry
{
    QByteArray type; // four characters
    qint16 resourceID = 0;
    std::optional<QByteArray> name; // Mac OS Roman bytes
    QByteArray data;
};

inline QByteArray TSResourceForkBytes(const QList<TSResourceForkEntry> &entries)
{
    const auto bigEndian = [](quint32 value, int width) {
        QByteArray bytes;
        for (int shift = (width - 1) * 8; shift >= 0; shift -= 8)
            bytes.append(char((value >> shift) & 0xFF));
        return bytes;
    };
    QList<QByteArray> types;
    for (const TSResourceForkEntry &entry : entries) {
        if (!types.contains(entry.type))
            types.append(entry.type);
    }
    QByteArray data;
    QByteArray names;
    QList<QByteArray> referenceLists(types.size());
    for (const TSResourceForkEntry &entry : entries) {
        QByteArray &references = referenceLists[types.indexOf(entry.type)];
        references += bigEndian(quint16(entry.resourceID), 2);
        if (entry.name) {
            references += bigEndian(quint32(names.size()), 2);
            names += char(entry.name->size()) + *entry.name;
        } else {
            references += bigEndian(0xFFFF, 2);
        }
        // Twelve bytes per reference: ID 2, name offset 2, attributes 1, data offset 3, reserved
        // 4. The count per type below divides by this.
        references += char(0) + bigEndian(quint32(data.size()), 3) + bigEndian(0, 4);
        data += bigEndian(quint32(entry.data.size()), 4) + entry.data;
    }
    const int typeListSize = 2 + int(types.size()) * 8;
    QByteArray typeList = bigEndian(quint16(types.size() - 1), 2);
    // Offsets count from the start of the type list. With two types, the first holding two
    // resources, the list takes 2 + 2 * 8 = 18 bytes, so the offsets are 18 and 18 + 2 * 12 = 42.
    int referenceOffset = typeListSize;
    for (qsizetype index = 0; index < types.size(); ++index) {
        const int count = int(referenceLists.at(index).size() / 12);
        typeList += types.at(index) + bigEndian(quint16(count - 1), 2) + bigEndian(quint32(referenceOffset), 2);
        referenceOffset += int(referenceLists.at(index).size());
    }
    QByteArray map = QByteArray(16 + 4 + 2 + 2, '\0');
    // The 24 bytes above plus the two 2-byte offsets written next.
    const int typeListOffset = 28;
    const int nameListOffset = typeListOffset + referenceOffset;
    map += bigEndian(quint32(typeListOffset), 2) + bigEndian(quint32(nameListOffset), 2) + typeList;
    for (const QByteArray &references : referenceLists)
        map += references;
    map += names;
    const quint32 dataOffset = 256;
    const quint32 mapOffset = dataOffset + quint32(data.size());
    QByteArray fork = bigEndian(dataOffset, 4) + bigEndian(mapOffset, 4) + bigEndian(quint32(data.size()), 4)
        + bigEndian(quint32(map.size()), 4);
    fork.append(QByteArray(int(dataOffset) - fork.size(), '\0'));
    return fork + data + map;
}

// An AppleDouble file ("._name") holding only the resource fork.
inline QByteArray TSAppleDoubleWithResourceFork(const QByteArray &fork)
{
    const auto bigEndian = [](quint32 value) {
        QByteArray bytes;
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.append(char((value >> shift) & 0xFF));
        return bytes;
    };
    QByteArray file = bigEndian(0x00051607) + bigEndian(0x00020000) + QByteArray(16, '\0');
    file += char(0);
    file += char(1);
    // The header so far takes 4 + 4 + 16 + 2 = 26 bytes and this single entry 12, so the fork
    // starts at byte 38.
    file += bigEndian(2) + bigEndian(26 + 12) + bigEndian(quint32(fork.size()));
    return file + fork;
}
