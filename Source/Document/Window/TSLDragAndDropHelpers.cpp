/*
 * Tries the sources of a drop in a fixed order: a shelf file first, then browser text, then the
 * drag's URLs. Shelf files are answered directly; the other two collect URLs in a member list and
 * end in one shared step that reports them. The return value tells whether any URL was delivered.
 */
#include "TSLDragAndDropHelpers.h"

#include "NSURLGRNLAdditions.h"
#include "TSFile.h"
#include "TSLFileShelfPasteboard.h"
#include "TSLFileShelfViewController.h"
#include "TSResource.h"

#include <QDir>
#include <QMimeData>

#include <utility>

std::shared_ptr<TSFile> TSLDragAndDropHelpers::internalFileFromDraggingInfoSource(const QObject *source,
                                                                                  const QMimeData *data)
{
    TSLFileShelfViewController *shelf = TSLFileShelfViewController::shelfForWidget(source);
    return shelf ? shelf->fileForGUID(TSLFileShelfPasteboard::shelfItemGUID(data)) : nullptr;
}

bool TSLDragAndDropHelpers::isBrowserTextDrag(const QMimeData *data)
{
    return data->hasFormat(ChromiumWebCustomDataType) && data->hasText() && !data->hasImage();
}

bool TSLDragAndDropHelpers::performDragOperation(const QObject *source, const QMimeData *data, Completion completion)
{
    const std::shared_ptr<TSFile> shelfFile = internalFileFromDraggingInfoSource(source, data);
    const std::shared_ptr<TSResource> resource = shelfFile ? shelfFile->resource() : nullptr;
    // Reports no URLs and stops here, without trying the URLs the drag itself may carry.
    if (resource && resource->isDynamicResource()) {
        if (completion)
            completion({}, 0);
        return false;
    }
    // The data file's URL is passed on as it is. A temporary resource or an invalid URL falls
    // through to the drag's own data.
    if (resource && !resource->isTemporaryResource() && resource->dataURL().isValid()) {
        if (completion)
            completion({resource->dataURL()}, 1);
        return true;
    }
    m_completionHandler = std::move(completion);
    if (!data)
        return sendCompletionIfFinished();
    if (isBrowserTextDrag(data)) {
        for (const QString &line : data->text().split(QLatin1Char('\n'))) {
            // Trimming also removes the carriage return of a CRLF line end, so "/tmp/a.txt\r"
            // becomes "/tmp/a.txt". Lines that are not absolute paths are skipped.
            const QString path = line.trimmed();
            if (QDir::isAbsolutePath(path))
                handleFile(QUrl::fromLocalFile(path));
        }
    } else {
        for (const QUrl &url : data->urls()) {
            if (url.isLocalFile())
                handleFile(url);
        }
    }
    return sendCompletionIfFinished();
}

void TSLDragAndDropHelpers::handleFile(const QUrl &url)
{
    const QUrl reliable = grnl_reliableFileURL(url);
    // A URL without a valid reliable form is dropped, so the count can be lower than the number of
    // files dragged.
    if (reliable.isValid())
        m_filePasteboardItems.append(reliable);
}

bool TSLDragAndDropHelpers::sendCompletionIfFinished()
{
    // List and handler are emptied before the handler runs, so it cannot run twice and the next
    // drop starts with an empty list.
    const QList<QUrl> urls = std::exchange(m_filePasteboardItems, {});
    if (Completion completion = std::exchange(m_completionHandler, nullptr))
        completion(urls, urls.size());
    return !urls.isEmpty();
}
