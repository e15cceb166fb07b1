/*
 * Turns the view's settings into a flat map of plain values and reads such a map back. Writing
 * goes straight from the members to the map, while reading passes through a small reader that
 * checks the stored type of each entry before it touches the property. An entry that fails the
 * check costs just its own property, so a partial map can still be restored. Both directions share
 * the keys and the order of the numbers in a list, so a new setting needs a line in each of them.
 */
#include "TSLImageComparisonViewConfiguration.h"

#include "PLArchivedColor.h"
#include "PLSizeText.h"

#include <QVariantList>

// The position in the list is the only thing that tells the numbers apart, so the callers' order
// must match the indexes used in readTransform and readInsets.
static QVariantList numbersOf(std::initializer_list<double> numbers)
{
    QVariantList list;
    for (double number : numbers)
        list.append(number);
    return list;
}

// The numbers of a stored list, or none unless it holds exactly count of them.
static std::optional<QList<double>> numbersFrom(const QVariant &stored, qsizetype count)
{
    // Asks for the exact list type, so a value that could merely be converted to a list is
    // refused.
    if (stored.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    const QVariantList list = stored.toList();
    if (list.size() != count)
        return std::nullopt;
    QList<double> numbers;
    for (const QVariant &entry : list) {
        bool ok = false;
        numbers.append(entry.toDouble(&ok));
        // One entry that is not a number discards the whole list, so that no half-read transform
        // or inset gets through. A text such as "1.5" does convert and is accepted here.
        if (!ok)
            return std::nullopt;
    }
    return numbers;
}

static void insertColor(QVariantMap &dictionary, const QString &key, const std::optional<QColor> &color)
{
    // An unset or invalid colour leaves its key out. Restoring such a map keeps whatever colour
    // the target already has, so it cannot clear one.
    if (color && color->isValid())
        dictionary.insert(key, PLArchivedColorText(*color));
}

QVariantMap TSLImageComparisonViewConfiguration::stateDictionary() const
{
    QVariantMap dictionary;
    dictionary.insert(ComparisonModeKey, m_comparisonMode);
    dictionary.insert(SourceImageKey, m_sourceImage);
    dictionary.insert(TwoUpVerticalKey, m_twoUpVertical);
    dictionary.insert(AlignmentModeKey, m_alignmentMode);
    const QTransform &t = m_manualTransform;
    // Keeps the six affine numbers; the projective ones are not stored. A shift by 12 and -3 is
    // written as 1, 0, 0, 1, 12, -3.
    dictionary.insert(ManualTransformKey, numbersOf({t.m11(), t.m12(), t.m21(), t.m22(), t.dx(), t.dy()}));
    dictionary.insert(ImageAlignmentKey, m_imageAlignment);
    dictionary.insert(MaskPoint1Key, PLStringFromPoint(m_maskPoint1));
    dictionary.insert(MaskPoint2Key, PLStringFromPoint(m_maskPoint2));
    dictionary.insert(DifferenceModeKey, m_differenceMode);
    dictionary.insert(DifferenceMaskOpacityKey, m_differenceMaskOpacity);
    insertColor(dictionary, DifferenceMaskSimilarityHighlightColorKey, m_similarityColor);
    insertColor(dictionary, DifferenceMaskDifferenceHighlightColorKey, m_differenceColor);
    dictionary.insert(ZoomFactorKey, m_zoomFactor);
    dictionary.insert(ZoomModeKey, m_zoomMode);
    dictionary.insert(RelativeScrollCenterKey, PLStringFromPoint(m_relativeScrollCenter));
    dictionary.insert(CurrentToolModeKey, m_currentToolMode);
    dictionary.insert(MiniMapBehaviorKey, m_miniMapBehavior);
    const QMarginsF &insets = m_contentInsets;
    // The stored order differs from that of the QMarginsF constructor, which takes left, top,
    // right, bottom.
    dictionary.insert(ContentInsetsKey, numbersOf({insets.top(), insets.left(), insets.bottom(), insets.right()}));
    insertColor(dictionary, BackgroundColorKey, m_backgroundColor);
    insertColor(dictionary, TransparencyColorKey, m_transparencyColor);
    dictionary.insert(FlickeringKey, m_flickering);
    dictionary.insert(FlickerIntervalKey, m_flickerInterval);
    return dictionary;
}

namespace {

// Reads one key of the dictionary into a property, leaving the property as it
// was when the key is missing or holds something else.
class DictionaryReader
{
public:
    explicit DictionaryReader(const QVariantMap &dictionary)
        : m_dictionary(dictionary)
    {
    }

    // A missing key gives an invalid variant, whose conversion leaves ok false, and the property
    // keeps its value. The signed and double readers work in the same way.
    void readUnsigned(const QString &key, quint64 &property) const
    {
        bool ok = false;
        const quint64 value = number(key).toULongLong(&ok);
        if (ok)
            property = value;
    }
    void readSigned(const QString &key, qint64 &property) const
    {
        bool ok = false;
        const qint64 value = number(key).toLongLong(&ok);
        if (ok)
            property = value;
    }
    void readDouble(const QString &key, double &property) const
    {
        bool ok = false;
        const double value = number(key).toDouble(&ok);
        if (ok)
            property = value;
    }
    // QVariant::toBool reports no failure, so validity is tested instead. A stored number is
    // accepted too: 0 reads as false and 1 as true.
    void readBool(const QString &key, bool &property) const
    {
        const QVariant value = number(key);
        if (value.isValid())
            property = value.toBool();
    }
    void readPoint(const QString &key, QPointF &property) const
    {
        const QVariant value = m_dictionary.value(key);
        if (value.typeId() == QMetaType::QString)
            property = PLPointFromString(value.toString());
    }
    // Assigns only when a colour was read, so an absent or unreadable entry does not reset the
    // property to unset.
    void readColor(const QString &key, std::optional<QColor> &property) const
    {
        if (const std::optional<QColor> color = PLColorFromArchivedText(m_dictionary.value(key)))
            property = color;
    }
    void readTransform(const QString &key, QTransform &property) const
    {
        // Six numbers go back in the order in which stateDictionary wrote them. A list of five
        // yields nothing and leaves the transform alone.
        if (const auto n = numbersFrom(m_dictionary.value(key), 6))
            property = QTransform((*n)[0], (*n)[1], (*n)[2], (*n)[3], (*n)[4], (*n)[5]);
    }
    // A stored 1, 2, 3, 4 becomes left 2, top 1, right 4, bottom 3.
    void readInsets(const QString &key, QMarginsF &property) const
    {
        // Stored top, left, bottom, right.
        if (const auto n = numbersFrom(m_dictionary.value(key), 4))
            property = QMarginsF((*n)[1], (*n)[0], (*n)[3], (*n)[2]);
    }

private:
    // The stored value when it is a number or a boolean, else nothing.
    QVariant number(const QString &key) const
    {
        const QVariant value = m_dictionary.value(key);
        // QVariant would also convert a text such as "3" to a number. Filtering by type first
        // keeps texts, lists and other kinds out of the numeric and boolean properties.
        switch (value.typeId()) {
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Double:
            return value;
        default:
            return {};
        }
    }

    // A reference, not a copy: the map has to outlive the reader, as it does in
    // restoreFromStateDictionary.
    const QVariantMap &m_dictionary;
};

} // namespace

// The keys are independent of one another, so the order of the calls does not matter. On a freshly
// made configuration a missing key leaves the default from the header; on a used one it leaves the
// earlier setting.
void TSLImageComparisonViewConfiguration::restoreFromStateDictionary(const QVariantMap &dictionary)
{
    const DictionaryReader reader(dictionary);
    reader.readUnsigned(ComparisonModeKey, m_comparisonMode);
    reader.readUnsigned(SourceImageKey, m_sourceImage);
    reader.readBool(TwoUpVerticalKey, m_twoUpVertical);
    reader.readUnsigned(AlignmentModeKey, m_alignmentMode);
    reader.readTransform(ManualTransformKey, m_manualTransform);
    reader.readUnsigned(ImageAlignmentKey, m_imageAlignment);
    reader.readPoint(MaskPoint1Key, m_maskPoint1);
    reader.readPoint(MaskPoint2Key, m_maskPoint2);
    reader.readUnsigned(DifferenceModeKey, m_differenceMode);
    reader.readDouble(DifferenceMaskOpacityKey, m_differenceMaskOpacity);
    reader.readColor(DifferenceMaskSimilarityHighlightColorKey, m_similarityColor);
    reader.readColor(DifferenceMaskDifferenceHighlightColorKey, m_differenceColor);
    reader.readDouble(ZoomFactorKey, m_zoomFactor);
    // The zoom mode is the one setting read as a signed number, to match its member.
    reader.readSigned(ZoomModeKey, m_zoomMode);
    reader.readPoint(RelativeScrollCenterKey, m_relativeScrollCenter);
    reader.readUnsigned(CurrentToolModeKey, m_currentToolMode);
    reader.readUnsigned(MiniMapBehaviorKey, m_miniMapBehavior);
    reader.readInsets(ContentInsetsKey, m_contentInsets);
    reader.readColor(BackgroundColorKey, m_backgroundColor);
    reader.readColor(TransparencyColorKey, m_transparencyColor);
    reader.readBool(FlickeringKey, m_flickering);
    reader.readDouble(FlickerIntervalKey, m_flickerInterval);
}
