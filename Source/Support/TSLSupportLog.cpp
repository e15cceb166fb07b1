#include "TSLSupportLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

constexpr QFileDevice::Permissions SupportLogFilePermissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// One entry a line: time, process, category and message separated by tabs,
// with backslashes, tabs and line feeds of the fields escaped.
QByteArray supportLogEscaped(const QString &field)
{
    QByteArray escaped;
    const QByteArray utf8 = field.toUtf8();
    escaped.reserve(utf8.size());
    for (const char character : utf8) {
        switch (character) {
        case '\\': escaped += "\\\\"; break;
        case '\t': escaped += "\\t"; break;
        case '\n': escaped += "\\n"; break;
        case '\r': escaped += "\\r"; break;
        default: escaped += character;
        }
    }
    return escaped;
}

QString supportLogUnescaped(const QByteArray &field)
{
    QByteArray plain;
    plain.reserve(field.size());
    for (qsizetype index = 0; index < field.size(); ++index) {
        const char character = field.at(index);
        if (character != '\\' || index + 1 == field.size()) {
            plain += character;
            continue;
        }
        const char next = field.at(++index);
        plain += next == 't' ? '\t' : next == 'n' ? '\n' : next == 'r' ? '\r' : next;
    }
    return QString::fromUtf8(plain);
}

void supportLogCollect(const QString &path, const QDateTime &start, const QDateTime &end,
                       QList<SupportComposer::SupportLogEntry> &entries)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine();
        const QList<QByteArray> fields = line.endsWith('\n') ? line.chopped(1).split('\t') : line.split('\t');
        if (fields.size() != 4)
            continue;
        const QDateTime time = QDateTime::fromString(QString::fromLatin1(fields.at(0)), Qt::ISODate);
        if (!time.isValid() || time < start || time > end)
            continue;
        if (!TSLSupportLog::ProcessNames.contains(QString::fromUtf8(fields.at(1))))
            continue;
        entries << SupportComposer::SupportLogEntry{time.toUTC().toString(Qt::ISODate), supportLogUnescaped(fields.at(2)),
                                                    supportLogUnescaped(fields.at(3))};
    }
}

} // namespace

TSLSupportLog &TSLSupportLog::shared()
{
    static TSLSupportLog log(defaultFolderPath());
    return log;
}

QString TSLSupportLog::defaultFolderPath()
{
    QString stateHome = qEnvironmentVariable("XDG_STATE_HOME");
    if (stateHome.isEmpty() || !QDir::isAbsolutePath(stateHome))
        stateHome = QDir::homePath() + QStringLiteral("/.local/state");
    return stateHome + QStringLiteral("/app.tessellarium.v4/Logs");
}

TSLSupportLog::TSLSupportLog(const QString &folderPath)
    : m_folderPath(folderPath)
{
}

void TSLSupportLog::append(const QString &processName, const QString &category, const QString &message,
                           const QDateTime &time)
{
    const QByteArray line = time.toUTC().toString(Qt::ISODate).toLatin1() + '\t' + supportLogEscaped(processName)
        + '\t' + supportLogEscaped(category) + '\t' + supportLogEscaped(message) + '\n';
    QMutexLocker locker(&m_mutex);
    if (!QDir().mkpath(m_folderPath))
        return;
    QFile::setPermissions(m_folderPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString path = m_folderPath + QLatin1Char('/') + FileName;
    if (QFileInfo(path).size() >= RotationSize) {
        const QString rotated = m_folderPath + QLatin1Char('/') + RotatedFileName;
        QFile::remove(rotated);
        QFile::rename(path, rotated);
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append, SupportLogFilePermissions))
        return;
    file.write(line);
}

QList<SupportComposer::SupportLogEntry> TSLSupportLog::recentEntries(const QDateTime &now) const
{
    QList<SupportComposer::SupportLogEntry> entries;
    const QDateTime start = now.addSecs(-WindowSeconds);
    QMutexLocker locker(&m_mutex);
    supportLogCollect(m_folderPath + QLatin1Char('/') + RotatedFileName, start, now, entries);
    supportLogCollect(m_folderPath + QLatin1Char('/') + FileName, start, now, entries);
    return entries;
}

QByteArray TSLSupportLog::recentLogText(const QDateTime &now) const
{
    return SupportComposer::logText(recentEntries(now));
}
