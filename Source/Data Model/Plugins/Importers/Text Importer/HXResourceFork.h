#pragma once

#include "PLError.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTextCharFormat>

#include <optional>

// Read-only access to a file's classic resources: typed, numbered and
// optionally named blobs of a resource fork, parsed from the fork's own
// layout (big-endian header, map, type list, reference lists and names in
// Mac OS Roman). The fork comes from the file's extended attribute
// "user.com.apple.ResourceFork", else from the AppleDouble file "._name" beside it,
// else from the file itself read as a flat resource file. Nothing is ever
// created or written. Decoders for "STR ", "STR#", "TEXT" and "styl"
// resources. A plain value; any thread.
class HXResourceFork
{
public:
    // A four-character code, first character in the high byte ("TEXT", "STR#").
    static quint32 typeCode(const char (&code)[5]);

    // The fork of the file, or nothing with a POSIX error (ENOENT for a
    // missing file) or an error of the fork's format.
    static std::optional<HXResourceFork> forkOfFile(const QString &path, PLError *error = nullptr);
    // The fork laid out in the bytes; nothing when they are not one.
    static std::optional<HXResourceFork> forkWithData(const QByteArray &forkBytes);

    int countOfTypes() const { return int(m_types.size()); }
    // Each type as four characters of Mac OS Roman (a zero byte ends one early).
    QStringList usedTypes() const;
    // The IDs of the type's resources in the fork's order.
    QList<qint16> usedResourcesOfType(quint32 type) const;
    bool hasResource(qint16 resourceID, quint32 type) const { return dataForResource(resourceID, type).has_value(); }
    std::optional<QByteArray> dataForResource(qint16 resourceID, quint32 type) const;
    std::optional<qint16> IDOfNamedResource(const QString &name, quint32 type) const;
    std::optional<QString> nameOfResource(qint16 resourceID, quint32 type) const;

    // The "TEXT" resource as text, else the "STR " resource; nothing when neither exists.
    std::optional<QString> stringResource(qint16 resourceID) const;
    // The "STR#" resource's strings; nothing when it is absent.
    std::optional<QStringList> stringTableResource(qint16 resourceID) const;

    // One styled range of a text.
    struct StyleRun
    {
        int start = 0;
        int length = 0;
        QTextCharFormat format;
    };
    struct StyledText
    {
        QString text;
        QList<StyleRun> runs;
    };
    // The "TEXT" resource styled by the "styl" resource of the style ID when there is one; nothing without the text.
    std::optional<StyledText> attributedStringResource(qint16 textID, qint16 styleID) const;

    // Decoders of a resource's bytes, as the resource types lay them out.
    static QString decodedMacRoman(const QByteArray &bytes);
    static QString decodedTextResource(const QByteArray &bytes);
    static QString decodedStringResource(const QByteArray &bytes);
    static QStringList decodedStringTable(const QByteArray &bytes);
    static QList<StyleRun> decodedStyleRuns(const QByteArray &bytes, int textLength);

private:
    struct Resource
    {
        qint16 resourceID = 0;
        std::optional<QString> name;
        QByteArray data;
    };
    struct Type
    {
        quint32 code = 0;
        QList<Resource> resources;
    };
    QList<const Resource *> resourcesOfType(quint32 type) const;
    const Resource *find(qint16 resourceID, quint32 type) const;
    const Resource *findNamed(const QString &name, quint32 type) const;

    QList<Type> m_types;
};
