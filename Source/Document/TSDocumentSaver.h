#pragma once

#include "PLError.h"
#include "TSDocument.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TSFile;

// Writes a document's files: the text comparison's edited sides off the
// main thread, one save at a time, a side to a place the user picks, and the
// single writes of merges and changesets; keeps where the written files were
// at the last save to ask about renames. Owned by its document; main thread
// only.
class TSDocumentSaver : public QObject
{
    Q_OBJECT

public:
    using SaveCompletion = TSDocument::SaveCompletion;
    using SaveOperationType = TSDocument::SaveOperationType;

    explicit TSDocumentSaver(TSDocument &document);

    // Writes the edited sides off the main thread, then marks them saved and
    // compares again; a save asked for meanwhile waits for this one.
    void saveTextComparison(SaveCompletion completion);
    // Save As and Save To of a text comparison: the side of the focused pane
    // (B unless a pane of A has the focus) goes to a file the user picks.
    void saveSideToChosenLocation(SaveOperationType operation, SaveCompletion completion);
    // Whether a save of the text comparison is writing its files now.
    bool isSavingText() const { return m_textSaveRunning; }
    // Runs the action once the running save of the text comparison ended.
    void afterTextSave(std::function<void()> action) { m_afterTextSave.append(std::move(action)); }

    // Writes one text atomically in its encoding, telling the resource of
    // that file that the change is its own; no text writes nothing.
    bool writeString(const std::optional<QString> &text, const QUrl &url, const TSStringEncoding &encoding,
                     bool withUTF8ByteOrderMark, PLError *error);
    // Sets the URL being saved around one write and tells the resource of
    // that file that the change is its own.
    bool writeBracketed(const QUrl &url, const std::function<bool()> &write);
    // Takes the URLs of the resources to be written at the start of a save.
    void storeURLsOfResourcesBeingWritten();
    // The shown resources whose file moved since the last save, each with
    // its URL at that save; empty before the first save or after the files
    // were swapped for others.
    QList<QPair<std::shared_ptr<TSResource>, QUrl>> resourcesRenamedSinceLastSave() const;
    // Asks, when files were renamed since the last save, whether to save
    // under the new names; the answer says whether the save may go on.
    void checkForSavingAllowed(std::function<void(bool allowed)> completion);

private:
    // The edited sides of the text scope, A then B, each with the text to write.
    struct SideWrite
    {
        std::shared_ptr<TSFile> file;
        std::shared_ptr<TSResource> resource;
        QUrl url;
        // Nothing for a side the scope has no text of: nothing is written.
        std::optional<QString> text;
        TSStringEncoding encoding;
        bool withUTF8ByteOrderMark = false;
        // The side's change count when its text was taken: an edit made
        // during the write leaves it unsaved.
        qint64 changeCount = 0;
    };
    std::vector<SideWrite> editedSidesToWrite() const;
    // On the main thread once the writes ended: written holds how many of
    // them reached their files (B is never written after A failed).
    void finishTextSave(const std::vector<SideWrite> &writes, std::size_t written, const PLError &error,
                        SaveCompletion completion);
    // Writes a side's shown text to a file the user chose; after Save As the
    // side shows that file. A failure is shown on the window.
    bool writeSideToChosenLocation(const std::shared_ptr<TSFile> &side, const QUrl &url, SaveOperationType operation);
    void offerToSaveTemporarySides(const QList<std::shared_ptr<TSFile>> &sides, SaveCompletion completion);
    // The error with its description naming the file instead of the document.
    PLError rewriteError(const PLError &error, const QUrl &relevantURL) const;

    TSDocument &m_document;
    // The URL being written; stays set after a failed write until its error was shown.
    QUrl m_urlBeingSaved;
    bool m_textSaveRunning = false;
    // What waits for the running save: a second save, a close check.
    QList<std::function<void()>> m_afterTextSave;
    // Each written resource with its URL at the start of the last save.
    std::optional<QList<QPair<std::shared_ptr<TSResource>, QUrl>>> m_resourcesToSavedURLs;
};
