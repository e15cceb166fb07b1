/*
 * Parses a resource fork into types and their resources, then answers lookups and decodes text
 * from them. forkOfFile gathers candidate bytes from the places a fork may be kept and gives them
 * to forkWithData, which copies what it finds into m_types. Lookups by ID or name go through
 * resourcesOfType, and the string and style methods decode the bytes that dataForResource returns.
 * Offsets in the fork are checked against its size before they are read, through the
 * bounds-checking reader at the top.
 */
#include "HXResourceFork.h"

#include "TSStringEncoding.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QPen>

#include <cerrno>
#include <sys/xattr.h>

namespace {

// Big-endian fields of the fork, read only inside its bytes.
class ResourceForkReader
{
public:
    // Keeps a reference, not a copy, so the byte array must outlive the reader.
    explicit ResourceForkReader(const QByteArray &bytes)
        : m_bytes(bytes)
    {
    }

    // Offsets and lengths come from fields of at most 32 bits and are widened to qint64, so their
    // sum cannot wrap around and pass the test.
    bool has(qint64 offset, qint64 length) const
    {
        return offset >= 0 && length >= 0 && offset + length <= m_bytes.size();
    }
    // Does no range check of its own, so callers must ask has() first. The width is at most 4
    // bytes; the bytes 01 02 read with width 2 give 0x0102, or 258.
    quint32 unsignedAt(qint64 offset, int width) const
    {
        quint32 value = 0;
        for (int index = 0; index < width; ++index)
            value = (value << 8) | quint8(m_bytes.at(offset + index));
        return value;
    }
    QByteArray bytesAt(qint64 offset, qint64 length) const { return m_bytes.mid(offset, length); }

private:
    const QByteArray &m_bytes;
};

// Linux keeps other systems' extended attributes in the user namespace.
constexpr char kResourceForkAttribute[] = "user.com.apple.ResourceFork";
constexpr quint32 kAppleDoubleMagic = 0x00051607;
constexpr quint32 kAppleDoubleResourceForkEntry = 2;

// EINVAL marks a file that exists but has no readable fork, in contrast to ENOENT for a missing
// file.
PLError resourceForkFormatError(const QString &path)
{
    return PLError(PLError::POSIXDomain, EINVAL,
                   {{PLError::LocalizedDescriptionKey, QStringLiteral("“%1” holds no resource fork.").arg(path)}});
}

// The resource fork entry of an AppleDouble file; empty when it is none.
QByteArray resourceForkOfAppleDouble(const QByteArray &bytes)
{
    const ResourceForkReader reader(bytes);
    // The fixed header takes 26 bytes: the magic number at 0 and the number of entries at 24.
    if (!reader.has(0, 26) || reader.unsignedAt(0, 4) != kAppleDoubleMagic)
        return {};
    const int entries = int(reader.unsignedAt(24, 2));
    for (int index = 0; index < entries; ++index) {
        // Entries of 12 bytes follow the header, each with an ID, an offset and a length of 4
        // bytes. Entry 2, for example, starts at 26 + 24 = 50.
        const qint64 entry = 26 + qint64(index) * 12;
        if (!reader.has(entry, 12))
            return {};
        if (reader.unsignedAt(entry, 4) != kAppleDoubleResourceForkEntry)
            continue;
        const qint64 offset = reader.unsignedAt(entry + 4, 4);
        const qint64 length = reader.unsignedAt(entry + 8, 4);
        // The first resource fork entry decides: if its range leaves the file, the result is empty
        // and later entries are not tried.
        return reader.has(offset, length) ? reader.bytesAt(offset, length) : QByteArray();
    }
    return {};
}

QByteArray resourceForkAttribute(const QString &path)
{
    const QByteArray nativePath = QFile::encodeName(path);
    // The first call passes no buffer and only asks for the size. A missing or empty attribute, or
    // a file system without attributes, ends here.
    const ssize_t size = ::getxattr(nativePath.constData(), kResourceForkAttribute, nullptr, 0);
    if (size <= 0)
        return {};
    QByteArray bytes(size, Qt::Uninitialized);
    const ssize_t read = ::getxattr(nativePath.constData(), kResourceForkAttribute, bytes.data(), size_t(bytes.size()));
    // The attribute may change between the two calls. If it grew, the second call fails; if it
    // shrank, fewer bytes arrive; both give an empty result instead of partly uninitialised bytes.
    return read == size ? bytes : QByteArray();
}

QByteArray fileContents(const QString &path)
{
    // An unreadable or missing file gives empty bytes, which the parsers reject like any other bad
    // input.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// The array of five holds four characters and the terminator. Going through quint8 keeps
// characters above 0x7F from spreading their sign bit over the others; "TEXT" becomes 0x54455854.
quint32 HXResourceFork::typeCode(const char (&code)[5])
{
    return quint32(quint8(code[0])) << 24 | quint32(quint8(code[1])) << 16 | quint32(quint8(code[2])) << 8
        | quint32(quint8(code[3]));
}

// Walks header, map, type list, reference lists and data in that order, since each gives the
// offset of the next. A range outside the bytes rejects the whole fork, except for a name, which
// is merely left unset.
std::optional<HXResourceFork> HXResourceFork::forkWithData(const QByteArray &forkBytes)
{
    const ResourceForkReader reader(forkBytes);
    if (!reader.has(0, 16))
        return std::nullopt;
    const qint64 dataOffset = reader.unsignedAt(0, 4);
    const qint64 mapOffset = reader.unsignedAt(4, 4);
    if (!reader.has(mapOffset, 30))
        return std::nullopt;
    // Both list offsets count from the start of the map, not from the start of the fork.
    const qint64 typeList = mapOffset + reader.unsignedAt(mapOffset + 24, 2);
    const qint64 nameList = mapOffset + reader.unsignedAt(mapOffset + 26, 2);
    if (!reader.has(typeList, 2))
        return std::nullopt;
    // Counts are stored less one: 0xFFFF in a count of types means none.
    const int typeCount = (int(reader.unsignedAt(typeList, 2)) + 1) & 0xFFFF;
    HXResourceFork fork;
    for (int typeIndex = 0; typeIndex < typeCount; ++typeIndex) {
        // Type entries are 8 bytes long and start after the 2-byte count: code, number of
        // resources less one, and offset of the reference list.
        const qint64 typeEntry = typeList + 2 + qint64(typeIndex) * 8;
        if (!reader.has(typeEntry, 8))
            return std::nullopt;
        Type type;
        type.code = reader.unsignedAt(typeEntry, 4);
        // A stored 0 means one resource. Unlike the count of types, this is not masked, so 0xFFFF
        // means 65536.
        const int resourceCount = int(reader.unsignedAt(typeEntry + 4, 2)) + 1;
        // Reference lists are placed relative to the type list, not to the map.
        const qint64 referenceList = typeList + reader.unsignedAt(typeEntry + 6, 2);
        for (int resourceIndex = 0; resourceIndex < resourceCount; ++resourceIndex) {
            const qint64 reference = referenceList + qint64(resourceIndex) * 12;
            if (!reader.has(reference, 12))
                return std::nullopt;
            Resource resource;
            // IDs are signed: the stored value 0xFF80 is the ID -128.
            resource.resourceID = qint16(reader.unsignedAt(reference, 2));
            const quint32 nameOffset = reader.unsignedAt(reference + 2, 2);
            // 0xFFFF marks a resource without a name. Otherwise the name is a length byte followed
            // by that many characters.
            if (nameOffset != 0xFFFF && reader.has(nameList + nameOffset, 1)) {
                const qint64 length = reader.unsignedAt(nameList + nameOffset, 1);
                if (reader.has(nameList + nameOffset + 1, length))
                    resource.name = decodedMacRoman(reader.bytesAt(nameList + nameOffset + 1, length));
            }
            // The byte at reference + 4 is skipped; the three after it are the offset from the
            // start of the data area, where a 4-byte length precedes the resource's bytes.
            const qint64 data = dataOffset + reader.unsignedAt(reference + 5, 3);
            if (!reader.has(data, 4))
                return std::nullopt;
            const qint64 length = reader.unsignedAt(data, 4);
            if (!reader.has(data + 4, length))
                return std::nullopt;
            resource.data = reader.bytesAt(data + 4, length);
            type.resources.append(resource);
        }
        fork.m_types.append(type);
    }
    return fork;
}

// The error is written only when nothing is returned, so a caller need not look at it after
// success.
std::optional<HXResourceFork> HXResourceFork::forkOfFile(const QString &path, PLError *error)
{
    const QFileInfo info(path);
    if (!info.exists()) {
        if (error)
            *error = PLError(PLError::POSIXDomain, ENOENT);
        return std::nullopt;
    }
    // For "a.txt" this is "._a.txt" in the same folder.
    const QString appleDouble = info.absoluteDir().filePath(QStringLiteral("._") + info.fileName());
    // The order is the precedence: the first candidate that parses wins. A source that is absent
    // gives empty bytes, which fail the 16-byte header test, so the loop moves on.
    for (const QByteArray &candidate :
         {resourceForkAttribute(path), resourceForkOfAppleDouble(fileContents(appleDouble)), fileContents(path)}) {
        if (std::optional<HXResourceFork> fork = forkWithData(candidate))
            return fork;
    }
    if (error)
        *error = resourceForkFormatError(path);
    return std::nullopt;
}

// The pointers lead into m_types, so they hold only while this fork lives and is not assigned to.
// Entries that repeat a type code are joined in the fork's order.
QList<const HXResourceFork::Resource *> HXResourceFork::resourcesOfType(quint32 type) const
{
    QList<const Resource *> resources;
    for (const Type &entry : m_types) {
        if (entry.code != type)
            continue;
        for (const Resource &resource : entry.resources)
            resources.append(&resource);
    }
    return resources;
}

const HXResourceFork::Resource *HXResourceFork::find(qint16 resourceID, quint32 type) const
{
    // With duplicate IDs in one type, the first in the fork's order is found.
    for (const Resource *resource : resourcesOfType(type)) {
        if (resource->resourceID == resourceID)
            return resource;
    }
    return nullptr;
}

const HXResourceFork::Resource *HXResourceFork::findNamed(const QString &name, quint32 type) const
{
    for (const Resource *resource : resourcesOfType(type)) {
        // Names must match exactly, including case. An unnamed resource has no value here and so
        // does not match even an empty name.
        if (resource->name == name)
            return resource;
    }
    return nullptr;
}

QStringList HXResourceFork::usedTypes() const
{
    QStringList types;
    for (const Type &entry : m_types) {
        QByteArray code;
        // Takes the code apart from the high byte down, the reverse of typeCode. Spaces stay, so
        // "STR " keeps its fourth character.
        for (int shift = 24; shift >= 0; shift -= 8) {
            const char byte = char((entry.code >> shift) & 0xFF);
            if (byte == 0)
                break;
            code.append(byte);
        }
        types.append(decodedMacRoman(code));
    }
    return types;
}

QList<qint16> HXResourceFork::usedResourcesOfType(quint32 type) const
{
    QList<qint16> identifiers;
    for (const Resource *resource : resourcesOfType(type))
        identifiers.append(resource->resourceID);
    return identifiers;
}

std::optional<QByteArray> HXResourceFork::dataForResource(qint16 resourceID, quint32 type) const
{
    const Resource *resource = find(resourceID, type);
    // A resource of zero length gives an empty array, which callers can tell apart from nothing.
    return resource ? std::optional<QByteArray>(resource->data) : std::nullopt;
}

std::optional<qint16> HXResourceFork::IDOfNamedResource(const QString &name, quint32 type) const
{
    const Resource *resource = findNamed(name, type);
    return resource ? std::optional<qint16>(resource->resourceID) : std::nullopt;
}

std::optional<QString> HXResourceFork::nameOfResource(qint16 resourceID, quint32 type) const
{
    const Resource *resource = find(resourceID, type);
    // Nothing is returned both for a missing resource and for one without a name; hasResource
    // tells them apart.
    return resource ? resource->name : std::nullopt;
}

QString HXResourceFork::decodedMacRoman(const QByteArray &bytes)
{
    // The encoding is looked up once, at first use; C++ makes that initialisation safe between
    // threads. Bytes that cannot be decoded give an empty string.
    static const TSStringEncoding macRoman = TSStringEncoding::fromIANACharSetName("macintosh");
    return macRoman.decodedString(bytes).value_or(QString());
}

QString HXResourceFork::decodedTextResource(const QByteArray &bytes)
{
    // Text ends at the first zero byte, or with the resource if there is none.
    const qsizetype end = bytes.indexOf('\0');
    return decodedMacRoman(end < 0 ? bytes : bytes.left(end));
}

QString HXResourceFork::decodedStringResource(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return {};
    // The first byte is the length, cut to the bytes that follow it. The bytes 05 61 62 claim five
    // characters but hold two, giving "ab".
    const qsizetype length = std::min<qsizetype>(quint8(bytes.at(0)), bytes.size() - 1);
    return decodedMacRoman(bytes.mid(1, length));
}

QStringList HXResourceFork::decodedStringTable(const QByteArray &bytes)
{
    QStringList strings;
    const ResourceForkReader reader(bytes);
    if (bytes.size() <= 2)
        return strings;
    const int count = int(reader.unsignedAt(0, 2));
    qint64 offset = 2;
    // Stops at the stored count or where the bytes run out, keeping the strings read so far. In 00
    // 02 01 41 02 42 43 the offsets 2 and 4 give "A" and "BC".
    while (strings.size() < count && reader.has(offset, 1)) {
        const qint64 length = reader.unsignedAt(offset, 1);
        if (!reader.has(offset + 1, length))
            break;
        strings.append(decodedMacRoman(reader.bytesAt(offset + 1, length)));
        offset += 1 + length;
    }
    return strings;
}

// Turns 20-byte records into ranges within the text. A record stores only its start, so the length
// comes from the record after it.
QList<HXResourceFork::StyleRun> HXResourceFork::decodedStyleRuns(const QByteArray &bytes, int textLength)
{
    constexpr int kRunSize = 20;
    QList<StyleRun> runs;
    const ResourceForkReader reader(bytes);
    if (!reader.has(0, 2))
        return runs;
    // The stored count is cut to the whole records present: 45 bytes hold (45 - 2) / 20 = 2,
    // whatever the count says.
    const int count = int(std::min<qint64>(reader.unsignedAt(0, 2), (bytes.size() - 2) / kRunSize));
    for (int index = 0; index < count; ++index) {
        const qint64 run = 2 + qint64(index) * kRunSize;
        const int start = int(qint32(reader.unsignedAt(run, 4)));
        // Skipping these starts also keeps the upper bound of the clamp below from going negative.
        if (start > textLength || start < 0)
            continue;
        // A run reaches to the next start, and the last one to the end of the text: starts 0 and 5
        // in a text of 8 give lengths 5 and 3. A next start that lies before this one gives length
        // 0.
        const int end = index + 1 < count ? int(qint32(reader.unsignedAt(run + kRunSize, 4))) : textLength;
        const int length = std::clamp(end - start, 0, textLength - start);
        const quint8 face = quint8(reader.unsignedAt(run + 10, 1));
        const int size = int(qint16(reader.unsignedAt(run + 12, 2)));
        const quint32 red = reader.unsignedAt(run + 14, 2);
        const quint32 green = reader.unsignedAt(run + 16, 2);
        const quint32 blue = reader.unsignedAt(run + 18, 2);
        QTextCharFormat format;
        QFont font;
        // A size of zero or less leaves the default size of QFont, which accepts only positive
        // point sizes.
        if (size > 0)
            font.setPointSize(size);
        font.setBold(face & 0x01);
        font.setItalic(face & 0x02);
        // If both width bits are set, condensed wins.
        if (face & 0x20)
            font.setStretch(QFont::Condensed);
        else if (face & 0x40)
            font.setStretch(QFont::Expanded);
        format.setFont(font);
        // Pure black counts as no colour: the foreground stays unset, so the text takes the
        // default colour of whatever shows it.
        const bool coloured = red || green || blue;
        const QColor colour = QColor::fromRgbF(float(red / 65535.0), float(green / 65535.0), float(blue / 65535.0));
        if (coloured)
            format.setForeground(colour);
        if (face & 0x08)
            format.setTextOutline(QPen(coloured ? colour : QColor(Qt::black), 5));
        if (face & 0x04) {
            format.setFontUnderline(true);
            if (coloured)
                format.setUnderlineColor(colour);
        }
        runs.append({start, length, format});
    }
    return runs;
}

std::optional<QString> HXResourceFork::stringResource(qint16 resourceID) const
{
    // A "TEXT" resource wins even when it is empty; "STR " is tried only when there is none.
    if (const std::optional<QByteArray> text = dataForResource(resourceID, typeCode("TEXT")))
        return decodedTextResource(*text);
    if (const std::optional<QByteArray> string = dataForResource(resourceID, typeCode("STR ")))
        return decodedStringResource(*string);
    return std::nullopt;
}

std::optional<QStringList> HXResourceFork::stringTableResource(qint16 resourceID) const
{
    const std::optional<QByteArray> table = dataForResource(resourceID, typeCode("STR#"));
    return table ? std::optional<QStringList>(decodedStringTable(*table)) : std::nullopt;
}

std::optional<HXResourceFork::StyledText> HXResourceFork::attributedStringResource(qint16 textID, qint16 styleID) const
{
    const std::optional<QByteArray> text = dataForResource(textID, typeCode("TEXT"));
    if (!text)
        return std::nullopt;
    StyledText styled{decodedTextResource(*text), {}};
    // A missing style resource leaves the text without runs. The length passed is that of the
    // decoded text, already cut at a zero byte, so no run reaches past what is returned.
    if (const std::optional<QByteArray> style = dataForResource(styleID, typeCode("styl")))
        styled.runs = decodedStyleRuns(*style, int(styled.text.size()));
    return styled;
}
