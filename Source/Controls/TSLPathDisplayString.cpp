#include "TSLPathDisplayString.h"

#include <QDir>
#include <QStringList>

QString TSLPathSeparatorDisplayString()
{
    return QStringLiteral("\u202F\u276D\u202F");
}

// Only whole leading components count as the home folder: "/home/al" must not
// turn "/home/alice" into "~ice".
static QString abbreviatingHomeFolder(const QString &path)
{
    const QString home = QDir::homePath();
    if (home.size() < 2 || !path.startsWith(home))
        return path;
    if (path.size() == home.size())
        return QStringLiteral("~");
    if (path.at(home.size()) != QLatin1Char('/'))
        return path;
    return QLatin1Char('~') + path.mid(home.size());
}

// Bundle and volume parts are dropped as whole parts, never from inside a
// name ("my.apple" stays as it is).
static QString withoutBundleSuffix(QString component)
{
    static const QString bundleSuffix = QStringLiteral(".app");
    if (component.size() > bundleSuffix.size() && component.endsWith(bundleSuffix))
        component.chop(bundleSuffix.size());
    return component;
}

QString TSLPathDisplayStringForPath(const QString &path)
{
    if (path.size() < 2)
        return {};
    QString text = abbreviatingHomeFolder(path);
    text.remove(QStringLiteral("file:///"));
    if (text.startsWith(QLatin1Char('/')))
        text.remove(0, 1);
    text.replace(QLatin1Char(' '), QChar(0x00A0));
    if (text.startsWith(QStringLiteral("Volumes/")))
        text.remove(0, 8);
    QStringList components;
    for (const QString &component : text.split(QLatin1Char('/'), Qt::SkipEmptyParts))
        components.append(withoutBundleSuffix(component));
    return components.join(TSLPathSeparatorDisplayString());
}

QString TSLPathDisplayString(const QUrl &url)
{
    return TSLPathDisplayStringForPath(url.path());
}
