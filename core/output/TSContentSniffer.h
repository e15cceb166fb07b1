#pragma once

#include "TSContentClassification.h"
#include "TSStringEncoding.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

struct magic_set;

// Tells what a file holds (folder, text, JSON, image, binary) and in which
// encoding its text is written, from its bytes rather than its name, by
// asking libmagic for the MIME type and, where that settles nothing, for the
// MIME encoding. libmagic answers from Debian's compiled database
// /usr/share/misc/magic.mgc, the one built for the linked library; nothing
// is decompressed.
//
// Any thread. A libmagic handle is not safe for concurrent use and its flags
// are part of its state, so every operation of every sniffer runs under one
// process-wide lock, held for a whole classification (PDF test and fallback
// read included): classifications are strictly serial.
class TSContentSniffer
{
public:
    // Console messages, filled in the order of their placeholders.
    static inline const QString UnableToFindMagicFileMessage = QStringLiteral("%1 %2 Unable to find magic filepath");
    static inline const QString UnableToLoadMagicFileMessage = QStringLiteral("%1 %2 Unable to load magic file at: %3");
    static inline const QString SniffingErrorMessage = QStringLiteral("Content sniffing error for file at path %1: %2");
    static inline const QString NotAFileURLMessage = QStringLiteral("%1 %2 %3 is not a file URL");

    // Files of this size or more that libmagic calls binary are declared
    // binary without being read: 50 MiB.
    static constexpr qint64 LargestReadableBinaryFileSize = 52'428'799;

    // The one sniffer of the process, made on first use (safe against
    // concurrent first calls) and never destroyed.
    static TSContentSniffer &sharedContentSniffer();
    // classificationForFilePath() of the shared sniffer.
    static TSContentClassification sharedClassificationForFilePath(const QString &path);

    // The database path: Debian's magic.mgc when the file is there, else empty.
    static QByteArray _magicFilePath();

    // Opens a libmagic handle and loads the database at _magicFilePath(), or
    // at magicFilePath. Never fails: without a database (an empty path, or a
    // file libmagic refuses) it logs why and stays unloaded, answering
    // TSContentClassificationError and the invalid encoding to everything.
    TSContentSniffer();
    explicit TSContentSniffer(const QByteArray &magicFilePath);
    ~TSContentSniffer();
    TSContentSniffer(const TSContentSniffer &) = delete;
    TSContentSniffer &operator=(const TSContentSniffer &) = delete;

    bool didLoadMagicFile() const { return m_didLoadMagicFile; }

    // The content class of the file or folder at path; never 0. In order:
    // a directory type gives Folder; "image/" Image; "text/" and
    // "application/vnd.openxmlformats" Text; "application/pdf" Image when
    // TSCoreImageRep::pdfIsImageAtPath() accepts it, else Text;
    // "application/json" JSON. Otherwise any MIME encoding but "binary" gives
    // Text, and a binary regular file under 50 MiB that reads as text in its
    // detected encoding gives Text too; the rest is Binary. Error when the
    // database is not loaded or libmagic fails on the file (logged, with
    // libmagic's error text, for the type question).
    TSContentClassification classificationForFilePath(const QString &path) const;
    // One class per path, in the order of paths.
    QList<TSContentClassification> classificationForFilePaths(const QStringList &paths) const;

    // The encoding that libmagic reports for the file, or the invalid
    // encoding when there is no database, no answer, or an answer that is no
    // IANA character-set name ("binary").
    TSStringEncoding getCFStringEncodingForFile(const QString &path) const;
    // getCFStringEncodingForFile() with the absolute local path of a file
    // URL. Throws std::invalid_argument ("<sniffer> getCFStringEncodingForURL
    // <url> is not a file URL") for any other URL.
    TSStringEncoding getCFStringEncodingForURL(const QUrl &url) const;

    // "<TSContentSniffer: 0x…>" for log lines.
    QString description() const;

private:
    TSContentClassification classificationOfUndecidedType(const QString &path, const QByteArray &nativePath) const;

    magic_set *m_sniffer = nullptr;
    bool m_didLoadMagicFile = false;
};
