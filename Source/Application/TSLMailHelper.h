#pragma once

#include <TSLSupportMailDelivery.h>

#include <QString>

// What the Help menu's feedback and support commands call: a feedback
// message, a support request with the last day's log, and the support text
// on the clipboard. Main thread.
namespace TSLMailHelper {
void openFeedbackMessage();
void openSupportMessage();
void copySupportInfoToClipboard();
bool isValidEmailAddressFormat(const QString &text);
// "Tessellarium 4.2": the executable's name and the short version.
QString appName();
// The application's part of the system profile: processor, tsdiff, Git.
QString systemProfileString();
} // namespace TSLMailHelper

// The application's answers to the support flow; a new one for each message.
class TSLMailHelperSupportProvider : public TSLSupportProvider
{
public:
    SupportConfiguration configuration() const override;
    SupportMessageContext messageContext(SupportMessageKind kind) const override;
    // Only a support request carries the log.
    bool offersAttachments(SupportMessageKind kind) const override;
    QList<SupportMailAttachment> attachments(SupportMessageKind kind) const override;

    // "4.2 (312) [N/A]": this build carries no revision.
    static QString appVersionDescription();
    static QString fullProductName();
};
