#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

// A snapshot of one process of the machine, read from /proc: name, parent and
// start time when created, arguments and environment on first use; nothing is
// refreshed afterwards. Shared by the tool and the application. An object is
// used by one thread at a time.
class VLProcessInformation
{
public:
    static std::shared_ptr<VLProcessInformation> currentProcess();
    static std::shared_ptr<VLProcessInformation> processInformationWithProcessIdentifier(qint32 processIdentifier);

    // Reads the process's basic information under procRoot (normally "/proc").
    explicit VLProcessInformation(qint32 processIdentifier, QString procRoot = QStringLiteral("/proc"));

    qint32 processIdentifier() const { return m_processIdentifier; }
    // 0 when the process does not exist or has no parent.
    qint32 parentProcessIdentifier() const { return m_parentProcessIdentifier; }
    // The kernel's short command name: at most 15 characters on Linux. Empty
    // when the process does not exist.
    const QString &processName() const { return m_processName; }
    // Start time in whole seconds; invalid when the process does not exist.
    const QDateTime &startDate() const { return m_startDate; }

    // The parent's snapshot, taken on first use and kept, so that a chain
    // read while its processes ran still answers after they ended; null at
    // the root.
    std::shared_ptr<VLProcessInformation> parentProcessInformation() const;

    // The argument vector as the process was started, program first; nullopt
    // when it cannot be read.
    const std::optional<QStringList> &arguments() const;
    // nullopt when the environment cannot be read (another user's process).
    const std::optional<QHash<QString, QString>> &environment() const;
    const std::optional<QStringList> &environmentArray() const;
    QString valueForEnvironmentKey(const QString &key) const;
    // The "PWD" the process inherited from its shell, not a live query.
    QString workingDirectory() const;
    // The folder the process was in when its arguments were read (its
    // "cwd" link), else workingDirectory(): git moves to the top of its
    // working copy, and a program started without a shell has no "PWD".
    QString currentDirectory() const;

    // The process still exists under this identifier. The start time is not
    // compared: a reused identifier counts as running.
    bool isRunning() const;

    // The ancestor whose parent is the init process (1), or the topmost one reached.
    static std::shared_ptr<VLProcessInformation>
    topLevelProcessOfProcess(std::shared_ptr<VLProcessInformation> process);

    QString description() const;
    // The description with the working directory, the arguments and the names
    // of the environment variables. Values stay out: this goes to the system
    // log, and environments carry tokens and passwords.
    QString debugDescription() const;

    // Environment strings "key=value" to a dictionary; strings without "=" or
    // starting with "=" are skipped and a later key replaces an earlier one.
    static QHash<QString, QString> environmentFromStrings(const QStringList &strings);
    // A NUL-separated area such as /proc/<pid>/cmdline, decoded as UTF-8 or,
    // when that fails, as ISO Latin 1.
    static QStringList stringsFromNulSeparatedArea(const QByteArray &area);

private:
    void loadArguments() const;

    qint32 m_processIdentifier = 0;
    qint32 m_parentProcessIdentifier = 0;
    QString m_procRoot;
    QString m_processName;
    QDateTime m_startDate;

    mutable std::shared_ptr<VLProcessInformation> m_parent;
    mutable bool m_didLoadArguments = false;
    mutable std::optional<QStringList> m_arguments;
    mutable std::optional<QStringList> m_environmentArray;
    mutable std::optional<QHash<QString, QString>> m_environment;
    mutable QString m_currentDirectory;
};
