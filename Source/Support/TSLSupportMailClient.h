#pragma once

#include "TSLSupportComposer.h"

#include <QStringList>

#include <functional>

class QIODevice;

// Hands a message to the desktop's mail program through xdg-email, started
// with an argument list and never through a shell. Without a mail program
// the report reaches the user as a saved file or on the clipboard instead.
// Main thread.
namespace SupportMailClient {
inline const QString MailProgram = QStringLiteral("xdg-email");
inline const QString MimeProgram = QStringLiteral("xdg-mime");
inline const QString MailtoScheme = QStringLiteral("x-scheme-handler/mailto");

// Whether the desktop names a program for mailto links.
bool canSendEmail();

// "--subject S --body B [--attach FILE]… ADDRESS".
QStringList mailCommandArguments(const QString &address, const QString &subject, const QString &body,
                                 const QStringList &attachmentPaths);

// Writes each attachment into a folder of its own in the process's private
// temporary folder (owner-only); those that cannot be written are left out.
QStringList writeAttachmentFiles(const QList<SupportMailAttachment> &attachments);

// Starts xdg-email; `finished` gets whether it took the message, with the
// reason when not. The attachment files stay for the mail program to read
// until the process's private folder goes at quit; a refused hand-over
// removes them at once.
void compose(const QString &address, const SupportPreparedMessage &message,
             const std::function<void(bool sent, const QString &errorMessage)> &finished);

// Writes `data` under a temporary name beside `path` and renames it into
// place, so that a failed write leaves a file already there untouched.
// `writer` replaces the write, for tests.
bool saveFile(const QString &path, const QByteArray &data, QString *errorMessage,
              const std::function<bool(QIODevice &, const QByteArray &)> &writer = {});
// Replaces the clipboard with the plain text.
void copyToClipboard(const QString &text);
} // namespace SupportMailClient
