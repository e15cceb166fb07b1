#pragma once

#include <QHash>
#include <QString>
#include <QUrl>

// The pages of the maker's web site, blog and web service, and its profiles,
// as one table of endpoint and fixed path. The base address of each endpoint
// is a build setting (TS_WEB_BASE_ADDRESSES) with no default: a link whose
// endpoint has no base is empty, and its caller leaves it out. Any thread.
namespace TSLWebLinks {

enum Endpoint : int { Website, Blog, WebService, Bluesky, Mastodon, YouTube, X };

enum Link : int {
    TSLWebsiteURL,
    TSLSharedExportWebsiteURL,
    TSLReleaseNotesURL,
    TSLHelpURL,
    TSLTextEditingHelpURL,
    TSLFolderCompareSettingsHelpURL,
    TSLCopyFeatureBlogPostURL,
    TSLPagesComparisonBlogPostURL,
    TSLPagesComparison2025BlogPostURL,
    TSLInAppReleaseNotesURL,
    TSLBlogURL,
    TSLIntegrationBlogPostsURL,
    TSLBlueskyProfileURL,
    TSLMastodonProfileURL,
    TSLYouTubeChannelURL,
    TSLXProfileURL,
};

inline const QString TSL_TrackingParameters = QStringLiteral("utm_source=app&utm_medium=app");

// The page's URL; empty without a base address for its endpoint.
QUrl urlForLink(Link link);
// The base address of an endpoint; empty when none is set.
QUrl baseAddress(Endpoint endpoint);
// The support address; empty when none is set.
QString TSLSupportEmailAddress();
// The URL with the tracking parameters after its query ("?" without one, "&" with one).
QUrl urlWithTrackingParameters(const QUrl &url);
// The in-app release notes of a build: "?v=" and the build number, then the
// tracking parameters; the plain page without a build number.
QUrl inAppReleaseNotesURL(const QString &bundleVersion);

// The addresses in effect: "name=address" pairs separated by ";", the names
// being website, blog, service, bluesky, mastodon, youtube, x and
// support-email. The build's setting until replaced (tests).
void setBaseAddresses(const QString &setting);

} // namespace TSLWebLinks
