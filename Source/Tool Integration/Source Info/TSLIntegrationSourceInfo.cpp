/*
 * Converts the sender record to the variant map that goes over the bus and back, and turns the
 * sender's name into an origin number. The two map functions are a pair: the reader takes the keys
 * the writer sets, but checks the type of each value first. Whether a sender is known is derived
 * from the origin number, so a new sender needs its branch in resourceOrigin.
 */
#include "TSLIntegrationSourceInfo.h"

qint64 TSLIntegrationSourceInfo::resourceOrigin() const
{
    if (!m_sourceName)
        return UnknownOrigin;
    if (*m_sourceName == TSLIntegrationSourceLantern)
        return LanternOrigin;
    if (*m_sourceName == TSLIntegrationSourceShareExtension)
        return ShareExtensionOrigin;
    if (*m_sourceName == TSLIntegrationSourceSafariExtension)
        return SafariExtensionOrigin;
    return UnknownOrigin;
}

bool TSLIntegrationSourceInfo::isFromKnownSource() const
{
    return resourceOrigin() != UnknownOrigin;
}

QVariantMap TSLIntegrationSourceInfo::pasteboardPropertyList() const
{
    QVariantMap propertyList{{OpenInFrontmostDocumentKey, m_openInFrontmostDocument}};
    // A missing key stands for an absent value, so an empty label is still sent and comes back as
    // present but empty.
    if (m_sourceName)
        propertyList.insert(SourceKey, *m_sourceName);
    if (m_documentLabel)
        propertyList.insert(LabelKey, *m_documentLabel);
    return propertyList;
}

static bool sourceInfoValueIsString(const QVariant &value)
{
    return value.typeId() == QMetaType::QString;
}

static bool sourceInfoValueIsFlag(const QVariant &value)
{
    // A sender may encode the flag in several integer widths. Text and floating-point values reach
    // the default, so the string "true" is refused.
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::UChar:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

std::optional<TSLIntegrationSourceInfo>
TSLIntegrationSourceInfo::fromPasteboardPropertyList(const QVariantMap &propertyList)
{
    if (propertyList.isEmpty())
        return std::nullopt;
    // A missing key leaves the default in place, while one value of the wrong type rejects the
    // whole record. Unknown keys are ignored.
    TSLIntegrationSourceInfo info;
    if (propertyList.contains(SourceKey)) {
        if (!sourceInfoValueIsString(propertyList.value(SourceKey)))
            return std::nullopt;
        info.m_sourceName = propertyList.value(SourceKey).toString();
    }
    if (propertyList.contains(LabelKey)) {
        if (!sourceInfoValueIsString(propertyList.value(LabelKey)))
            return std::nullopt;
        info.m_documentLabel = propertyList.value(LabelKey).toString();
    }
    if (propertyList.contains(OpenInFrontmostDocumentKey)) {
        const QVariant flag = propertyList.value(OpenInFrontmostDocumentKey);
        if (!sourceInfoValueIsFlag(flag))
            return std::nullopt;
        // Numbers count as set unless zero: 1, 2 and -1 all give true.
        info.m_openInFrontmostDocument = flag.toLongLong() != 0;
    }
    return info;
}

QString TSLIntegrationSourceInfo::description() const
{
    const QString absent = QStringLiteral("(null)");
    // One arg call with all four values substitutes in a single pass, so a label that contains
    // "%1" is printed as it is.
    return QStringLiteral("%1: %2, %3: %4")
        .arg(SourceKey, m_sourceName.value_or(absent), LabelKey, m_documentLabel.value_or(absent));
}
