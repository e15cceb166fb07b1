#include "TSLPathDisplayString.h"

#include <QDir>
#include <QStringList>

#include <pwd.h>
#include <unistd.h>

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

// A removable disk shows under its own name, as a volume of its own: its
// mount folder ("media/<user>/" or "run/media/<user>/") is dropped.
static QString withoutVolumePrefix(const QString &path)
{
    // Looked up once: the password database's answer lives in a shared
    // buffer that another thread's look-up would overwrite.
    static const QString userName = [] {
        const passwd *user = ::getpwuid(::getuid());
        return user ? QString::fromLocal8Bit(user->pw_name) : QString();
    }();
    if (userName.isEmpty())
        return path;
    for (const QString &mounts : {QStringLiteral("media/"), QStringLiteral("run/media/")}) {
        const QString prefix = mounts + userName + QLatin1Char('/');
        if (path.startsWith(prefix))
            return path.mid(prefix.size());
    }
    return path;
}

// Bundle parts are dropped as whole parts, never from inside a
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
    text = withoutVolumePrefix(text);
    text.replace(QLatin1Char(' '), QChar(0x00A0));
    QStringList components;
    for (const QString &component : text.split(QLatin1Char('/'), Qt::SkipEmptyParts))
        components.append(withoutBundleSuffix(component));
    return components.join(TSLPathSeparatorDisplayString());
}

QString TSLPathDisplayString(const QUrl &url)
{
    return TSLPathDisplayStringForPath(url.path());
}
