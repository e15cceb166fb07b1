/*
 * Builds web links for commits, references and tickets from the account data of one repository.
 * The constructor picks that data: the stored settings if there are some, else a default worked
 * out from the remotes. The account type then selects patterns and formats with a "%@"
 * placeholder, fixed for the known hosts and mostly taken from the stored data for the Remote
 * type. The link methods fill these for one commit, one reference or a whole commit message, and
 * give an empty result or the unchanged text when a format is missing.
 */
#include "TSLGitRepositoryUserSettings.h"

#include "TSLGitCommit.h"
#include "TSLGitRepository.h"
#include "TSRegularExpression.h"

#include <QDebug>

using Data = TSLGitRepositoryUserSettingsData;

static const QString Placeholder = QStringLiteral("%@");
static const QString FirstGroup = QStringLiteral("$1");

std::shared_ptr<TSLGitRepositoryUserSettings>
TSLGitRepositoryUserSettings::settingsForRepository(TSLGitRepository &repository)
{
    return repository.userSettings();
}

TSLGitRepositoryUserSettings::TSLGitRepositoryUserSettings(TSLGitRepository &repository)
{
    const QUrl common = repository.commonURL();
    m_settingsData = Data::withRepositoryURL(common);
    if (m_settingsData)
        return;
    const QVariantMap remotes = repository.remotes().value_or(QVariantMap());
    // QVariantMap iterates in key order, so with several usable remotes the first name in that
    // order wins, "backup" before "origin", whatever their order in the Git configuration. If none
    // fits, the settings stay without data.
    for (auto remote = remotes.cbegin(); remote != remotes.cend(); ++remote) {
        Data data = Data::defaultDataForKey(remote.key(), remote.value().toString(), common);
        if (data.accountType != Data::NoAccount) {
            m_settingsData = std::move(data);
            return;
        }
    }
}

// Fills the first "%@" only: "/issues/%@" with "12" gives "/issues/12". A format without the
// placeholder comes back unchanged, and a "%@" inside the value is not filled again.
QString TSLGitRepositoryUserSettings::filledFormat(const QString &format, const QString &value)
{
    const qsizetype at = format.indexOf(Placeholder);
    if (at < 0)
        return format;
    return QString(format).replace(at, Placeholder.size(), value);
}

static bool isKnownHost(qint64 type)
{
    return type == Data::GitHub || type == Data::GitLab || type == Data::Bitbucket;
}

QString TSLGitRepositoryUserSettings::accountName() const
{
    return m_settingsData ? Data::accountName(accountType()) : QString();
}

QString TSLGitRepositoryUserSettings::ticketPattern() const
{
    // Group 1 is the number without the "#", which the link template later reads as $1. A stored
    // pattern needs such a group too.
    if (isKnownHost(accountType()))
        return QStringLiteral("#(\\d+)");
    return accountType() == Data::Remote ? m_settingsData->ticketPattern : QString();
}

QString TSLGitRepositoryUserSettings::ticketFormat() const
{
    switch (accountType()) {
    case Data::GitHub:
    case Data::Bitbucket:
        return baseURLString() + QStringLiteral("/issues/%@");
    case Data::GitLab:
        return baseURLString() + QStringLiteral("/-/issues/%@");
    case Data::Remote:
        return m_settingsData->ticketFormat;
    }
    return QString();
}

QString TSLGitRepositoryUserSettings::commitFormat() const
{
    switch (accountType()) {
    case Data::GitHub:
        return baseURLString() + QStringLiteral("/commit/%@");
    case Data::GitLab:
        return baseURLString() + QStringLiteral("/-/commit/%@");
    case Data::Bitbucket:
        return baseURLString() + QStringLiteral("/commits/%@");
    case Data::Remote:
        return m_settingsData->commitFormat;
    }
    return QString();
}

QString TSLGitRepositoryUserSettings::refFormat() const
{
    switch (accountType()) {
    case Data::GitHub:
        return baseURLString() + QStringLiteral("/tree/%@");
    case Data::GitLab:
        return baseURLString() + QStringLiteral("/-/tree/%@");
    case Data::Bitbucket:
        return baseURLString() + QStringLiteral("/branch/%@");
    case Data::Remote:
        return m_settingsData->refFormat;
    }
    return QString();
}

QString TSLGitRepositoryUserSettings::remoteRefPrefix() const
{
    return isKnownHost(accountType()) ? m_settingsData->remoteName : QString();
}

// Every character but letters and digits escaped, so a remote's name
// ("a.b", "x+y") is matched as written.
static QString escapedForPattern(const QString &text)
{
    QString escaped;
    for (const QChar character : text) {
        // Letters and digits stay bare because a backslash would give some of them a meaning, as
        // in \d; "x+y" becomes "x\+y".
        if (!character.isLetterOrNumber())
            escaped.append(QLatin1Char('\\'));
        escaped.append(character);
    }
    return escaped;
}

// Turns remote "origin" into "refs/remotes/origin/(.*)", whose group 1 is the branch with its
// slashes. Other account types have no pattern, so urlForRefName() gives them no link even when a
// reference format is stored.
QString TSLGitRepositoryUserSettings::refPattern() const
{
    if (!isKnownHost(accountType()))
        return QString();
    return filledFormat(QStringLiteral("refs/remotes/%@/(.*)"), escapedForPattern(remoteRefPrefix()));
}

QString TSLGitRepositoryUserSettings::refReplacement() const
{
    return isKnownHost(accountType()) ? FirstGroup : QString();
}

QString TSLGitRepositoryUserSettings::urlStringForCommitString(const QString &commitString) const
{
    const QString format = commitFormat();
    return format.isEmpty() ? QString() : filledFormat(format, commitString);
}

// Lets only http and https through; a stored format that yields another scheme, or none, ends as
// an empty URL.
static QUrl webURL(const QString &text)
{
    const QUrl url(text);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("https") || scheme == QLatin1String("http")) ? url : QUrl();
}

QUrl TSLGitRepositoryUserSettings::urlForCommit(const TSLGitCommit &commit) const
{
    const QString text = urlStringForCommitString(commit.commitHash());
    return text.isEmpty() ? QUrl() : webURL(text);
}

// Every match of the pattern replaced by the ICU template; nothing when the
// pattern does not compile or runs out of time.
static std::optional<QString> replacingMatches(const QString &text, const QString &pattern, const QString &replacement)
{
    PLError error;
    const std::optional<TSRegularExpression> expression = TSRegularExpression::make(pattern, {}, &error);
    std::optional<QString> replaced
        = expression ? expression->stringByReplacingMatches(text, replacement, &error) : std::nullopt;
    if (!replaced)
        qWarning().noquote()
            << QStringLiteral("Repository link pattern “%1” failed: %2").arg(pattern, error.localizedDescription());
    return replaced;
}

// For remote "origin" on GitHub, "refs/remotes/origin/fix/a" is reduced to "fix/a", which turns
// "/tree/%@" into "/tree/fix/a" after the base address.
QUrl TSLGitRepositoryUserSettings::urlForRefName(const QString &referenceName) const
{
    const QString format = refFormat();
    const QString pattern = refPattern();
    const QString replacement = refReplacement();
    if (format.isEmpty() || pattern.isEmpty() || replacement.isEmpty())
        return QUrl();
    const std::optional<QString> branch = replacingMatches(referenceName, pattern, replacement);
    return branch ? webURL(filledFormat(format, *branch)) : QUrl();
}

// A replacement template that writes the format literally, with the first
// capture group in place of its first "%@".
static QString linkTemplate(const QString &linkText, const QString &format)
{
    QString literal = format;
    // Backslashes are doubled first, or those added before "$" would be doubled too and the "$"
    // would be live again. The "$1" goes in after the escaping and so stays a group reference.
    literal.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('$'), QStringLiteral("\\$"));
    return TSLGitRepositoryUserSettings::filledFormat(linkText,
                                                      TSLGitRepositoryUserSettings::filledFormat(literal, FirstGroup));
}

QString TSLGitRepositoryUserSettings::addedMarkdownLinksToCommitMessage(const QString &message) const
{
    QString linked = message;
    const QString pattern = ticketPattern();
    const QString tickets = ticketFormat();
    // With a format ending in "/issues/%@", "#12" becomes a link titled "#12" whose address ends
    // in "/issues/12". If the replacement fails, the message goes on without ticket links.
    if (!pattern.isEmpty() && !tickets.isEmpty())
        linked = replacingMatches(linked, pattern, linkTemplate(QStringLiteral("[#$1](%@)"), tickets)).value_or(linked);
    const QString commits = commitFormat();
    // Runs on the text that already has its ticket links. A match takes exactly 40 hex digits, so
    // abbreviated hashes stay plain.
    if (!commits.isEmpty())
        linked = replacingMatches(linked, QStringLiteral("((?:\\d|[a-f]|[A-F]){40})"),
                                  linkTemplate(QStringLiteral("[$1](%@)"), commits))
                     .value_or(linked);
    return linked;
}
