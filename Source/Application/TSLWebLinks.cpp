/*
 * Builds web addresses by joining a configurable base address of an endpoint with a fixed path
 * from a compile-time table. The bases and the support address sit in one lazily created,
 * lock-guarded store, which is first filled from the build setting and which setBaseAddresses()
 * replaces as a whole. Readers copy what they need out of the store under the read lock. An
 * endpoint without a base gives an empty URL, which urlForLink() and inAppReleaseNotesURL() pass
 * on.
 */
#include "TSLWebLinks.h"

#include "TSLWebBaseAddresses.h"

#include <QReadWriteLock>

#include <array>

namespace {

struct WebLinkRow
{
    TSLWebLinks::Link link;
    TSLWebLinks::Endpoint endpoint;
    const char *pathAndQuery;
};

// Rows stand in the order of the Link enum, because urlForLink() uses the link as the index. A new
// link needs its row at the same position and the array size raised with it.
constexpr std::array<WebLinkRow, 16> WebLinkTable{{
    {TSLWebLinks::TSLWebsiteURL, TSLWebLinks::Website, "/"},
    {TSLWebLinks::TSLSharedExportWebsiteURL, TSLWebLinks::Website, "/?utm_source=shared-export&utm_medium=pdf"},
    {TSLWebLinks::TSLReleaseNotesURL, TSLWebLinks::Website, "/releasenotes?referrer=app"},
    {TSLWebLinks::TSLHelpURL, TSLWebLinks::Website, "/help"},
    {TSLWebLinks::TSLTextEditingHelpURL, TSLWebLinks::Website, "/help/docs/text-editing"},
    {TSLWebLinks::TSLFolderCompareSettingsHelpURL, TSLWebLinks::Website, "/help/docs/folder-compare-settings"},
    {TSLWebLinks::TSLCopyFeatureBlogPostURL, TSLWebLinks::Blog,
     "/2025/08/01/copy-exactly-what-you-need-with-tessellarium-6-2/"},
    {TSLWebLinks::TSLPagesComparisonBlogPostURL, TSLWebLinks::Blog,
     "/2022/11/28/compare-pages-documents-in-tessellarium/"},
    {TSLWebLinks::TSLPagesComparison2025BlogPostURL, TSLWebLinks::Blog,
     "/2025/06/02/compare-pages-documents-in-tessellarium-2025-edition/"},
    {TSLWebLinks::TSLInAppReleaseNotesURL, TSLWebLinks::WebService, "/in-app/release-notes"},
    {TSLWebLinks::TSLBlogURL, TSLWebLinks::Blog, "/"},
    {TSLWebLinks::TSLIntegrationBlogPostsURL, TSLWebLinks::Blog, "/tag/integration"},
    // A profile's base address is the profile itself.
    {TSLWebLinks::TSLBlueskyProfileURL, TSLWebLinks::Bluesky, ""},
    {TSLWebLinks::TSLMastodonProfileURL, TSLWebLinks::Mastodon, ""},
    {TSLWebLinks::TSLYouTubeChannelURL, TSLWebLinks::YouTube, ""},
    {TSLWebLinks::TSLXProfileURL, TSLWebLinks::X, ""},
}};

constexpr bool webLinkTableFollowsTheLinks()
{
    for (std::size_t index = 0; index < WebLinkTable.size(); ++index) {
        if (WebLinkTable[index].link != int(index))
            return false;
    }
    return true;
}
static_assert(webLinkTableFollowsTheLinks(), "a link is looked up by its number");

const QHash<QString, int> &endpointNames()
{
    static const QHash<QString, int> names{{QStringLiteral("website"), TSLWebLinks::Website},
                                           {QStringLiteral("blog"), TSLWebLinks::Blog},
                                           {QStringLiteral("service"), TSLWebLinks::WebService},
                                           {QStringLiteral("bluesky"), TSLWebLinks::Bluesky},
                                           {QStringLiteral("mastodon"), TSLWebLinks::Mastodon},
                                           {QStringLiteral("youtube"), TSLWebLinks::YouTube},
                                           {QStringLiteral("x"), TSLWebLinks::X}};
    return names;
}

const QString SupportEmailName = QStringLiteral("support-email");

struct WebBaseAddresses
{
    QReadWriteLock lock;
    QHash<int, QString> bases;
    QString supportEmail;
};

// Replaces both the bases and the support address, so a name left out of the setting ends up
// without an address. The caller holds the write lock, except on first use, when nobody else can
// reach the object yet. When a name occurs twice, the later pair wins.
void parseWebBaseAddresses(const QString &setting, WebBaseAddresses &addresses)
{
    addresses.bases.clear();
    addresses.supportEmail.clear();
    for (const QString &pair : setting.split(u';', Qt::SkipEmptyParts)) {
        const qsizetype equals = pair.indexOf(u'=');
        // Skips a pair without "=" (-1) and one with nothing before it (0).
        if (equals <= 0)
            continue;
        const QString name = pair.left(equals).trimmed();
        QString address = pair.mid(equals + 1).trimmed();
        if (name == SupportEmailName) {
            addresses.supportEmail = address;
            continue;
        }
        // The paths in the table bring their own leading slash: base "abc/" with "/help" would
        // give "abc//help".
        while (address.endsWith(u'/'))
            address.chop(1);
        if (endpointNames().contains(name) && !address.isEmpty())
            addresses.bases.insert(endpointNames().value(name), address);
    }
}

WebBaseAddresses &webBaseAddresses()
{
    // Made once, on first use, and never deleted, so it can still be read while other static
    // objects are being destroyed.
    static WebBaseAddresses *addresses = [] {
        auto *made = new WebBaseAddresses;
        parseWebBaseAddresses(QStringLiteral(TS_WEB_BASE_ADDRESSES), *made);
        return made;
    }();
    return *addresses;
}

} // namespace

void TSLWebLinks::setBaseAddresses(const QString &setting)
{
    WebBaseAddresses &addresses = webBaseAddresses();
    QWriteLocker locker(&addresses.lock);
    parseWebBaseAddresses(setting, addresses);
}

QUrl TSLWebLinks::baseAddress(Endpoint endpoint)
{
    WebBaseAddresses &addresses = webBaseAddresses();
    QReadLocker locker(&addresses.lock);
    const QString base = addresses.bases.value(endpoint);
    return base.isEmpty() ? QUrl() : QUrl(base);
}

QUrl TSLWebLinks::urlForLink(Link link)
{
    const WebLinkRow &row = WebLinkTable.at(link);
    const QUrl base = baseAddress(row.endpoint);
    // Without this check the result would be a bare path such as "/help".
    if (base.isEmpty())
        return QUrl();
    return QUrl(base.toString() + QString::fromLatin1(row.pathAndQuery));
}

QString TSLWebLinks::TSLSupportEmailAddress()
{
    WebBaseAddresses &addresses = webBaseAddresses();
    QReadLocker locker(&addresses.lock);
    return addresses.supportEmail;
}

QUrl TSLWebLinks::urlWithTrackingParameters(const QUrl &url)
{
    const QString format = url.hasQuery() ? QStringLiteral("%1&%2") : QStringLiteral("%1?%2");
    // Both texts go into one arg() call, which fills the places in a single pass. With chained
    // calls an escape in the URL, such as "%2F", could be taken for the place "%2".
    return QUrl(format.arg(url.toString(QUrl::FullyEncoded), TSL_TrackingParameters));
}

QUrl TSLWebLinks::inAppReleaseNotesURL(const QString &bundleVersion)
{
    const QUrl page = urlForLink(TSLInAppReleaseNotesURL);
    if (page.isEmpty() || bundleVersion.isEmpty())
        return page;
    QUrl withVersion = page;
    // The version is encoded before it enters the query, so its own characters cannot split it:
    // "6.2+5" becomes "v=6.2%2B5". The tracking parameters then follow after "&".
    withVersion.setQuery(QStringLiteral("v=") + QString::fromLatin1(QUrl::toPercentEncoding(bundleVersion)),
                         QUrl::StrictMode);
    return urlWithTrackingParameters(withVersion);
}
