/*
 * Reads facts about a process from the proc file system in two stages. The constructor takes name,
 * parent and start time from the stat record; command line, environment and current directory wait
 * for the first getter that needs them and go through loadArguments, which does its work once per
 * object. An object is thus a snapshot. An empty process name marks a process that could not be
 * read, and isRunning, loadArguments and topLevelProcessOfProcess rely on it. The const getters
 * fill cached members.
 */
#include "VLProcessInformation.h"

#include <QFile>
#include <QStringDecoder>

#include <unistd.h>

static QByteArray readWholeFile(const QString &path, bool *ok)
{
    QFile file(path);
    *ok = file.open(QIODevice::ReadOnly);
    // Files under /proc report a size of 0, so the content is read to its end and not by size. The
    // flag tells an unreadable file from an empty one.
    return *ok ? file.readAll() : QByteArray();
}

// /proc/stat's "btime": the boot time in seconds since 1970, read once.
static qint64 bootTime(const QString &procRoot)
{
    bool ok = false;
    const QByteArray stat = readWholeFile(procRoot + QStringLiteral("/stat"), &ok);
    for (const QByteArray &line : stat.split('\n')) {
        if (line.startsWith("btime "))
            return line.mid(6).trimmed().toLongLong();
    }
    return 0;
}

std::shared_ptr<VLProcessInformation> VLProcessInformation::currentProcess()
{
    return processInformationWithProcessIdentifier(getpid());
}

std::shared_ptr<VLProcessInformation>
VLProcessInformation::processInformationWithProcessIdentifier(qint32 processIdentifier)
{
    return std::make_shared<VLProcessInformation>(processIdentifier);
}

VLProcessInformation::VLProcessInformation(qint32 processIdentifier, QString procRoot)
    : m_processIdentifier(processIdentifier)
    , m_procRoot(std::move(procRoot))
{
    if (processIdentifier <= 0)
        return;
    bool ok = false;
    const QByteArray stat = readWholeFile(QStringLiteral("%1/%2/stat").arg(m_procRoot).arg(processIdentifier), &ok);
    // "pid (comm) state ppid ..." where comm may itself hold blanks and ")".
    const qsizetype open = stat.indexOf('(');
    const qsizetype close = stat.lastIndexOf(')');
    // Each early return leaves the name empty, which later reads as "no such process". The name is
    // set only after the whole record has passed the checks.
    if (!ok || open < 0 || close < open)
        return;
    // Skips ")" and the blank behind it. In "42 (a) b) S 7 ..." the last ")" is at 8, so the
    // fields start at 10 with "S" and "7", and the name is "a) b".
    const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
    // Behind the name: state is field 3, ppid 4 and starttime 22 of the record.
    constexpr int kParentField = 4 - 3, kStartTimeField = 22 - 3;
    // The start time is at index 19 behind the name, so at least 20 fields are needed.
    if (fields.size() <= kStartTimeField)
        return;
    m_processName = QString::fromUtf8(stat.mid(open + 1, close - open - 1));
    m_parentProcessIdentifier = fields[kParentField].toInt();
    const qint64 ticksPerSecond = sysconf(_SC_CLK_TCK);
    // The record counts clock ticks since boot. With 100 ticks a second, 12345 ticks are 123 whole
    // seconds, and a boot time of 1700000000 gives a start at 1700000123. The fallback of 100 also
    // prevents a division by zero or by -1 when sysconf fails.
    const qint64 secondsSinceBoot = fields[kStartTimeField].toLongLong() / (ticksPerSecond > 0 ? ticksPerSecond : 100);
    static const qint64 boot = bootTime(QStringLiteral("/proc"));
    // The boot time kept above belongs to "/proc" alone; another root has its own stat file, which
    // is read for each object.
    const qint64 base = m_procRoot == QLatin1String("/proc") ? boot : bootTime(m_procRoot);
    m_startDate = QDateTime::fromSecsSinceEpoch(base + secondsSinceBoot, Qt::UTC);
}

std::shared_ptr<VLProcessInformation> VLProcessInformation::parentProcessInformation() const
{
    if (m_parentProcessIdentifier == 0)
        return nullptr;
    // The parent is looked up on first use and then kept, and it reads from the same proc root as
    // this object.
    if (!m_parent)
        m_parent = std::make_shared<VLProcessInformation>(m_parentProcessIdentifier, m_procRoot);
    return m_parent;
}

QStringList VLProcessInformation::stringsFromNulSeparatedArea(const QByteArray &area)
{
    // Each string ends with a NUL, so the last one is cut off to avoid an extra empty string. Only
    // one is cut: "a\0\0" still gives "a" and an empty argument.
    QByteArray trimmed = area;
    if (trimmed.endsWith('\0'))
        trimmed.chop(1);
    if (trimmed.isEmpty())
        return {};
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // decode does its work on conversion to QString, so the type must be spelled out here; with
    // auto, hasError would be asked too early.
    QString text = utf8.decode(trimmed);
    // One invalid sequence makes the whole area Latin-1, which maps each byte to a character and
    // loses none.
    if (utf8.hasError())
        text = QString::fromLatin1(trimmed);
    return text.split(QChar(u'\0'));
}

QHash<QString, QString> VLProcessInformation::environmentFromStrings(const QStringList &strings)
{
    QHash<QString, QString> environment;
    for (const QString &entry : strings) {
        const qsizetype equals = entry.indexOf(u'=');
        // Skips entries without "=" and those with an empty name. Only the first "=" divides, so
        // "A=b=c" gives "b=c" for A; of two entries with one name the later wins.
        if (equals <= 0)
            continue;
        environment.insert(entry.left(equals), entry.mid(equals + 1));
    }
    return environment;
}

// The command line and the environment are separate files here: a process of
// another user shows its arguments but not its environment, so each is kept
// when it alone can be read.
void VLProcessInformation::loadArguments() const
{
    if (m_didLoadArguments)
        return;
    // Set before the reading, so a failed attempt is not repeated by the next getter.
    m_didLoadArguments = true;
    if (m_processName.isEmpty())
        return;
    const QString folder = QStringLiteral("%1/%2/").arg(m_procRoot).arg(m_processIdentifier);
    bool ok = false;
    const QByteArray commandLine = readWholeFile(folder + QStringLiteral("cmdline"), &ok);
    // A zombie or a kernel thread has an empty command line: nothing to show.
    if (ok && !commandLine.isEmpty())
        m_arguments = stringsFromNulSeparatedArea(commandLine);
    const QByteArray environment = readWholeFile(folder + QStringLiteral("environ"), &ok);
    // The environment is kept only along with a command line; for a process with an empty one both
    // stay unset.
    if (ok && m_arguments)
        m_environmentArray = stringsFromNulSeparatedArea(environment);
    char target[4096];
    const ssize_t length
        = readlink(QFile::encodeName(folder + QStringLiteral("cwd")).constData(), target, sizeof target);
    // readlink adds no terminating NUL and cuts a long path without notice. A full buffer may hold
    // a cut path and is therefore dropped.
    if (length > 0 && size_t(length) < sizeof target)
        m_currentDirectory = QFile::decodeName(QByteArray(target, length));
}

const std::optional<QStringList> &VLProcessInformation::arguments() const
{
    loadArguments();
    return m_arguments;
}

const std::optional<QStringList> &VLProcessInformation::environmentArray() const
{
    loadArguments();
    return m_environmentArray;
}

const std::optional<QHash<QString, QString>> &VLProcessInformation::environment() const
{
    loadArguments();
    // The map is built from the string list on first use, so loadArguments has to come before it.
    if (!m_environment && m_environmentArray)
        m_environment = environmentFromStrings(*m_environmentArray);
    return m_environment;
}

QString VLProcessInformation::valueForEnvironmentKey(const QString &key) const
{
    const auto &values = environment();
    // An environment that could not be read and a variable that is missing both give a null
    // string.
    return values ? values->value(key) : QString();
}

QString VLProcessInformation::workingDirectory() const
{
    return valueForEnvironmentKey(QStringLiteral("PWD"));
}

QString VLProcessInformation::currentDirectory() const
{
    loadArguments();
    // The cwd link is preferred, as it follows the process when it changes folder; PWD is just
    // what its environment says and serves when the link could not be read.
    return m_currentDirectory.isEmpty() ? workingDirectory() : m_currentDirectory;
}

bool VLProcessInformation::isRunning() const
{
    // A second object reads the record anew, since this one only knows the state at its making. It
    // goes by the number alone, so a caller that must know it is the same process has to compare
    // the start date as well.
    return !m_processName.isEmpty() && !VLProcessInformation(m_processIdentifier, m_procRoot).processName().isEmpty();
}

std::shared_ptr<VLProcessInformation>
VLProcessInformation::topLevelProcessOfProcess(std::shared_ptr<VLProcessInformation> process)
{
    // The init process (1) stands where the other platform's launchd stands.
    constexpr qint32 kInitProcess = 1;
    // Climbs until the parent is init or 0. In the chain 1, 300, 400, 500 a start at 500 ends at
    // 300. A parent that can no longer be read ends the climb at its child, and a null process is
    // returned as null.
    while (process && process->parentProcessIdentifier() != 0 && process->parentProcessIdentifier() != kInitProcess) {
        auto parent = process->parentProcessInformation();
        if (!parent || parent->processName().isEmpty())
            break;
        process = std::move(parent);
    }
    return process;
}

static QString describedHead(const VLProcessInformation *process)
{
    // The closing ">" is left to the callers, which may add more before it. The name is filled in
    // last, so a "%2" within it is not taken for a placeholder.
    return QStringLiteral("<VLProcessInformation: %1 PID:%2 Name:%3")
        .arg(QStringLiteral("0x%1").arg(quintptr(process), 0, 16))
        .arg(process->processIdentifier())
        .arg(process->processName().isEmpty() ? QStringLiteral("(null)") : process->processName());
}

QString VLProcessInformation::description() const
{
    return describedHead(this) + u'>';
}

QString VLProcessInformation::debugDescription() const
{
    QString text = describedHead(this);
    if (!workingDirectory().isEmpty())
        text += QStringLiteral(" PWD:") + workingDirectory();
    if (arguments() && !arguments()->isEmpty())
        text += QStringLiteral(" Arguments:(") + arguments()->join(QStringLiteral(", ")) + u')';
    if (environment() && !environment()->isEmpty()) {
        // Only the names of the variables are shown, not their values. They are sorted because a
        // QHash gives its keys in no fixed order.
        QStringList names = environment()->keys();
        names.sort();
        text += QStringLiteral(" Environment:(") + names.join(QStringLiteral(", ")) + u')';
    }
    return text + u'>';
}
