/*
 * Maps an example type to a fixed list of resource URLs, copies what they name into a fresh folder
 * and hands the copies to the document opener. Errors travel up through a PLError reference and
 * are logged and captured in one place, openExampleOfType. The opener runs only when the number of
 * copies equals the number of URLs, but the copies that were made are returned in either case.
 */
#include "TSLExamplesController.h"

#include "PLError.h"
#include "PLPrivateTemporaryDirectory.h"
#include "TSLAnalytics.h"
#include "TSStagingController.h"

#include <QAction>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QUuid>

namespace {

// The joined text is parsed as a URL, so a '#', '?' or '%' in a name would not be taken literally.
QList<QUrl> exampleURLsForNames(std::initializer_list<const char *> names)
{
    QList<QUrl> urls;
    const QString base = TSLExamplesController::exampleContentBaseURL().toString();
    for (const char *name : names)
        urls.append(QUrl(base + QLatin1Char('/') + QLatin1String(name)));
    return urls;
}

// QFile knows resources by a leading colon: "qrc:/Example Content/Base.txt" becomes ":/Example
// Content/Base.txt".
QString exampleSourcePath(const QUrl &url)
{
    return url.scheme() == QLatin1String("qrc") ? QLatin1Char(':') + url.path() : url.toLocalFile();
}

PLError exampleCopyError(const QString &path, const QString &reason)
{
    return PLError(
        PLError::CocoaDomain, 4 /* the file could not be copied */,
        {{PLError::LocalizedDescriptionKey, QStringLiteral("“%1” could not be copied: %2").arg(path, reason)}});
}

// Resources are read-only; the copies are the user's to edit.
constexpr QFileDevice::Permissions ExampleCopyPermissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

bool copyExampleFile(const QString &source, const QString &destination, PLError &error)
{
    QFile file(source);
    // copy() does not overwrite, so an existing destination counts as a failure.
    if (!file.copy(destination)) {
        error = exampleCopyError(source, file.errorString());
        return false;
    }
    QFile::setPermissions(destination, ExampleCopyPermissions);
    return true;
}

// A file, or a folder with everything in it.
bool copyExampleItem(const QString &source, const QString &destination, PLError &error)
{
    const QFileInfo info(source);
    if (!info.exists()) {
        error = exampleCopyError(source, QStringLiteral("no such file"));
        return false;
    }
    if (!info.isDir())
        return copyExampleFile(source, destination, error);
    if (!QDir().mkpath(destination)) {
        error = exampleCopyError(source, QStringLiteral("the folder could not be made"));
        return false;
    }
    // Hidden entries are listed too, and a folder comes before what it holds, so its target exists
    // when its files are copied.
    QDirIterator entries(source, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QString path = entries.next();
        // The path relative to the source keeps the tree: "src/tally.c" ends up at "src/tally.c"
        // below the destination.
        const QString target = destination + QLatin1Char('/') + QDir(source).relativeFilePath(path);
        // True means failure here. A failed file copy has already filled in the error and a failed
        // mkpath has not, which is why the null check follows. That check relies on the caller
        // passing a null error.
        if (entries.fileInfo().isDir() ? !QDir().mkpath(target) : !copyExampleFile(path, target, error)) {
            if (error.isNull())
                error = exampleCopyError(path, QStringLiteral("the folder could not be made"));
            return false;
        }
    }
    return true;
}

} // namespace

TSLExamplesController &TSLExamplesController::sharedController()
{
    // Made on first use and never deleted, so it stays valid until the process ends.
    static TSLExamplesController *controller = new TSLExamplesController;
    return *controller;
}

TSLExamplesController::TSLExamplesController()
    : m_documentOpener([](int exampleType, const QList<QUrl> &copies) {
        // The staging controller is looked up when an example opens, not when this object is
        // constructed.
        TSStagingController::sharedController().openExampleDocumentOfType(exampleType, copies);
    })
{
}

QUrl TSLExamplesController::exampleContentBaseURL()
{
    return QUrl(QStringLiteral("qrc:/") + ExampleContentFolderName);
}

QList<QUrl> TSLExamplesController::exampleTextComparisonURLs()
{
    return exampleURLsForNames({"CrazyOnes_v1.txt", "CrazyOnes_v2.txt"});
}

QList<QUrl> TSLExamplesController::exampleTextMergeURLs()
{
    // The two changed sides, the merge result, the common base.
    return exampleURLsForNames({"ChangeA.txt", "ChangeB.txt", "Merge.txt", "Base.txt"});
}

QList<QUrl> TSLExamplesController::exampleImageComparisonURLs()
{
    return exampleURLsForNames({"Image_A.jpg", "Image_B.jpg", "Image_C.jpg"});
}

QList<QUrl> TSLExamplesController::exampleFolderComparisonURLs()
{
    return exampleURLsForNames({"Plover 6.3.0", "Plover 7.11.0"});
}

QList<QUrl> TSLExamplesController::urlsForExampleType(int exampleType)
{
    switch (exampleType) {
    case TextComparison:
        return exampleTextComparisonURLs();
    case TextMerge:
        return exampleTextMergeURLs();
    case ImageComparison:
        return exampleImageComparisonURLs();
    case FolderComparison:
        return exampleFolderComparisonURLs();
    default:
        return {};
    }
}

void TSLExamplesController::openExampleOfType(int exampleType)
{
    const QList<QUrl> urls = urlsForExampleType(exampleType);
    if (!urls.isEmpty())
        openExampleOfType(exampleType, urls);
}

QList<QUrl> TSLExamplesController::openExampleOfType(int exampleType, const QList<QUrl> &urls)
{
    if (urls.isEmpty())
        return {};
    PLError folderError;
    const QString privateFolder = PLPrivateTemporaryDirectory::path(&folderError);
    // An empty private path stays empty here instead of turning into a path at the root of the
    // file system. The new UUID keeps each opening apart from earlier copies of the same example.
    const QString folder = privateFolder.isEmpty() ? QString()
                                                   : privateFolder + QLatin1Char('/')
            + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + QLatin1Char('/') + ExampleFolderName;
    QList<QUrl> copies;
    if (folder.isEmpty() || !QDir().mkpath(folder)) {
        // The error is still null when the private folder was available but the folder inside it
        // could not be made.
        if (folderError.isNull())
            folderError = exampleCopyError(folder, QStringLiteral("the folder could not be made"));
        qCritical("%s", qUtf8Printable(FolderFailedLogFormat.arg(folderError.localizedDescription())));
        TSLAnalytics::sharedAnalytics().captureError(folderError);
    } else {
        for (const QUrl &url : urls) {
            // Only the last part of the URL names the copy, so the files of one call need
            // different names.
            const QString destination = folder + QLatin1Char('/') + url.fileName();
            PLError error;
            if (copyExampleItem(exampleSourcePath(url), destination, error)) {
                copies.append(QUrl::fromLocalFile(destination));
                // A failure does not end the loop, so the remaining files are still tried and each
                // failure is logged.
                continue;
            }
            qCritical("%s", qUtf8Printable(CopyFailedLogFormat.arg(error.localizedDescription())));
            TSLAnalytics::sharedAnalytics().captureError(error);
        }
    }
    // Also reached when no folder could be made, with no copies at all. With three images and one
    // failed copy, 2 differs from 3 and the opener is not called.
    if (copies.size() != urls.size()) {
        qCritical("%s", qUtf8Printable(NotAllCopiedLogText));
        return copies;
    }
    if (m_documentOpener)
        m_documentOpener(exampleType, copies);
    return copies;
}
