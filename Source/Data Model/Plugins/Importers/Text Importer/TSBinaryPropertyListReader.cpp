/*
 * Decodes a binary property list into nested QVariant values. The trailer at the end of the data
 * gives the field sizes, the top object and the offset table; from there each object is found by
 * its index and decoded by its marker byte, with containers calling back for their members. The
 * trailer must be read first, because it sets the sizes and limits that the later steps rely on. A
 * failure at any depth passes up and rejects the whole list.
 */
#include "TSBinaryPropertyListReader.h"

#include <QDateTime>
#include <QTimeZone>

#include <algorithm>
#include <bit>
#include <vector>

namespace {

constexpr qint64 kPropertyListReadCorruptError = 3840;
constexpr int kTrailerSize = 32;
// Bounds the recursion, so that deeply nested containers fail instead of using up the stack.
constexpr int kMaximumDepth = 512;
// Seconds from 1970-01-01 to the format's epoch, 2001-01-01 (UTC).
constexpr qint64 kReferenceDateOffset = 978307200;

class BinaryPropertyListParser
{
public:
    // The data is held by reference and must outlive the parser.
    explicit BinaryPropertyListParser(const QByteArray &data)
        : m_data(data)
    {
    }

    bool readTrailer()
    {
        // The smallest acceptable input has the 8-byte header and the 32-byte trailer.
        if (m_data.size() < 8 + kTrailerSize)
            return false;
        const qsizetype trailer = m_data.size() - kTrailerSize;
        m_offsetSize = byteAt(trailer + 6);
        m_referenceSize = byteAt(trailer + 7);
        quint64 objectCount = 0, topObject = 0, tableOffset = 0;
        if (!readUnsigned(trailer + 8, 8, objectCount) || !readUnsigned(trailer + 16, 8, topObject)
            || !readUnsigned(trailer + 24, 8, tableOffset))
            return false;
        // Must come before the division by m_offsetSize below, which would otherwise meet a zero.
        // Eight bytes is also the most that fits a quint64.
        if (m_offsetSize < 1 || m_offsetSize > 8 || m_referenceSize < 1 || m_referenceSize > 8)
            return false;
        // The first test also rejects a list of no objects, as no index is below zero.
        if (topObject >= objectCount || tableOffset < 8 || tableOffset >= quint64(trailer))
            return false;
        // Dividing avoids the overflow that multiplying a huge count could cause. With the trailer
        // at 100, the table at 80 and 2-byte offsets, at most 10 objects pass. It also limits the
        // size of m_visiting.
        if (objectCount > (quint64(trailer) - tableOffset) / m_offsetSize)
            return false;
        m_objectCount = objectCount;
        m_topObject = topObject;
        m_tableOffset = qsizetype(tableOffset);
        m_visiting.assign(objectCount, false);
        return true;
    }

    bool readTop(QVariant &value) { return readObject(m_topObject, value, 0); }

private:
    quint8 byteAt(qsizetype offset) const { return quint8(m_data[offset]); }

    // Reads a big-endian number of 1 to 8 bytes; on failure the output keeps its old value.
    bool readUnsigned(qsizetype offset, int size, quint64 &value) const
    {
        if (offset < 0 || size < 1 || size > 8 || offset + size > m_data.size())
            return false;
        value = 0;
        for (int i = 0; i < size; ++i)
            value = (value << 8) | byteAt(offset + i);
        return true;
    }

    // Looks up an object's place in the offset table. Objects must lie after the header and before
    // the table, so the marker byte at the returned offset can be read without another check.
    bool objectOffset(quint64 index, qsizetype &offset) const
    {
        quint64 value = 0;
        if (index >= m_objectCount
            || !readUnsigned(m_tableOffset + qsizetype(index) * m_offsetSize, m_offsetSize, value))
            return false;
        if (value < 8 || value >= quint64(m_tableOffset))
            return false;
        offset = qsizetype(value);
        return true;
    }

    // The count of a container or string: the marker's low nibble, or an
    // integer object that follows when the nibble is 0xF.
    bool readCount(qsizetype &position, quint8 marker, quint64 &count) const
    {
        count = marker & 0x0F;
        // A count below 15 sits in the marker itself, and the position stays where it is.
        if (count != 0x0F)
            return true;
        if (position >= m_data.size())
            return false;
        const quint8 integerMarker = byteAt(position);
        if ((integerMarker & 0xF0) != 0x10 || (integerMarker & 0x0F) > 3)
            return false;
        // The size is 1, 2, 4 or 8 bytes. After the marker 0x5F, the bytes 10 14 mean a count of
        // 20, and the position moves on by 2 to the contents.
        const int size = 1 << (integerMarker & 0x0F);
        if (!readUnsigned(position + 1, size, count))
            return false;
        position += 1 + size;
        return true;
    }

    bool hasBytes(qsizetype position, quint64 count, quint64 unit) const
    {
        // Contents must end before the offset table. The min makes a position beyond the table
        // leave zero bytes, and the division keeps count times unit from overflowing.
        const quint64 available = quint64(m_tableOffset - std::min(position, m_tableOffset));
        return unit != 0 && count <= available / unit;
    }

    bool readReferences(qsizetype position, quint64 count, std::vector<quint64> &references) const
    {
        // Checked before the resize, so a corrupt count cannot ask for a huge allocation.
        if (!hasBytes(position, count, quint64(m_referenceSize)))
            return false;
        references.resize(count);
        for (quint64 i = 0; i < count; ++i) {
            if (!readUnsigned(position + qsizetype(i) * m_referenceSize, m_referenceSize, references[i]))
                return false;
        }
        return true;
    }

    bool readObject(quint64 index, QVariant &value, int depth)
    {
        qsizetype position = 0;
        // The order matters: objectOffset checks the index before m_visiting is read with it.
        if (depth > kMaximumDepth || !objectOffset(index, position) || m_visiting[index])
            return false;
        // Marks the objects on the path being read, so a container that holds itself fails. The
        // mark is cleared on the way out, because the same object may properly be used in several
        // places.
        m_visiting[index] = true;
        const bool ok = readObjectAt(position, value, depth);
        m_visiting[index] = false;
        return ok;
    }

    bool readObjectAt(qsizetype position, QVariant &value, int depth)
    {
        // The high half of the marker gives the kind and the low half its size or count. The
        // position then points just past the marker.
        const quint8 marker = byteAt(position++);
        switch (marker & 0xF0) {
        case 0x00:
            // Of this group only false and true are accepted; other markers, null among them,
            // reject the list.
            if (marker == 0x08 || marker == 0x09) {
                value = QVariant(marker == 0x09);
                return true;
            }
            return false;
        case 0x10:
            return readInteger(position, marker, value);
        case 0x20:
            return readReal(position, marker, value);
        case 0x30: {
            quint64 bits = 0;
            if (marker != 0x33 || !readUnsigned(position, 8, bits))
                return false;
            const double seconds = std::bit_cast<double>(bits);
            // A date is stored as seconds from 2001, possibly fractional or negative: 0.0 becomes
            // 978307200000 milliseconds.
            value = QDateTime::fromMSecsSinceEpoch(qint64((seconds + kReferenceDateOffset) * 1000.0), QTimeZone::utc());
            return true;
        }
        case 0x40: {
            quint64 count = 0;
            if (!readCount(position, marker, count) || !hasBytes(position, count, 1))
                return false;
            value = m_data.mid(position, qsizetype(count));
            return true;
        }
        case 0x50: {
            quint64 count = 0;
            if (!readCount(position, marker, count) || !hasBytes(position, count, 1))
                return false;
            // Latin-1 gives each byte a character, so bytes above 0x7F are kept instead of
            // failing.
            value = QString::fromLatin1(m_data.constData() + position, qsizetype(count));
            return true;
        }
        case 0x60:
            return readUTF16String(position, marker, value);
        case 0x80: {
            quint64 uid = 0;
            // The low half is the byte count less one: 0x80 has one byte and 0x81 two. More than
            // eight are refused by readUnsigned.
            if (!readUnsigned(position, (marker & 0x0F) + 1, uid))
                return false;
            // A map with this single key sets a UID apart from an ordinary integer.
            value = QVariantMap{{QStringLiteral("CF$UID"), qint64(uid)}};
            return true;
        }
        case 0xA0:
        // Sets are read like arrays and become lists in stored order.
        case 0xC0:
            return readArray(position, marker, value, depth);
        case 0xD0:
            return readDictionary(position, marker, value, depth);
        default:
            return false;
        }
    }

    bool readInteger(qsizetype position, quint8 marker, QVariant &value) const
    {
        const int exponent = marker & 0x0F;
        if (exponent > 4)
            return false;
        // Sixteen-byte integers hold 64-bit values in their low half.
        const int size = 1 << exponent;
        quint64 bits = 0;
        // A 16-byte integer starts 8 bytes further on, at its low half; its high half is not
        // looked at.
        if (!readUnsigned(position + (size == 16 ? 8 : 0), std::min(size, 8), bits))
            return false;
        // Values from 2^63 up stay unsigned in the 16-byte form, while eight bytes are taken as
        // signed. Shorter ones are not sign-extended: the single byte FF is 255, but eight of them
        // are -1.
        if (size == 16 && qint64(bits) < 0)
            value = bits;
        else
            value = qint64(bits);
        return true;
    }

    bool readReal(qsizetype position, quint8 marker, QVariant &value) const
    {
        quint64 bits = 0;
        // Reals are accepted only as 4-byte floats or 8-byte doubles; both end up as double.
        if (marker == 0x22 && readUnsigned(position, 4, bits)) {
            value = double(std::bit_cast<float>(quint32(bits)));
            return true;
        }
        if (marker == 0x23 && readUnsigned(position, 8, bits)) {
            value = std::bit_cast<double>(bits);
            return true;
        }
        return false;
    }

    bool readUTF16String(qsizetype position, quint8 marker, QVariant &value) const
    {
        quint64 count = 0;
        // The count is in 16-bit units, not bytes. A surrogate pair is two units and is copied as
        // such.
        if (!readCount(position, marker, count) || !hasBytes(position, count, 2))
            return false;
        QString string(qsizetype(count), Qt::Uninitialized);
        for (quint64 i = 0; i < count; ++i) {
            const qsizetype at = position + qsizetype(2 * i);
            string[qsizetype(i)] = QChar(char16_t((byteAt(at) << 8) | byteAt(at + 1)));
        }
        value = string;
        return true;
    }

    bool readArray(qsizetype position, quint8 marker, QVariant &value, int depth)
    {
        quint64 count = 0;
        std::vector<quint64> references;
        if (!readCount(position, marker, count) || !readReferences(position, count, references))
            return false;
        QVariantList items;
        items.reserve(qsizetype(count));
        for (const quint64 reference : references) {
            QVariant item;
            // One unreadable item rejects the array; value is set only after the last item
            // succeeds.
            if (!readObject(reference, item, depth + 1))
                return false;
            items.append(item);
        }
        value = items;
        return true;
    }

    bool readDictionary(qsizetype position, quint8 marker, QVariant &value, int depth)
    {
        quint64 count = 0;
        std::vector<quint64> references;
        // The count is limited before it is doubled, so that 2 * count cannot wrap around to a
        // small number that passes the later check.
        if (!readCount(position, marker, count) || count > quint64(m_data.size())
            || !readReferences(position, 2 * count, references))
            return false;
        QVariantMap members;
        for (quint64 i = 0; i < count; ++i) {
            QVariant key, member;
            // All key references come before the member references: with three pairs, key 0 is at
            // 0 and its member at 3. Keys must be strings.
            if (!readObject(references[i], key, depth + 1) || key.typeId() != QMetaType::QString
                || !readObject(references[count + i], member, depth + 1))
                return false;
            // If a key occurs twice, the later member replaces the earlier. The map sorts by key,
            // so stored order is lost.
            members.insert(key.toString(), member);
        }
        value = members;
        return true;
    }

    const QByteArray &m_data;
    int m_offsetSize = 0;
    int m_referenceSize = 0;
    quint64 m_objectCount = 0;
    quint64 m_topObject = 0;
    qsizetype m_tableOffset = 0;
    std::vector<bool> m_visiting;
};

} // namespace

bool TSBinaryPropertyListReader::isBinaryPropertyList(const QByteArray &data)
{
    // Only this version of the header is accepted; its 8 bytes are why no object offset may be
    // below 8.
    return data.startsWith("bplist00");
}

QVariant TSBinaryPropertyListReader::propertyListWithData(const QByteArray &data, PLError *error)
{
    BinaryPropertyListParser reader(data);
    QVariant value;
    // The chain stops at the first failure, so readTop runs only with a checked trailer. The error
    // is left untouched on success.
    if (isBinaryPropertyList(data) && reader.readTrailer() && reader.readTop(value))
        return value;
    if (error) {
        *error = PLError(
            PLError::CocoaDomain, kPropertyListReadCorruptError,
            {{PLError::LocalizedDescriptionKey, QStringLiteral("The data is not a valid binary property list.")}});
    }
    // Failure gives an invalid QVariant, even if part of the list could be read.
    return {};
}
