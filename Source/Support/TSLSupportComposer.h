#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

// The texts of a feedback message or a support request: subject, body with
// its system information section, the mailto link, and the texts and choices
// of the report panel's flow. Pure functions; any thread.

enum class SupportMessageKind { Feedback = 0, SupportRequest = 1 };

struct SupportConfiguration
{
    QString productName;
    QString shortProductName;
    QString supportEmailAddress;
};

struct SupportMessageContext
{
    std::optional<QString> appVersionDescription;
    std::optional<QString> systemProfile;
};

struct SupportMailAttachment
{
    QByteArray data;
    QString mimeType;
    QString fileName;
};

struct SupportAttachmentPromptContent
{
    QString title;
    QString message;
    QString includeButtonTitle;
    QString excludeButtonTitle;
    QString cancelButtonTitle;
    QString preparingTitle;
};

struct SupportPreparedMessage
{
    QString subject;
    QString body;
    QList<SupportMailAttachment> attachments;
};

enum class SupportReadyChoice { OpenInMail, ExportLog, CopyDetails, Cancel };

struct SupportSheetAction
{
    QString title;
    SupportReadyChoice choice = SupportReadyChoice::Cancel;
    bool isPreferred = false;
    bool isCancel = false;

    bool operator==(const SupportSheetAction &) const = default;
};

namespace SupportTexts {
inline const QString ReadyTitle = QStringLiteral("Your Report Is Ready");
inline const QString ReadyMessageMailWithLog
    = QStringLiteral("Use Email Support to send it in your mail app. If you use webmail like Gmail, save the log file "
                     "and send it yourself.");
inline const QString ReadyMessageMailWithoutLog
    = QStringLiteral("Use Email Support to send it in your mail app. If you use webmail like Gmail, copy the report "
                     "and send it yourself.");
inline const QString ReadyMessageNoMail = QStringLiteral("Send your report to us from your own email app or webmail.");
// This copy of the program has no support address: nothing may claim one.
inline const QString ReadyMessageNoAddress = QStringLiteral(
    "No support address is configured for this copy of Tessellarium. Save or copy the report and send it to whoever "
    "supports your installation.");
inline const QString FinalTitle = QStringLiteral("Almost Done");
inline const QString FinalMessageSaved
    = QStringLiteral("The log file is saved, and the message is on your clipboard with our address at the top. Paste "
                     "the message into a new email and attach the log file.");
inline const QString FinalMessageCopied = QStringLiteral(
    "The message is now on your clipboard, with our address at the top. Paste it into a new email to send it to us.");
inline const QString FinalMessageSavedNoAddress = QStringLiteral(
    "The log file is saved, and the report is on your clipboard. Paste it where you send it and attach the log file.");
inline const QString FinalMessageCopiedNoAddress
    = QStringLiteral("The report is now on your clipboard. Paste it where you send it.");
inline const QString DoneButtonTitle = QStringLiteral("Done");
inline const QString EmailSupportTitle = QStringLiteral("Email Support");
inline const QString SaveLogFileTitle = QStringLiteral("Save Log File…");
inline const QString CopyToClipboardTitle = QStringLiteral("Copy to Clipboard");
inline const QString CancelTitle = QStringLiteral("Cancel");
inline const QString FailedAttachmentsNote = QStringLiteral("\nNote: Failed to add attachments.\n\n");
inline const QString LogAttachmentFileName = QStringLiteral("tessellarium.txt");
inline const QString LogAttachmentMimeType = QStringLiteral("text/plain");
} // namespace SupportTexts

namespace SupportComposer {
const SupportAttachmentPromptContent &defaultAttachmentPromptContent();

QString subject(SupportMessageKind kind, const SupportConfiguration &configuration);
// Always ends with a blank line ("\n\n").
QString body(SupportMessageKind kind, const SupportConfiguration &configuration, const SupportMessageContext &context,
             const QString &applicationPath);
QString systemInformation(const SupportMessageContext &context, const QString &productName,
                          const QString &applicationPath);
// "mailto:ADDRESS?subject=…&body=…", both values percent-encoded from UTF-8,
// so that no text can add fields or a fragment; empty when the link is not valid.
QUrl mailtoURL(const QString &address, const QString &subject, const QString &body);
QUrl mailtoURL(SupportMessageKind kind, const SupportConfiguration &configuration, const SupportMessageContext &context,
               const QString &applicationPath);

// Adds the note about missing attachments when they were asked for and none came.
SupportPreparedMessage prepareMessage(SupportMessageKind kind, const SupportConfiguration &configuration,
                                      const SupportMessageContext &context, const QString &applicationPath,
                                      bool includeAttachments, const QList<SupportMailAttachment> &attachments);

// "4.2 (1234) [0a1b2c3d]"; "? (?)" with nothing known; no brackets without a revision.
QString versionDescription(const QString &shortVersion, const QString &build, const QString &revision);
bool isValidEmailAddressFormat(const QString &text);

// The ready state's choices, Cancel last; exactly one is preferred.
QList<SupportSheetAction> sheetActions(bool canSendEmail, bool hasLogFile);
// Without an address the texts name none, whether mail could be sent or not.
QString readyMessage(bool canSendEmail, bool hasLogFile, bool hasAddress);
// The closing text after the log was saved (or not) and the report copied.
QString finalMessage(bool savedLog, bool hasAddress);
// What the copy paths put on the clipboard: recipient (no line without
// one), subject, blank line, body.
QString clipboardText(const QString &address, const QString &subject, const QString &body);

} // namespace SupportComposer
