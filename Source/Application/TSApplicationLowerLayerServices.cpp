/*
 * Connects the lower libraries to the application by handing them callbacks, class registrations
 * and a few fixed values, and does no work of its own beyond that. Most callbacks look up their
 * shared controller when they run, so a library reaches the application's current state without
 * including its headers. Those that need the application delegate cope with its absence by doing
 * nothing or returning an empty value. Drops, file moves and changesets are passed on to the
 * staging and document controllers, while links, settings and update information go to the windows
 * that show them.
 */
#include "TSApplicationLowerLayerServices.h"

#include "SoftwareUpdateView.h"
#include "TGCDifftoolConfiguration.h"
#include "TSApplicationController.h"
#include "TSChangesetCompletionNotification.h"
#include "TSChangesetStagingChangesets.h"
#include "TSDocumentController.h"
#include "TSDocumentWindowMakers.h"
#include "TSFileUTIFetchTask.h"
#include "TSFolderScopeClassRegistration.h"
#include "TSL4UpdateWindowController.h"
#include "TSLFileShelfViewController.h"
#include "TSLGitCommit.h"
#include "TSLImageScopeClassRegistration.h"
#include "TSLOpenCommitViewController.h"
#include "TSLPasteboardContent.h"
#include "TSLRecentDocumentsManager.h"
#include "TSLRecentGitRepositoryManager.h"
#include "TSLSettingsController.h"
#include "TSLSoftwareUpdateManager.h"
#include "TSLSoftwareUpdateSettingsViewController.h"
#include "TSLTextScopePrintView.h"
#include "TSLWebLinks.h"
#include "TSLWelcomeWebLinks.h"
#include "TSLWelcomeWindowController.h"
#include "TSMainMenu.h"
#include "TSMainWindowController.h"
#include "TSPluginController.h"
#include "TSScopeLoadingViewController.h"
#include "TSStagingController.h"
#include "TSTextScopeClassRegistration.h"
#include "TSTextScopeFontController.h"

void installApplicationServicesForLowerLayers()
{
    installDocumentWindowMakers();
    registerTextScopeViewControllerClass();
    registerImageScopeViewControllerClass();
    registerFolderScopeViewControllerClass();
    // The PDF's logo links to the web site marked as a shared export, without the app's own tracking pair.
    TSLTextScopePrintView::installAsDocumentPrintView(
        [] { return TSLWebLinks::urlForLink(TSLWebLinks::TSLSharedExportWebsiteURL); });
    // A file whose name gives a type some importer reads keeps that type;
    // only the others are sniffed, which reads the start of the file.
    TSFileUTIFetchTask::setSupportedUTIsProvider([] { return TSPluginController::sharedController().supportedUTIs(); });
    // The delegate is looked up on each call, not captured, so a scope shown while there is none
    // simply leaves the menu as it is.
    TSScopeLoadingViewController::setMainMenuAdjustment([](QWidget *view) {
        if (TSApplicationController *delegate = TSApplicationController::sharedDelegate())
            delegate->adjustMainMenuTo(view);
    });
    TSMainWindowController::setDroppedFilesIntake(
        [](const QList<QUrl> &fileURLs, TSMainWindowController *windowController) {
            TSStagingController::sharedController().addURLsFromDrag(fileURLs, windowController, true);
        });
    // Takes the pasteboard's content whole, beside the intake above that gets a plain list of file
    // URLs.
    TSMainWindowController::setDroppedPasteboardIntake(
        [](const TSLPasteboardContent &content, TSMainWindowController *windowController) {
            TSStagingController::sharedController().addDragPasteboard(content, windowController);
        });
    TSLFileShelfViewController::setFileMover([](const QList<std::shared_ptr<TSFile>> &files) {
        TSStagingController::sharedController().moveFiles(files, nullptr, true, true);
    });
    // Lives as long as the application, as the staging controller does.
    static TSChangesetStagingChangesets changesets;
    // Only the address is handed over. A plain local would leave the staging controller with a
    // dangling pointer as soon as this function returned; the static one stays valid.
    TSStagingController::sharedController().setChangesets(&changesets);
    TSChangesetSidebarContainerViewController::setCompletionNotificationPoster(postChangesetCompletionNotification);
    TSLRecentGitRepositoryManager::installAsGitClientRecents();
    TSLOpenCommitViewController::setRepositoriesWindowOpener([] { TSLWelcomeWindowController::showRepositories(); });
    // Commits' "Compare with …" commands and the history headers' hash chips open changesets here.
    TSLGitCommit::setChangesetOpener([](const QUrl &workingCopyURL, const QStringList &revisions) {
        // When no configuration can be made from the working copy and revisions, nothing opens and
        // no message is shown from here.
        if (auto configuration = TGCDifftoolConfiguration::makeWithURL(workingCopyURL, revisions))
            TSDocumentController::sharedDocumentController().openChangesetForConfiguration(configuration);
    });
    // A provider rather than a pointer, so the font controller is not asked for until the settings
    // need it.
    TSLSettingsController::sharedController().setTextFontControllerProvider(
        [] { return &TSTextScopeFontController::defaultController(); });
    TSLSettingsController::sharedController().setSystemRecentDocumentsLimit(
        TSLRecentDocumentsManager::DefaultMaximumRecentDocumentCount);
    // Unlike the providers, this address and the text editing one are looked up once, here, and
    // stay as they are for the run.
    TSLSettingsController::sharedController().setFolderCompareSettingsHelpURL(
        TSLWebLinks::urlForLink(TSLWebLinks::TSLFolderCompareSettingsHelpURL));
    TSLSettingsController::sharedController().setTextEditingHelpURL(
        TSLWebLinks::urlForLink(TSLWebLinks::TSLTextEditingHelpURL));
    // Both values are fetched when asked for, so the profile describes the system at that moment.
    // Without a delegate it is an empty string.
    setTextScopeSupportMailProviders([] { return TSLWebLinks::TSLSupportEmailAddress(); },
                                     [] {
                                         TSApplicationController *delegate = TSApplicationController::sharedDelegate();
                                         return delegate ? delegate->systemProfileString() : QString();
                                     });
    TSL4UpdateWindowController::setMenuItemEnabler([](std::function<void()> showWindow) {
        // Without a delegate the showWindow callback is dropped, and the menu item stays as it
        // was.
        if (TSApplicationController *delegate = TSApplicationController::sharedDelegate())
            delegate->mainMenu()->enableUpdateInfoMenuItem(std::move(showWindow));
    });
    // Chooses the address for each page of the welcome window. The bundle version matters to the
    // release notes alone. As the return type is deduced, every branch has to give the same type.
    TSLWelcomeWebLinks::setLookup([](TSLWelcomeWebLinks::Page page, const QString &bundleVersion) {
        // A page without a base address stays empty, tracking and all.
        const auto tracked = [](TSLWebLinks::Link link) {
            const QUrl url = TSLWebLinks::urlForLink(link);
            // The test comes first because adding a query to an empty URL would make it non-empty,
            // and it would then pass for a real address.
            return url.isEmpty() ? url : TSLWebLinks::urlWithTrackingParameters(url);
        };
        switch (page) {
        case TSLWelcomeWebLinks::ReleaseNotes:
            return TSLWebLinks::inAppReleaseNotesURL(bundleVersion);
        case TSLWelcomeWebLinks::BlogHome:
            return tracked(TSLWebLinks::TSLBlogURL);
        case TSLWelcomeWebLinks::IntegrationArticles:
            return tracked(TSLWebLinks::TSLIntegrationBlogPostsURL);
        // Leaves the switch for the return after it, which also serves a value that matches no
        // case, so the lambda returns a URL on every path.
        case TSLWelcomeWebLinks::Website:
            break;
        // The four profile pages use their plain addresses and skip the tracking parameters that
        // the blog, articles and website links get.
        case TSLWelcomeWebLinks::BlueskyProfile:
            return TSLWebLinks::urlForLink(TSLWebLinks::TSLBlueskyProfileURL);
        case TSLWelcomeWebLinks::MastodonProfile:
            return TSLWebLinks::urlForLink(TSLWebLinks::TSLMastodonProfileURL);
        case TSLWelcomeWebLinks::YouTubeChannel:
            return TSLWebLinks::urlForLink(TSLWebLinks::TSLYouTubeChannelURL);
        case TSLWelcomeWebLinks::XProfile:
            return TSLWebLinks::urlForLink(TSLWebLinks::TSLXProfileURL);
        }
        return tracked(TSLWebLinks::TSLWebsiteURL);
    });
    // An updater that never started (no feed, or a copy the user cannot
    // write) checks nothing, whatever its stored setting says.
    SoftwareUpdateView::setUpdater(
        {[] {
             const TSLSoftwareUpdateManager &manager = TSLSoftwareUpdateManager::shared();
             // Relies on the inactive state ordering below every state of a started updater. While
             // inactive, the stored setting is not even read.
             return manager.state() > TSLSoftwareUpdateStateInactive && manager.automaticallyChecksForUpdates();
         },
         [](QWidget *window, std::function<void()> completion) {
             // The lambda keeps its own copy of completion, so it can be called after this
             // function has returned. The dialog's result is discarded: completion runs the same
             // way whatever the number.
             TSLSoftwareUpdateSettingsViewController::showInWindow(window, [completion](int) { completion(); });
         }});
}
