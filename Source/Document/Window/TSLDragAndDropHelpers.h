#pragma once

#include <QList>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>

class QMimeData;
class QObject;
class TSFile;

// Turns a drop on a document window (or on its file shelf) into file URLs:
// a file of another window's shelf gives its data file; dropped files give
// their URLs (a file in a temporary location a durable copy first); a
// browser's drag of selected text whose lines are absolute paths gives those
// files. X11 and Wayland have no file promises, so everything is known at
// once and the completion runs exactly once, before the call returns. Made
// for one drop; main thread only.
class TSLDragAndDropHelpers
{
public:
    // The types of a Chromium-based browser's drag of selected text.
    static inline const QString ChromiumWebCustomDataType = QStringLiteral("chromium/x-web-custom-data");
    static inline const QString ChromiumRendererTaintType = QStringLiteral("chromium/x-renderer-taint");

    using Completion = std::function<void(const QList<QUrl> &urls, qsizetype count)>;

    // The shelf file a drag carries when it started in a file shelf of this
    // application (the source is that shelf's strip); null otherwise.
    static std::shared_ptr<TSFile> internalFileFromDraggingInfoSource(const QObject *source, const QMimeData *data);

    // True when the drop was taken (the completion got URLs); false when
    // the caller should try something else: a shelf file of content the
    // application wrote itself (the caller stages the dragged text or image),
    // or nothing readable (the completion got none).
    bool performDragOperation(const QObject *source, const QMimeData *data, Completion completion);

    const QList<QUrl> &filePasteboardItems() const { return m_filePasteboardItems; }

private:
    void handleFile(const QUrl &url);
    bool sendCompletionIfFinished();
    static bool isBrowserTextDrag(const QMimeData *data);

    QList<QUrl> m_filePasteboardItems;
    Completion m_completionHandler;
};
