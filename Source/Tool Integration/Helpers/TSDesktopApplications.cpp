#include "TSDesktopApplications.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>
#include <QTextStream>

static QStringList defaultApplicationFolders()
{
    QStringList folders;
    const QString dataHome = qEnvironmentVariable("XDG_DATA_HOME", QDir::homePath() + QStringLiteral("/.local/share"));
    folders.append(dataHome + QStringLiteral("/applications"));
    const QString dataDirs = qEnvironmentVariable("XDG_DATA_DIRS", QStringLiteral("/usr/local/share:/usr/share"));
    for (const QString &folder : dataDirs.split(u':', Qt::SkipEmptyParts))
        folders.append(folder + QStringLiteral("/applications"));
    return folders;
}

TSDesktopApplications::TSDesktopApplications() : TSDesktopApplications(defaultApplicationFolders()) {}

TSDesktopApplications::TSDesktopApplications(const QStringList &applicationFolders)
{
    // An earlier folder wins, as the desktop's own lookup does.
    for (const QString &folder : applicationFolders) {
        QDirIterator files(folder, {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const std::optional<Entry> entry = readEntry(files.next());
            if (entry && !m_entriesByProgram.contains(entry->program))
                m_entriesByProgram.insert(entry->program, *entry);
        }
    }
}

std::optional<TSDesktopApplications::Entry> TSDesktopApplications::entryForDesktopIdentifier(const QString &identifier)
{
    if (identifier.isEmpty() || identifier.contains(u'/'))
        return std::nullopt;
    for (const QString &folder : defaultApplicationFolders()) {
        const QString path = folder + u'/' + identifier + QStringLiteral(".desktop");
        if (QFileInfo::exists(path))
            return readEntry(path);
    }
    return std::nullopt;
}

QString TSDesktopApplications::Entry::desktopIdentifier() const
{
    const QString fileName = QFileInfo(desktopFilePath).fileName();
    return fileName.endsWith(QLatin1String(".desktop")) ? fileName.chopped(8) : fileName;
}

static QString canonicalProgram(const QString &program)
{
    const QString canonical = QFileInfo(program).canonicalFilePath();
    return canonical.isEmpty() ? program : canonical;
}

std::optional<TSDesktopApplications::Entry> TSDesktopApplications::entryForProgram(const QString &program) const
{
    const auto found = m_entriesByProgram.constFind(canonicalProgram(program));
    return found == m_entriesByProgram.constEnd() ? std::nullopt : std::optional<Entry>(*found);
}

// The first word of an Exec line, without its quotes.
static QString programOfExecLine(const QString &exec)
{
    const QString trimmed = exec.trimmed();
    if (trimmed.startsWith(u'"')) {
        const qsizetype end = trimmed.indexOf(u'"', 1);
        return end > 0 ? trimmed.mid(1, end - 1) : QString();
    }
    return trimmed.section(u' ', 0, 0);
}

std::optional<TSDesktopApplications::Entry> TSDesktopApplications::readEntry(const QString &desktopFilePath)
{
    QFile file(desktopFilePath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    const QString localeName = QLocale().name();
    const QString language = localeName.section(u'_', 0, 0);
    QHash<QString, QString> values;
    bool inMainGroup = false;
    QTextStream stream(&file);
    while (!stream.atEnd()) {
        const QString line = stream.readLine().trimmed();
        if (line.startsWith(u'[')) {
            inMainGroup = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (inMainGroup && equals > 0 && !line.startsWith(u'#'))
            values.insert(line.left(equals).trimmed(), line.mid(equals + 1).trimmed());
    }
    if (values.value(QStringLiteral("Type")) != QLatin1String("Application") || values.value(QStringLiteral("Hidden")) == u"true")
        return std::nullopt;
    QString program = programOfExecLine(values.value(QStringLiteral("Exec")));
    if (program.isEmpty())
        return std::nullopt;
    if (!QDir::isAbsolutePath(program))
        program = QStandardPaths::findExecutable(program);
    if (program.isEmpty())
        return std::nullopt;
    QString name = values.value(QStringLiteral("Name[%1]").arg(localeName));
    if (name.isEmpty())
        name = values.value(QStringLiteral("Name[%1]").arg(language));
    if (name.isEmpty())
        name = values.value(QStringLiteral("Name"));
    return Entry {desktopFilePath, name, canonicalProgram(program), values.value(QStringLiteral("Icon"))};
}
