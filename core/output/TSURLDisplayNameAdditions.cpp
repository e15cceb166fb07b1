/*
 * Names the last component of a URL's path, and finds the names at which two paths part when read
 * from the end. Both entry points clean the path first, so "." parts and doubled slashes do not
 * count as differences. The comparison counts matching components from the end, then rebuilds the
 * path up to the deciding component and asks the single-URL function for its name. No state is
 * kept between calls.
 */
#include "TSURLDisplayNameAdditions.h"

#include <QDir>

static QString standardizedPath(const QUrl &url)
{
    return QDir::cleanPath(url.isLocalFile() ? url.toLocalFile() : url.path());
}

// "/a/b" gives "/", "a" and "b": the root is a component of its own.
static QStringList pathComponents(const QString &path)
{
    QStringList components = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (path.startsWith(QLatin1Char('/')))
        components.prepend(QStringLiteral("/"));
    return components;
}

// The display name of the path made of the first `count` components.
static QString displayNameOfLeadingComponents(const QStringList &components, qsizetype count)
{
    QStringList leading = components.first(count);
    QString path;
    // The root component already is a slash; joined like the others it would give "//a" for "/a".
    if (!leading.isEmpty() && leading.first() == QLatin1String("/")) {
        leading.removeFirst();
        path = QLatin1Char('/');
    }
    path += leading.join(QLatin1Char('/'));
    return grnl_displayNameForLastPathComponent(QUrl::fromLocalFile(path));
}

QString grnl_displayNameForLastPathComponent(const QUrl &url)
{
    const QString path = standardizedPath(url);
    if (path == QLatin1String("/"))
        return path;
    return path.section(QLatin1Char('/'), -1);
}

std::optional<QStringList> grnl_displayNamesForDivergentComponentsOfURLs(const QList<QUrl> &urls)
{
    if (urls.size() != 2)
        return std::nullopt;
    const QStringList components[2]
        = {pathComponents(standardizedPath(urls[0])), pathComponents(standardizedPath(urls[1]))};
    const qsizetype counts[2] = {components[0].size(), components[1].size()};
    const qsizetype shared = std::min(counts[0], counts[1]);
    // For /a/x/f.c and /a/y/f.c the last components match and x differs from y at fromEnd 1, so
    // the first 4 - 1 = 3 components are kept and the names are "x" and "y".
    for (qsizetype fromEnd = 0; fromEnd < shared; ++fromEnd) {
        if (components[0][counts[0] - 1 - fromEnd] != components[1][counts[1] - 1 - fromEnd]) {
            return QStringList{displayNameOfLeadingComponents(components[0], counts[0] - fromEnd),
                               displayNameOfLeadingComponents(components[1], counts[1] - fromEnd)};
        }
    }
    if (counts[0] == counts[1])
        return std::nullopt;
    // Two paths that both start at the root do not get here, since "/" equals no other component.
    // With "b" and "a/b" the shared count is 1, and the names are "" and "a".
    const int longer = counts[0] > counts[1] ? 0 : 1;
    QStringList names{QString(), QString()};
    names[longer] = displayNameOfLeadingComponents(components[longer], counts[longer] - shared);
    return names;
}
