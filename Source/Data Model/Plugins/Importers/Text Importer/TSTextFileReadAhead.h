#pragma once

#include "TSTextFileReading.h"

#include <QString>

#include <optional>

// Reads the files the application was started with while it starts up, so
// that their texts are decoded by the time the text importer asks for them.
// Only what the importer would read as UTF-8 text on its first step is read
// ahead; the importer takes a reading once, and only while the file is the
// one that was read (same file, size and modification time), or a copy of it
// made while it was. Readings nobody takes are dropped by discardUntaken().
// One process-wide table; any thread.
class TSTextFileReadAhead
{
public:
    TSTextFileReadAhead() = delete;

    // Starts reading the file at path on a thread of its own, unless it is
    // being read already or is not a regular file of a plain text type.
    static void start(const QString &path);

    // The program reads copy, a copy or a second link of source made just
    // now: a reading of source is taken for copy, unless source has changed.
    static void fileWasCopied(const QString &source, const QString &copy);

    // The reading started for path, once it is over, when it decoded the
    // file and the file has not changed since; nothing otherwise. Either
    // way the reading is forgotten.
    static std::optional<TSTextFileReading> take(const QString &path);

    // Forgets every reading nobody took, after waiting for those under way.
    static void discardUntaken();
};
