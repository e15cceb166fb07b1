#pragma once

#include <QString>
#include <QUrl>

#include <functional>

// The maker's pages the welcome window leads to, with the application's
// tracking parameters. Their addresses are the application shell's (it
// installs the lookup at start-up); none is known before, and a page
// without an address offers no link. Main thread only.
namespace TSLWelcomeWebLinks {

enum Page : int {
    ReleaseNotes,
    BlogHome,
    IntegrationArticles,
    Website,
    BlueskyProfile,
    MastodonProfile,
    YouTubeChannel,
    XProfile
};

// The release notes take the running build's number.
using Lookup = std::function<QUrl(Page page, const QString &bundleVersion)>;
void setLookup(Lookup lookup);
QUrl urlForPage(Page page);

// Opens an http or https address in the desktop's browser; anything else is
// refused (false).
bool openInBrowser(const QUrl &url);

} // namespace TSLWelcomeWebLinks
