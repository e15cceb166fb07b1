#pragma once

#include "VLOperation.h"

#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <mutex>

// The background detection of a resource's type identifier: the declared
// type of the file when an importer accepts it, content sniffing for what
// the declared type does not name, a few fixed corrections and the user's
// overrides. Runs on the resource's detection queue; the result is read
// once the task has finished. Any thread.
class TSFileUTIFetchTask : public VLOperation
{
    Q_OBJECT

public:
    static inline const QString NullDevicePath = QStringLiteral("/dev/null");

    // The plug-in table's supported type identifiers, in its order. The
    // plug-in table installs it; until then no declared type is accepted
    // outright and every file is sniffed.
    using SupportedUTIsProvider = std::function<QStringList()>;
    static void setSupportedUTIsProvider(SupportedUTIsProvider provider);

    // Reads the user defaults when made on the main thread (as resources make
    // it); made elsewhere, both preferences count as off.
    explicit TSFileUTIFetchTask(QUrl url);

    const QUrl &URL() const { return m_URL; }
    // Empty until set, and when no rule gives a type.
    QString UTI() const;

    void main() override;

    // The two steps, for callers that classify without a queue.
    QString _resolveLocalUTI() const;
    QString _sniffUTI(const QString &current) const;

    struct TypeDetectionDefaults
    {
        bool interpretSVGAsImage = false;
        // Extensions whose declared type is ignored.
        QStringList overrideFileTypes;
    };
    const TypeDetectionDefaults &defaults() const { return m_defaults; }
    void setDefaults(TypeDetectionDefaults defaults) { m_defaults = std::move(defaults); }

private:
    QUrl m_URL;
    TypeDetectionDefaults m_defaults;
    mutable std::mutex m_mutex;
    QString m_UTI;
};
