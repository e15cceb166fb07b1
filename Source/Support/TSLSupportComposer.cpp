/*
 * Turns a message kind, the configuration and the context into the texts of a report, and picks
 * the buttons and sentences shown around it. The system information goes into the body, and
 * subject and body go into both the mailto link and the prepared message, so a change to a section
 * reaches both. The functions for the panel work from plain flags instead. Their sentences refer
 * to buttons and to what was copied or saved, so texts, actions and flags have to change together.
 */
#include "TSLSupportComposer.h"

#include <QRegularExpression>
#include <QStringList>
#include <QUrlQuery>

namespace {

const QString SupportComposerBlankLine = QStringLiteral("\n\n");

QString supportComposerEndingWithBlankLine(QString text)
{
    // Tests for the whole pair of line feeds: a text ending in just one gets two more and so ends
    // in three.
    if (!text.endsWith(SupportComposerBlankLine))
        text += SupportComposerBlankLine;
    return text;
}

bool supportComposerHasText(const std::optional<QString> &text)
{
    // An unset value and an empty one count the same, so neither leaves a label without a value in
    // the report.
    return text && !text->isEmpty();
}

} // namespace

const SupportAttachmentPromptContent &SupportComposer::defaultAttachmentPromptContent()
{
    static const SupportAttachmentPromptContent content{
        QStringLiteral("Include Log File?"),
        QStringLiteral(
            "A log file helps us investigate issues more effectively. It contains technical details such "
            "as server requests, file names, and server names. It does not contain the content of your files."),
        QStringLiteral("Include"),
        QStringLiteral("Don't Include"),
        QStringLiteral("Cancel"),
        QStringLiteral("Preparing Data…"),
    };
    return content;
}

QString SupportComposer::subject(SupportMessageKind kind, const SupportConfiguration &configuration)
{
    return configuration.productName
        + (kind == SupportMessageKind::Feedback ? QStringLiteral(" Feedback") : QStringLiteral(" Support Request"));
}

QString SupportComposer::systemInformation(const SupportMessageContext &context, const QString &productName,
                                           const QString &applicationPath)
{
    // The empty entry becomes the blank line under the heading once the list is joined.
    QStringList lines{QStringLiteral("### System Information"), QString(), QStringLiteral("App Name: ") + productName};
    if (supportComposerHasText(context.appVersionDescription))
        lines << QStringLiteral("App Version: ") + *context.appVersionDescription;
    // The empty entry sets the profile apart from the labelled lines. Without a profile it is the
    // last one, and the result ends "Path: P" plus two line feeds; with a profile it ends in a
    // single line feed after the profile.
    lines << QStringLiteral("Path: ") + applicationPath << QString();
    if (supportComposerHasText(context.systemProfile))
        lines << *context.systemProfile;
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

QString SupportComposer::body(SupportMessageKind kind, const SupportConfiguration &configuration,
                              const SupportMessageContext &context, const QString &applicationPath)
{
    const QString section = systemInformation(context, configuration.productName, applicationPath);
    // The "+" binds tighter than "?:", so each branch is a complete text with the section at its
    // end. The opening sentence of a support request takes the short product name, while the
    // section names the full one in both kinds.
    const QString text = kind == SupportMessageKind::Feedback
        ? QStringLiteral("Thanks for helping us make ") + configuration.productName
            + QStringLiteral(" better.\n\n## Feedback\n\n\nProviding the following system information is optional, "
                             "but it may be helpful to us.\n\n")
            + section
        : QStringLiteral("Please describe the problem you're experiencing with ") + configuration.shortProductName
            + QStringLiteral(":\n\n## Support Request\n\n\n\n") + section;
    return supportComposerEndingWithBlankLine(text);
}

QUrl SupportComposer::mailtoURL(const QString &address, const QString &subject, const QString &body)
{
    // QUrlQuery leaves "&", "=", "+" and ";" alone in values; encode them by
    // hand so that the name=value pairs cannot be broken by the texts.
    const auto encodedValue = [](const QString &value) { return QString::fromLatin1(QUrl::toPercentEncoding(value)); };
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    // The default mode of setPath takes the address as decoded text, so a "?" in it is encoded and
    // does not start the query early.
    url.setPath(address);
    // The values are encoded already: "a&b" arrives as "a%26b" and a line feed as "%0A". Strict
    // mode takes them as they stand, without the repairs that tolerant parsing makes to stray
    // percent signs.
    url.setQuery(QStringLiteral("subject=") + encodedValue(subject) + QStringLiteral("&body=") + encodedValue(body),
                 QUrl::StrictMode);
    if (!url.isValid())
        return {};
    return url;
}

QUrl SupportComposer::mailtoURL(SupportMessageKind kind, const SupportConfiguration &configuration,
                                const SupportMessageContext &context, const QString &applicationPath)
{
    // The calls to subject and body work here because no parameter has those names; in the
    // overload taking three strings the parameters hide the functions.
    return mailtoURL(configuration.supportEmailAddress, subject(kind, configuration),
                     body(kind, configuration, context, applicationPath));
}

SupportPreparedMessage SupportComposer::prepareMessage(SupportMessageKind kind,
                                                       const SupportConfiguration &configuration,
                                                       const SupportMessageContext &context,
                                                       const QString &applicationPath, bool includeAttachments,
                                                       const QList<SupportMailAttachment> &attachments)
{
    SupportPreparedMessage message{
        subject(kind, configuration), body(kind, configuration, context, applicationPath), {}};
    // Without includeAttachments, a list that was passed is dropped and the body says nothing
    // about it. The note appears just when attachments were wanted and the list is empty.
    if (includeAttachments) {
        if (attachments.isEmpty())
            message.body += SupportTexts::FailedAttachmentsNote + SupportComposerBlankLine;
        else
            message.attachments = attachments;
    }
    return message;
}

QString SupportComposer::versionDescription(const QString &shortVersion, const QString &build, const QString &revision)
{
    // The two unknowns are replaced independently: "4.2" without a build gives "4.2 (?)".
    const QString version = (shortVersion.isEmpty() ? QStringLiteral("?") : shortVersion) + QStringLiteral(" (")
        + (build.isEmpty() ? QStringLiteral("?") : build) + QLatin1Char(')');
    if (revision.isEmpty())
        return version;
    // A longer revision is cut to its first eight characters, so "0a1b2c3d4e5f" shows as
    // "[0a1b2c3d]"; a shorter one is shown whole.
    return version + QStringLiteral(" [") + revision.left(8) + QLatin1Char(']');
}

bool SupportComposer::isValidEmailAddressFormat(const QString &text)
{
    // Anchored at the very ends, so a trailing line feed does not pass.
    static const QRegularExpression expression(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Z0-9a-z._%+-]+@[A-Za-z0-9.-]+\\.[A-Za-z]{2,64}")),
        QRegularExpression::CaseInsensitiveOption);
    return !text.isNull() && expression.match(text).hasMatch();
}

QList<SupportSheetAction> SupportComposer::sheetActions(bool canSendEmail, bool hasLogFile)
{
    // The second action is preferred exactly when there is no mail action, which keeps one
    // preferred entry in all four cases. With mail and a log the list is Email Support
    // (preferred), Save Log File, Cancel; with neither it is Copy to Clipboard (preferred),
    // Cancel.
    QList<SupportSheetAction> actions;
    if (canSendEmail)
        actions << SupportSheetAction{SupportTexts::EmailSupportTitle, SupportReadyChoice::OpenInMail, true, false};
    if (hasLogFile)
        actions << SupportSheetAction{SupportTexts::SaveLogFileTitle, SupportReadyChoice::ExportLog, !canSendEmail,
                                      false};
    else
        actions << SupportSheetAction{SupportTexts::CopyToClipboardTitle, SupportReadyChoice::CopyDetails,
                                      !canSendEmail, false};
    actions << SupportSheetAction{SupportTexts::CancelTitle, SupportReadyChoice::Cancel, false, true};
    return actions;
}

QString SupportComposer::readyMessage(bool canSendEmail, bool hasLogFile, bool hasAddress)
{
    // The missing address is tested first because it overrides the other flags. sheetActions does
    // not know about the address, so a caller without one has to pass canSendEmail as false there
    // to keep Email Support out of the list.
    if (!hasAddress)
        return SupportTexts::ReadyMessageNoAddress;
    if (!canSendEmail)
        return SupportTexts::ReadyMessageNoMail;
    return hasLogFile ? SupportTexts::ReadyMessageMailWithLog : SupportTexts::ReadyMessageMailWithoutLog;
}

QString SupportComposer::finalMessage(bool savedLog, bool hasAddress)
{
    // All four texts say that the report is on the clipboard, so they hold only once the copy has
    // been made, also when the log was saved.
    if (savedLog)
        return hasAddress ? SupportTexts::FinalMessageSaved : SupportTexts::FinalMessageSavedNoAddress;
    return hasAddress ? SupportTexts::FinalMessageCopied : SupportTexts::FinalMessageCopiedNoAddress;
}

QString SupportComposer::clipboardText(const QString &address, const QString &subject, const QString &body)
{
    // With address A the text starts "To: A", then "Subject: S" on the next line; with an empty
    // address it starts at "Subject: ".
    const QString recipient = address.isEmpty() ? QString() : QStringLiteral("To: ") + address + QLatin1Char('\n');
    return recipient + QStringLiteral("Subject: ") + subject + SupportComposerBlankLine + body;
}
