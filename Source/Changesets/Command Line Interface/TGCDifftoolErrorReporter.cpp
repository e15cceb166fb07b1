/*
 * Turns an error and its configuration into a title, a body and a forced flag, then shows them.
 * The entry point works out the text, the identifier and the window first and hands copies to the
 * authorization callback, which then picks the notification or the alert.
 */
#include "TGCDifftoolErrorReporter.h"

#include "TGCCommandLine.h"
#include "TSDocument.h"
#include "TSLUserNotificationCenter.h"
#include "TSWindowController.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPointer>

// Takes the text with its %1 still in place; callers fill the marker after translation, so that
// the lookup sees the constant source text.
static QString reporterText(const char *text)
{
    return QCoreApplication::translate("TGCDifftoolErrorReporter", text);
}

// Without a repository string the last part of the working directory serves: /src/atlas gives
// "atlas".
static QString repositoryName(const TGCDifftoolConfiguration &configuration)
{
    const QString name = configuration.repositoryString();
    return name.isEmpty() ? configuration.workingDirectoryURL().fileName() : name;
}

TGCDifftoolErrorReporter::Message
TGCDifftoolErrorReporter::messageForError(const TGCDifftoolConfiguration &configuration, const PLError &error)
{
    // Empty when the error carries no reason, which the branches below use to choose their
    // wording.
    const QString reason = error.userInfo().value(TGCCommandLine::FailureReasonKey).toString();
    if (error.domain() != TGCCommandLine::ErrorDomain) {
        // A launch failure: what the system said is all there is to tell.
        return {reporterText(ErrorTitle), reporterText(ReasonBody).arg(error.localizedDescription()), true};
    }
    // Codes are compared only after the domain check, since a number from another domain could
    // match one of these by chance.
    switch (error.code()) {
    case GitSignalledStatus:
        return {reporterText(GitErrorTitle),
                reason.isEmpty() ? reporterText(UnknownErrorBody) : reporterText(GitReasonBody).arg(reason), true};
    case TGCCommandLine::GitNotFoundErrorCode:
        return {reporterText(GitNotFoundTitle), reporterText(GitNotFoundBody), false};
    case TGCCommandLine::NoDifferencesErrorCode:
        // A folder comparison that lacks a folder found nothing because it never ran.
        if (reason == TGCCommandLine::MissingDirectories)
            return {reporterText(ErrorTitle), reporterText(ReasonBody).arg(reason), true};
        return {reporterText(NoChangesTitle).arg(repositoryName(configuration)),
                reporterText(NoChangesBody).arg(configuration.displayName()), false};
    default:
        // Takes the remaining statuses. Status 128 with error output shows that output as the
        // reason; without any, the title names the repository instead.
        if (!reason.isEmpty())
            return {reporterText(ErrorTitle), reporterText(ReasonBody).arg(reason), true};
        return {reporterText(ErrorInRepositoryTitle).arg(repositoryName(configuration)), reporterText(UnknownErrorBody),
                true};
    }
}

QString TGCDifftoolErrorReporter::notificationIdentifier(const TGCDifftoolConfiguration &configuration)
{
    // A 64-bit hash with its top bit set gives a text that begins with a minus sign.
    return QString::number(qint64(configuration.hash()));
}

static void showAlert(const TGCDifftoolErrorReporter::Message &message, QWidget *window)
{
    auto *alert = new QMessageBox(QMessageBox::Warning, QString(), message.title, QMessageBox::Ok, window);
    alert->setInformativeText(message.body);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setWindowModality(window ? Qt::WindowModal : Qt::ApplicationModal);
    // Returns at once, so the box has to be on the heap; WA_DeleteOnClose frees it when the user
    // dismisses it.
    alert->open();
}

void TGCDifftoolErrorReporter::showOpenNotificationForConfiguration(
    const TGCDifftoolConfiguration::Pointer &configuration, TSDocument *document, const std::optional<PLError> &error)
{
    // A run without an error ends here and shows nothing.
    if (!error || !configuration)
        return;
    const QString identifier = notificationIdentifier(*configuration);
    const Message message = messageForError(*configuration, *error);
    TSWindowController *controller = document ? document->windows().windowController() : nullptr;
    // isWindowLoaded comes first, so window() is not asked of a controller that has yet to load
    // its window.
    QWidget *visible = controller && controller->isWindowLoaded() && controller->window()->isVisible()
        ? controller->window()
        : nullptr;
    // The window may be gone by the time the callback runs; the alert then opens without a parent.
    const QPointer<QWidget> window(visible);
    TSLUserNotificationCenter &center = TSLUserNotificationCenter::defaultUserNotificationCenter();
    center.checkAuthorizationWithCompletion([message, identifier, window, &center](bool authorized) {
        if (!authorized || message.forced) {
            showAlert(message, window);
            return;
        }
        center.postUserNotification({identifier, ThreadIdentifier, message.title, message.body});
    });
}
