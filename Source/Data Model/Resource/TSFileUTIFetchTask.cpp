/*
 * Finds the type identifier of a local file from its path, its declared type and, where these do
 * not settle it, its content. The preferences are copied at construction, so main() works on that
 * copy alone. The result is stored under m_mutex, where UTI() reads it from other threads. The
 * provider of supported types is shared by all tasks and has a mutex of its own.
 */
#include "TSFileUTIFetchTask.h"

#include "PLUserDefaults.h"
#include "TSContentSniffer.h"
#include "TSResourceTypeKeys.h"
#include "UTType.h"
#include "VLMainThread.h"

#include <QFileInfo>

static std::mutex providerMutex;
static TSFileUTIFetchTask::SupportedUTIsProvider supportedUTIsProvider;

void TSFileUTIFetchTask::setSupportedUTIsProvider(SupportedUTIsProvider provider)
{
    std::lock_guard lock(providerMutex);
    supportedUTIsProvider = std::move(provider);
}

static QStringList supportedUTIs()
{
    // The provider runs with the lock held, so it must not call setSupportedUTIsProvider: the
    // mutex is not recursive.
    std::lock_guard lock(providerMutex);
    return supportedUTIsProvider ? supportedUTIsProvider() : QStringList();
}

TSFileUTIFetchTask::TSFileUTIFetchTask(QUrl url)
    : m_URL(std::move(url))
{
    // The user defaults belong to the main thread, and the main thread may be
    // waiting for this very task (a resource's UTI()): read them now.
    if (!VL_isMainThread())
        return;
    PLUserDefaults &userDefaults = PLUserDefaults::standardUserDefaults();
    m_defaults.interpretSVGAsImage = userDefaults.boolForKey(TSLInterpretSVGAsImageKey);
    m_defaults.overrideFileTypes = userDefaults.objectForKey(TSLOverrideFileTypesKey).toStringList();
}

QString TSFileUTIFetchTask::UTI() const
{
    std::lock_guard lock(m_mutex);
    return m_UTI;
}

void TSFileUTIFetchTask::main()
{
    if (!m_URL.isLocalFile())
        return;
    // Resolved before the lock is taken, so callers of UTI() do not wait while the file is
    // examined.
    const QString result = _resolveLocalUTI();
    std::lock_guard lock(m_mutex);
    m_UTI = result;
}

QString TSFileUTIFetchTask::_resolveLocalUTI() const
{
    const QString path = m_URL.toLocalFile();
    if (path == NullDevicePath)
        return UTType::TextIdentifier;
    const QFileInfo info(path);
    if (!info.exists())
        return UTType::TextIdentifier;
    if (info.isDir())
        return UTType::DirectoryIdentifier;

    const TypeDetectionDefaults &defaults = m_defaults;
    UTType declared = UTType::contentTypeOfFileAtPath(path);
    // Comes before the overrides, so this preference wins even when "svg" is among the overridden
    // extensions.
    if (defaults.interpretSVGAsImage && declared.conformsToIdentifier(UTType::SVGIdentifier))
        return UTType::ImageIdentifier;

    // The content is TOML whatever the suffix says. As the first branch, it also keeps an override
    // of "lock" from applying.
    if (info.fileName() == QLatin1String("poetry.lock")) {
        declared = UTType::typeWithFilenameExtension(QStringLiteral("toml"), UTType::text());
    } else if (declared.conformsToIdentifier(UTType::MPEG2TransportStreamIdentifier)) {
        // Video streams and TypeScript sources share the extension "ts", so the content decides.
        if (TSContentSniffer::sharedClassificationForFilePath(path) == TSContentClassificationText)
            declared = UTType::typeWithFilenameExtension(QStringLiteral("ts"), UTType::text());
    } else if (!info.suffix().isEmpty() && defaults.overrideFileTypes.contains(info.suffix())) {
        // An invalid type sends the file to sniffing below. The comparison is case-sensitive:
        // "TXT" is not covered by "txt".
        declared = UTType();
    }

    if (!declared.isValid() || declared.identifier() == UTType::DataIdentifier)
        return _sniffUTI(QString());
    for (const QString &supported : supportedUTIs()) {
        // The file's own type is returned, not the broader supported one it conforms to.
        if (declared.conformsToIdentifier(supported))
            return declared.identifier();
    }
    const QString sniffed = _sniffUTI(QString());
    return sniffed.isEmpty() ? declared.identifier() : sniffed;
}

QString TSFileUTIFetchTask::_sniffUTI(const QString &current) const
{
    switch (TSContentSniffer::sharedClassificationForFilePath(m_URL.toLocalFile())) {
    case TSContentClassificationText:
        return UTType::TextIdentifier;
    case TSContentClassificationJSON:
        return UTType::JSONIdentifier;
    case TSContentClassificationImage:
        return UTType::ImageIdentifier;
    default:
        return current;
    }
}
