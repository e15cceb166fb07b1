#pragma once

#include "ComparisonIntentError.h"

#include <QList>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <optional>

// Checks what a request from outside (a comparison service or action on the
// bus) hands over before anything is staged, so that a request that cannot
// be carried out is answered with the reason instead of opening nothing or
// an empty comparison. Files are looked at on disk and pictures by their
// content, never by the type the caller declared. Any thread: a request from
// outside is checked off the main thread, since a file can take its time.
// Nothing that is not a regular file or a folder is ever opened.
namespace TSLRequestCheck {

using Failure = std::optional<ComparisonIntentError>;

// The longest text taken, in UTF-16 code units: the browser host hands over
// pages of up to 32 MiB, and a text is never longer than its UTF-8 bytes.
inline constexpr qsizetype MaximumTextLength = 32 * 1024 * 1024;
// The most items (files, texts, pictures) one request may bring: a
// comparison of more than this is no longer one a person reads.
inline constexpr qsizetype MaximumItemCount = 1000;

Failure checkItemCount(qsizetype count);

// The values of the types a request may carry (URI list, plain text,
// pictures) have the types they must have: strings, or bytes for a picture.
Failure checkItemTypes(const QList<QVariantMap> &items);
// Every URL names a regular file or folder that exists and can be read; a
// pipe, socket or device is refused without being opened.
Failure checkReadable(const QList<QUrl> &urls);
// As checkReadable, and folders are not taken beside files, where a file is needed.
Failure checkFiles(const QList<QUrl> &urls);
Failure checkTexts(const QStringList &texts);
// Every picture of the items (bytes, or the URL of a file) is one that can
// be read; its format is found from its content.
Failure checkImageItems(const QList<QVariantMap> &items);

} // namespace TSLRequestCheck
