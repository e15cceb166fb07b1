/*
 * Gathers the application's facts for support mail and starts the mail flow. Each open call hands
 * a new provider and the kind of message to the delivery, which gets the product name, address,
 * version, profile and log from the provider's overrides. The profile text is put together on each
 * request, so it reflects the tools found at that moment. Nothing is kept here between calls.
 */
#include "TSLMailHelper.h"

#include "TSLWebLinks.h"

#include <TGCCommandLine.h>
#include <TSIntegrationPaths.h>
#include <TSLMainBundle.h>
#include <TSLSupportLog.h>
#include <TSLSupportMailClient.h>
#include <TSLSystemProfile.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// The provider is passed as a shared pointer, so the delivery can hold it beyond this call.
void mailHelperDeliver(SupportMessageKind kind)
{
    TSLSupportMailDelivery::deliver(std::make_shared<TSLMailHelperSupportProvider>(), kind);
}

} // namespace

void TSLMailHelper::openFeedbackMessage()
{
    mailHelperDeliver(SupportMessageKind::Feedback);
}

void TSLMailHelper::openSupportMessage()
{
    mailHelperDeliver(SupportMessageKind::SupportRequest);
}

void TSLMailHelper::copySupportInfoToClipboard()
{
    // Copies just the application's part; messageContext() puts the general system description in
    // front of it for a message.
    SupportMailClient::copyToClipboard(systemProfileString());
}

bool TSLMailHelper::isValidEmailAddressFormat(const QString &text)
{
    return SupportComposer::isValidEmailAddressFormat(text);
}

QString TSLMailHelper::appName()
{
    const TSLMainBundle bundle = TSLMainBundle::current();
    // Trimming drops the space that an empty name or version would leave at either end; with both
    // empty the result is empty.
    return QStringList{bundle.appName, bundle.appVersion}.join(QLatin1Char(' ')).trimmed();
}

QString TSLMailHelper::systemProfileString()
{
    // Starts from the processor facts and adds a tool's entry only when that tool is found, so a
    // missing tool leaves its field as processorFacts() set it.
    ApplicationProfileFacts facts = ApplicationProfileFacts::processorFacts();
    // tsdiff and the application are released together: an installed tsdiff
    // is this version. The link is looked at itself, since a program started
    // from the desktop often lacks ~/.local/bin in its search path.
    if (QFileInfo(TSIntegrationPaths::linkPath()).isExecutable()
        || !QStandardPaths::findExecutable(QStringLiteral("tsdiff")).isEmpty()) {
        const TSLMainBundle bundle = TSLMainBundle::current();
        facts.commandLineToolVersion = QStringLiteral("%1 (%2)").arg(bundle.appVersion, bundle.buildNumber);
    }
    // Git that is installed but yields no path is reported as "unknown", which keeps it apart from
    // Git that is absent.
    if (TGCCommandLine::isGitInstalled())
        facts.gitPath = TGCCommandLine::requestGitPath().value_or(QStringLiteral("unknown"));
    return facts.text();
}

QString TSLMailHelperSupportProvider::fullProductName()
{
    // Follows the file on disk, so a renamed executable changes the name in the messages. The
    // fixed name serves when the path is empty.
    const QString name = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    return name.isEmpty() ? QStringLiteral("Tessellarium") : name;
}

QString TSLMailHelperSupportProvider::appVersionDescription()
{
    const TSLMainBundle bundle = TSLMainBundle::current();
    return SupportComposer::versionDescription(bundle.appVersion, bundle.buildNumber, QStringLiteral("N/A"));
}

SupportConfiguration TSLMailHelperSupportProvider::configuration() const
{
    return {fullProductName(), fullProductName(), TSLWebLinks::TSLSupportEmailAddress()};
}

SupportMessageContext TSLMailHelperSupportProvider::messageContext(SupportMessageKind) const
{
    // The two texts are joined with nothing between them, the system description first.
    return {appVersionDescription(), SystemProfile::defaultDescription() + TSLMailHelper::systemProfileString()};
}

bool TSLMailHelperSupportProvider::offersAttachments(SupportMessageKind kind) const
{
    return kind == SupportMessageKind::SupportRequest;
}

QList<SupportMailAttachment> TSLMailHelperSupportProvider::attachments(SupportMessageKind) const
{
    // The kind is ignored here; offersAttachments() is what limits the log to support requests.
    // The log is read at the time of the call.
    return {{TSLSupportLog::shared().recentLogText(), SupportTexts::LogAttachmentMimeType,
             SupportTexts::LogAttachmentFileName}};
}
