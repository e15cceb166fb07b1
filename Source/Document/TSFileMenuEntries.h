#pragma once

#include <QList>

class QAction;
class QObject;
class TSFile;
class UTType;

// The context-menu entries of a compared file and the commands behind them.
// Each entry acts on the file while it lives; the actions belong to the
// parent. Main thread.
class TSFileMenuEntries
{
public:
    TSFileMenuEntries() = delete;

    // "Edit in <editor>", "Copy Contents" and "Copy Normalized Contents" once
    // loaded, "Save Copy As…" with unsaved edits, and while Control and Alt
    // are held "Type Information" and the styled-text preview.
    static QList<QAction *> defaultEntries(TSFile &file, QObject *parent);
    // The file's entries, the resource's, and those of its data file on disk
    // (reveal, terminal, open with), with separators between.
    static QList<QAction *> combinedEntries(TSFile &file, QObject *parent);
    // Description, identifier, MIME type and extensions (each copied to the
    // clipboard when chosen), then the matching comparison; one disabled entry
    // for a type the system does not know.
    static QList<QAction *> typeDescriptionEntries(const UTType &type, QObject *parent);

    // Puts the loaded text (with the user's edits) on the clipboard, or the image when there is one.
    static void copyContents(TSFile &file);
    static void copyNormalizedContents(TSFile &file);
    // Asks where to save the current (edited) contents and writes them there atomically.
    static void saveCopy(TSFile &file);
    // A developer's look at the plain text's highlighting: one window per
    // result filed, titled with the file name and the result's syntax type.
    static void showStyledText(TSFile &file);
};
