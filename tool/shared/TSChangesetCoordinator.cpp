/*
 * Keeps a property list of closed changeset identifiers and decides by it whether a block may run.
 * Sending looks the identifier up under a shared lock; removing cleans, extends and rewrites the
 * list under an exclusive one. A process identifier counts as live when its PID is running with
 * the same start time, a UUID identifier until it is trimmed. readIdentifiers and writeIdentifiers
 * take no lock themselves, so code that reads and then rewrites must hold the exclusive lock
 * around both.
 */
#include "TSChangesetCoordinator.h"

#include "TSChangesetIdentifier.h"
#include "VLProcessInformation.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <fcntl.h>
#include <sys/file.h>
#include <syslog.h>
#include <unistd.h>

namespace {

// flock on a file beside the list: the list itself is replaced by a rename,
// so a lock on it would be lost with the old file.
class ListLock
{
public:
    ListLock(const QString &listPath, int operation)
    {
        // O_CLOEXEC keeps a program started in the meantime from inheriting the descriptor, and
        // with it the lock.
        m_descriptor = ::open(QFile::encodeName(listPath + QStringLiteral(".lock")).constData(),
                              O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        // flock blocks until the lock is free and may be interrupted by a signal; only that case
        // is tried again.
        if (m_descriptor >= 0)
            while (::flock(m_descriptor, operation) != 0 && errno == EINTR) { }
    }
    ~ListLock()
    {
        // Closing the descriptor also gives up the flock, so no separate unlock is needed.
        if (m_descriptor >= 0)
            ::close(m_descriptor);
    }
    // A copy would close the same descriptor a second time and could end the lock while the
    // original still needs it.
    ListLock(const ListLock &) = delete;
    ListLock &operator=(const ListLock &) = delete;

private:
    int m_descriptor = -1;
};

QString defaultFilePath()
{
    QString dataFolder = qEnvironmentVariable("XDG_DATA_HOME");
    if (dataFolder.isEmpty())
        dataFolder = QDir::home().filePath(QStringLiteral(".local/share"));
    return QDir(dataFolder).filePath(QStringLiteral("Tessellarium/") + TSChangesetCoordinator::FileName);
}

// Expects a plist element holding one array of string elements and answers their texts in order.
// An empty array gives an empty list, which differs from the nullopt for a wrong shape.
std::optional<QStringList> parsePropertyList(QXmlStreamReader &reader)
{
    if (!reader.readNextStartElement() || reader.name() != u"plist")
        return std::nullopt;
    if (!reader.readNextStartElement() || reader.name() != u"array")
        return std::nullopt;
    QStringList identifiers;
    while (reader.readNextStartElement()) {
        if (reader.name() != u"string")
            return std::nullopt;
        identifiers.append(reader.readElementText());
    }
    // The loop ends in the same way at the closing tag of the array and at broken XML, so only
    // this check tells a complete list from a cut one. It also catches a string element with a
    // child element, which readElementText reports as an error.
    if (reader.hasError())
        return std::nullopt;
    return identifiers;
}

} // namespace

TSChangesetCoordinator::TSChangesetCoordinator()
    : m_filePath(defaultFilePath())
{
}

TSChangesetCoordinator::TSChangesetCoordinator(QString closedChangesetsFilePath)
    : m_filePath(std::move(closedChangesetsFilePath))
{
}

bool TSChangesetCoordinator::coordinateSendingChangesetForIdentifier(const std::optional<QString> &identifier,
                                                                     const std::function<void()> &block)
{
    if (!identifier)
        return false;
    bool listed = false;
    {
        ListLock lock(m_filePath, LOCK_SH);
        listed = readIdentifiers().value_or(QStringList()).contains(*identifier);
    }
    if (listed)
        return false;
    block();
    return true;
}

void TSChangesetCoordinator::coordinateRemovingChangesetForIdentifier(const std::optional<QString> &identifier,
                                                                      const std::function<void()> &block)
{
    // Without an identifier the block does not run either, unlike the case of an ended process
    // below, where only the recording is skipped.
    if (!identifier)
        return;
    if (processExistsWithIdentifier(identifier)) {
        // The lock spans the read and the write. If two programs read the same list and each wrote
        // its own copy, one closure would be lost.
        ListLock lock(m_filePath, LOCK_EX);
        QStringList identifiers = readIdentifiers().value_or(QStringList());
        // Cleaning comes before the lookup: an identifier that is trimmed as one of the oldest is
        // then found missing and appended again at the end. With 201 live entries, 100 go, 101
        // stay, and a new one makes 102.
        removeObsoleteIdentifiers(identifiers);
        if (!identifiers.contains(*identifier))
            identifiers.append(*identifier);
        QString error;
        // A failed write is only logged; the block below still runs.
        if (!writeIdentifiers(identifiers, &error))
            syslog(LOG_ERR, "%s", qUtf8Printable(QStringLiteral("Could not note closure: %1.").arg(error)));
    }
    if (block)
        block();
}

void TSChangesetCoordinator::coordinateClosingChangesetForIdentifier(const std::optional<QString> &identifier)
{
    // The empty function is skipped by the test of block, so this only records the closure.
    coordinateRemovingChangesetForIdentifier(identifier, {});
}

std::optional<QStringList> TSChangesetCoordinator::readIdentifiers(QString *error) const
{
    QFile file(m_filePath);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return std::nullopt;
    }
    QXmlStreamReader reader(&file);
    std::optional<QStringList> identifiers = parsePropertyList(reader);
    if (!identifiers && error)
        *error = QStringLiteral("%1 is not a list of changeset identifiers").arg(m_filePath);
    return identifiers;
}

bool TSChangesetCoordinator::writeIdentifiers(const QStringList &identifiers, QString *error) const
{
    // QSaveFile writes to a temporary file and puts it in place on commit. On any earlier failure
    // the old list stays as it was.
    QSaveFile file(m_filePath);
    if (file.open(QIODevice::WriteOnly)) {
        QXmlStreamWriter writer(&file);
        writer.setAutoFormatting(true);
        writer.writeStartDocument();
        writer.writeStartElement(QStringLiteral("plist"));
        writer.writeAttribute(QStringLiteral("version"), QStringLiteral("1.0"));
        writer.writeStartElement(QStringLiteral("array"));
        for (const QString &identifier : identifiers)
            writer.writeTextElement(QStringLiteral("string"), identifier);
        // Also closes the array and plist elements that are still open.
        writer.writeEndDocument();
        if (!writer.hasError() && file.commit())
            return true;
    }
    if (error)
        *error = file.errorString();
    return false;
}

std::optional<QHash<QString, QString>> TSChangesetCoordinator::componentsOfIdentifier(const QString &identifier)
{
    if (!TSChangesetIdentifier::identifierRepresentsProcess(identifier))
        return std::nullopt;
    // The 4 is the length of "PID:". "PID:1234-700000000" gives "1234" and "700000000"; a further
    // "-" makes three parts and so nullopt. Whether the parts are numbers is left to the caller.
    const QStringList parts = identifier.mid(4).split(u'-');
    if (parts.size() != 2)
        return std::nullopt;
    return QHash<QString, QString> {{PIDKey, parts[0]}, {StartTimeKey, parts[1]}};
}

std::shared_ptr<VLProcessInformation> TSChangesetCoordinator::processInformationForRunningProcessWithIdentifier(const QString &identifier)
{
    const auto components = componentsOfIdentifier(identifier);
    if (!components)
        return nullptr;
    // toInt answers 0 for bad text, and 0 is a possible start time, so the flags are needed to
    // tell the two apart.
    bool validPID = false;
    bool validStart = false;
    const int processIdentifier = components->value(PIDKey).toInt(&validPID);
    const int startTime = components->value(StartTimeKey).toInt(&validStart);
    if (!validPID || !validStart || processIdentifier <= 0)
        return nullptr;
    auto process = VLProcessInformation::processInformationWithProcessIdentifier(processIdentifier);
    // The system hands out a PID again after its process has ended. Only an equal start time shows
    // that this is still the process the identifier was made for.
    if (!process || !process->isRunning() || TSChangesetIdentifier::timestampForDate(process->startDate()) != startTime)
        return nullptr;
    return process;
}

bool TSChangesetCoordinator::processExistsWithIdentifier(const std::optional<QString> &identifier)
{
    if (!identifier)
        return false;
    // A UUID has no process to look up, so it never becomes obsolete here and leaves the list only
    // by trimming.
    if (TSChangesetIdentifier::identifierRepresentsUUID(*identifier))
        return true;
    return processInformationForRunningProcessWithIdentifier(*identifier) != nullptr;
}

void TSChangesetCoordinator::removeObsoleteIdentifiers(QStringList &identifiers)
{
    identifiers.removeIf([](const QString &identifier) { return !processExistsWithIdentifier(identifier); });
    // New identifiers are appended, so the front of the list holds the oldest ones. A list of
    // exactly 200 is left alone.
    if (identifiers.size() > MaximumCount)
        identifiers.remove(0, TrimmedCount);
}
