/*
 * Decides from the text of a path whether it lies in the user's trash, first in the home trash and
 * then in a trash folder on some volume. The disk is not consulted, so the path must already be
 * absolute and clean.
 */
#include "TSTrashFolder.h"

#include <QDir>
#include <QStringList>

#include <unistd.h>

static bool pathIsInside(const QString &path, const QString &folder)
{
    // The added slash keeps "/a/Trash2" out of "/a/Trash". The folder itself does not count as
    // inside.
    return path.startsWith(folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/'));
}

static bool isInVolumeTrash(const QString &path)
{
    const QString uid = QString::number(::getuid());
    const QStringList components = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (qsizetype index = 0; index < components.size(); ++index) {
        const QString &component = components.at(index);
        // For user 1000, "/mnt/.Trash-1000/files/a" is inside, and so is "/mnt/.Trash/1000/a". A
        // path that ends at the trash folder itself is not.
        if (component == QStringLiteral(".Trash-") + uid)
            return index + 1 < components.size();
        if (component == QLatin1String(".Trash") && index + 1 < components.size() && components.at(index + 1) == uid)
            return index + 2 < components.size();
    }
    return false;
}

bool TSPathIsInTrashFolder(const QString &cleanAbsolutePath)
{
    QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    if (dataHome.isEmpty())
        dataHome = QDir::homePath() + QStringLiteral("/.local/share");
    if (pathIsInside(cleanAbsolutePath, QDir::cleanPath(dataHome + QStringLiteral("/Trash"))))
        return true;
    return isInVolumeTrash(cleanAbsolutePath);
}
