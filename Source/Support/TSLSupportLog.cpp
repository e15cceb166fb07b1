/*
 * Keeps a tab-separated log on disk and turns its last day into readable text. Writing escapes the
 * fields, moves a full file aside and appends one line; reading scans the older file, then the
 * current one, and undoes the escaping. The two sides share the line's shape: a time of fixed
 * width, three tabs, and a line feed just at the end, so neither can change alone. One mutex
 * covers the file work of both, so an append cannot rotate the files in the middle of a scan.
 */
#include "TSLSupportLog.h"

#include "PLApplicationStateFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// The scan compares these two names with the process field byte for byte, so entries appended
// under another processName are stored but do not reach the report.
constexpr QByteArrayView SupportLogApplicationName = "Tessellarium";
constexpr QByteArrayView SupportLogGitServiceName = "TessellariumGitService";
constexpr QFileDevice::Permissions SupportLogFilePermissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// One entry a line: time, process, category and message separated by tabs,
// with backslashes, tabs and line feeds of the fields escaped.
QByteArray supportLogEscaped(const QString &field)
{
    QByteArray escaped;
    const QByteArray utf8 = field.toUtf8();
    escaped.reserve(utf8.size());
    // Going byte by byte cannot split a character: in UTF-8 the bytes of a multi-byte character
    // are all 0x80 or above and match none of these cases.
    for (const char character : utf8) {
        switch (character) {
        case '\\':
            escaped += "\\\\";
            break;
        case '\t':
            escaped += "\\t";
            break;
        case '\n':
            escaped += "\\n";
            break;
        case '\r':
            escaped += "\\r";
            break;
        default:
            escaped += character;
        }
    }
    return escaped;
}

void supportLogAppendUnescaped(QByteArray &out, QByteArrayView field)
{
    for (qsizetype index = 0; index < field.size(); ++index) {
        const char character = field[index];
        // A backslash with nothing after it is kept as it is.
        if (character != '\\' || index + 1 == field.size()) {
            out += character;
            continue;
        }
        // Takes both bytes of a pair at once, so an escaped backslash followed by "n" gives back a
        // backslash and an "n", not a line feed.
        const char next = field[++index];
        out += next == 't' ? '\t' : next == 'n' ? '\n' : next == 'r' ? '\r' : next;
    }
}

// Calls `visit(time, category, message)`, the last two still escaped, for
// each entry of our programs in the window. The times are written in UTC as
// "2024-05-01T09:30:12Z", all of one width, so that they compare as text and
// no line needs a date parsed. The file is mapped, not read into memory.
template <typename Visit>
void supportLogScan(const QString &path, const QDateTime &start, const QDateTime &end, Visit visit)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() == 0)
        return;
    const uchar *mapped = file.map(0, file.size());
    if (!mapped)
        return;
    // This view, and those handed to visit, point into the mapping, which ends with the QFile;
    // visit has to copy what it wants to keep.
    const QByteArrayView text(reinterpret_cast<const char *>(mapped), file.size());
    // Qt::ISODate drops the milliseconds, so the window counts in whole seconds with both ends
    // included: a start at 09:30:12.900 still admits an entry stamped 09:30:12.
    const QByteArray startKey = start.toUTC().toString(Qt::ISODate).toLatin1();
    const QByteArray endKey = end.toUTC().toString(Qt::ISODate).toLatin1();
    qsizetype position = 0;
    while (position < text.size()) {
        qsizetype lineEnd = text.indexOf('\n', position);
        if (lineEnd < 0)
            lineEnd = text.size();
        const QByteArrayView line = text.sliced(position, lineEnd - position);
        position = lineEnd + 1;
        // The length test has to come first, as it keeps the index in range. With a key of 20
        // characters the tab must stand at index 20.
        if (line.size() <= startKey.size() || line[startKey.size()] != '\t')
            continue;
        const QByteArrayView time = line.first(startKey.size());
        // Skips the line and does not end the scan, since append takes its time before the lock
        // and neighbouring lines may be slightly out of order.
        if (time.back() != 'Z' || time < QByteArrayView(startKey) || time > QByteArrayView(endKey))
            continue;
        const QByteArrayView rest = line.sliced(startKey.size() + 1);
        const qsizetype processEnd = rest.indexOf('\t');
        const qsizetype categoryEnd = processEnd < 0 ? -1 : rest.indexOf('\t', processEnd + 1);
        // Tabs inside fields are escaped, so a well-formed line has exactly two after the time's
        // own; one more or one fewer marks a line that append did not write whole.
        if (categoryEnd < 0 || rest.indexOf('\t', categoryEnd + 1) >= 0)
            continue;
        const QByteArrayView process = rest.first(processEnd);
        if (process != SupportLogApplicationName && process != SupportLogGitServiceName)
            continue;
        visit(time, rest.sliced(processEnd + 1, categoryEnd - processEnd - 1), rest.sliced(categoryEnd + 1));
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
    return PLApplicationStateFolder::subfolderPath(QStringLiteral("Logs"));
}

TSLSupportLog::TSLSupportLog(const QString &folderPath)
    : m_folderPath(folderPath)
{
}

void TSLSupportLog::append(const QString &processName, const QString &category, const QString &message,
                           const QDateTime &time)
{
    // Built before the lock is taken, so that other threads wait for the file work alone.
    const QByteArray line = time.toUTC().toString(Qt::ISODate).toLatin1() + '\t' + supportLogEscaped(processName) + '\t'
        + supportLogEscaped(category) + '\t' + supportLogEscaped(message) + '\n';
    QMutexLocker locker(&m_mutex);
    if (!QDir().mkpath(m_folderPath))
        return;
    // Repeated on each append, so a folder that already existed with wider permissions is narrowed
    // as well.
    QFile::setPermissions(m_folderPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString path = m_folderPath + QLatin1Char('/') + FileName;
    // Checked before the write, so the file can pass 4 MiB by its last line. A missing file has
    // size 0 and is not rotated.
    if (QFileInfo(path).size() >= RotationSize) {
        const QString rotated = m_folderPath + QLatin1Char('/') + RotatedFileName;
        // QFile::rename does not replace an existing file, so the older one has to go first.
        QFile::remove(rotated);
        QFile::rename(path, rotated);
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append, SupportLogFilePermissions))
        return;
    file.write(line);
}

QByteArray TSLSupportLog::recentLogText(const QDateTime &now) const
{
    // Written straight from the mapped file, without a string per entry.
    QByteArray text;
    const QDateTime start = now.addSecs(-WindowSeconds);
    QMutexLocker locker(&m_mutex);
    // The rotated file holds the earlier entries, so it is read first. A file that does not exist
    // adds nothing.
    for (const QString &name : {RotatedFileName, FileName}) {
        supportLogScan(m_folderPath + QLatin1Char('/') + name, start, now,
                       [&text](QByteArrayView time, QByteArrayView category, QByteArrayView message) {
                           // Both scans add to the same text, so the separator also falls between
                           // the two files.
                           if (!text.isEmpty())
                               text += '\n';
                           text += '[';
                           text += time;
                           text += "] [";
                           supportLogAppendUnescaped(text, category);
                           text += "] ";
                           supportLogAppendUnescaped(text, message);
                       });
    }
    return text;
}
