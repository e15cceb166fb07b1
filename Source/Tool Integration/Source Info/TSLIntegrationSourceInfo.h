#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <optional>

// The record that travels beside a request handed to the application's
// services: which program sent it, the label of the document it belongs in,
// and whether it goes into the front document. On the bus it is a map of
// "Source", "Label" and "OpenInFrontmostDocument" (a{sv}). The application,
// the helper program and the extensions build in this one class. A value; any thread.
class TSLIntegrationSourceInfo
{
public:
    static inline const QString PasteboardType = QStringLiteral("app.tessellarium.IntegrationSourceInfo");
    static inline const QString SourceKey = QStringLiteral("Source");
    static inline const QString LabelKey = QStringLiteral("Label");
    static inline const QString OpenInFrontmostDocumentKey = QStringLiteral("OpenInFrontmostDocument");

    static inline const QString TSLIntegrationSourceLantern = QStringLiteral("Lantern");
    static inline const QString TSLIntegrationSourceSafariExtension = QStringLiteral("SafariExtension");
    static inline const QString TSLIntegrationSourceShareExtension = QStringLiteral("ShareExtension");

    // The resource origins of the senders (the application's origin numbers).
    static constexpr qint64 LanternOrigin = 8;
    static constexpr qint64 SafariExtensionOrigin = 9;
    static constexpr qint64 ShareExtensionOrigin = 10;
    static constexpr qint64 UnknownOrigin = -1;

    TSLIntegrationSourceInfo() = default;
    explicit TSLIntegrationSourceInfo(const QString &sourceName)
        : m_sourceName(sourceName)
    {
    }

    const std::optional<QString> &sourceName() const { return m_sourceName; }
    void setSourceName(const std::optional<QString> &sourceName) { m_sourceName = sourceName; }
    const std::optional<QString> &documentLabel() const { return m_documentLabel; }
    void setDocumentLabel(const std::optional<QString> &documentLabel) { m_documentLabel = documentLabel; }
    bool openInFrontmostDocument() const { return m_openInFrontmostDocument; }
    void setOpenInFrontmostDocument(bool open) { m_openInFrontmostDocument = open; }

    // Compared exactly: "lantern" is no source name.
    qint64 resourceOrigin() const;
    // Only the three senders' own records decide; any other answers no.
    bool isFromKnownSource() const;

    // Absent values are left out; the flag is always there.
    QVariantMap pasteboardPropertyList() const;
    // None for an empty map and for a map whose values have the wrong types
    // (the source and label must be strings, the flag a boolean or a number).
    static std::optional<TSLIntegrationSourceInfo> fromPasteboardPropertyList(const QVariantMap &propertyList);

    // "Source: <name>, Label: <label>", "(null)" for an absent value.
    QString description() const;

private:
    std::optional<QString> m_sourceName;
    std::optional<QString> m_documentLabel;
    bool m_openInFrontmostDocument = false;
};
