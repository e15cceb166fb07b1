#pragma once

#include "PLError.h"
#include "VLOperation.h"

#include <QSet>
#include <QStringList>
#include <QVariantList>

#include <mutex>
#include <optional>

// Finds the theme files (by extension) at the top level of the resource
// folders and reads each into a property list (XML or binary), in sorted
// path order, so the result does not depend on the file system's listing
// order. Reading stops at the first file that cannot be read or parsed; the
// lists read before it are kept. Runs once on its creator's queue; its
// results are read on other threads, under a lock.
class _TSScopePlistLoadOperation : public VLOperation
{
    Q_OBJECT

public:
    static inline const QString ErrorDomain = QStringLiteral("TSScopePlistLoadOperationErrorDomain");
    static constexpr qint64 NoThemeErrorCode = 0;

    // Extensions without the dot.
    QSet<QString> propertyListFileExtensions() const;
    void setPropertyListFileExtensions(const QSet<QString> &extensions);
    // Where the theme files ship; the application's resources (":/") unless set.
    QStringList resourceFolders() const;
    void setResourceFolders(const QStringList &folders);

    // The property lists read, each once; nothing when none could be read.
    std::optional<QVariantList> result() const;
    // Set only when result() is nothing: the error above, with the failed
    // read's error underneath when there was one.
    PLError error() const;

    void main() override;

    // The files of the extensions at the top level of the folders, sorted, each once.
    QStringList _propertyListURLs() const;
    std::optional<QVariantList> _loadPropertyLists(PLError *error) const;

private:
    mutable std::mutex m_lock;
    QSet<QString> m_extensions;
    QStringList m_folders{QStringLiteral(":/")};
    std::optional<QVariantList> m_result;
    PLError m_error;
};
