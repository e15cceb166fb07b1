/*
 * Runs a Node.js child and trades one JSON line for another with it over a socket pair.
 * highlight() starts the child when none is running, sends the request and waits for the answer
 * line; a broken exchange ends the child, so that a later call begins with a fresh one. m_pid and
 * m_socket are both -1 while nothing runs, and m_pending holds bytes that were read but not yet
 * returned as a line.
 */
#include "TSLHighlighterProcess.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

static const QString kHelperScript = QStringLiteral("highlighter-helper.js");
static const QString kExtensionsFolder = QStringLiteral("HighlighterExtensions");

// Said once per process: without Node.js texts are simply not coloured.
static void logUnavailableOnce(const char *reason)
{
    // exchange() returns the old value, so only one caller gets false, even when several threads
    // fail at once.
    static std::atomic<bool> said{false};
    if (!said.exchange(true))
        qWarning("Syntax highlighting is off: %s", reason);
}

static bool writeAll(int fd, const QByteArray &bytes)
{
    qsizetype written = 0;
    while (written < bytes.size()) {
        // A helper that died must not take the application down with SIGPIPE.
        const ssize_t n = ::send(fd, bytes.constData() + written, size_t(bytes.size() - written), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        written += n;
    }
    return true;
}

TSLHighlighterProcess::TSLHighlighterProcess(QString helperFolder)
    : m_helperFolder(std::move(helperFolder))
{
}

TSLHighlighterProcess::~TSLHighlighterProcess()
{
    stop();
}

bool TSLHighlighterProcess::start()
{
    const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
    if (node.isEmpty()) {
        logUnavailableOnce("Node.js (node) was not found");
        return false;
    }
    const QDir folder(m_helperFolder);
    if (!folder.exists(kHelperScript) || !folder.exists(QStringLiteral("node_modules/highlight.js"))) {
        logUnavailableOnce("the highlighter helper or its highlight.js package is not installed");
        return false;
    }
    // One socket pair serves as the helper's standard input and output: send()
    // on it can refuse SIGPIPE, which a pipe cannot.
    int ends[2];
    // SOCK_CLOEXEC keeps both ends out of other programs started meanwhile; the copies made by
    // dup2 below lack the flag and stay open in the helper.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
    const QByteArray program = QFile::encodeName(node);
    const QByteArray script = QFile::encodeName(folder.filePath(kHelperScript));
    const QByteArray extensions = QFile::encodeName(folder.filePath(kExtensionsFolder));
    char *argv[] = {const_cast<char *>(program.constData()), const_cast<char *>(script.constData()),
                    const_cast<char *>(extensions.constData()), nullptr};
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, program.constData(), &actions, nullptr, argv, environ);
    // The helper has its own copies of ends[1]. Ours must be closed, or read() would not report
    // end of file once the helper exits.
    posix_spawn_file_actions_destroy(&actions);
    ::close(ends[1]);
    if (spawned != 0) {
        ::close(ends[0]);
        logUnavailableOnce("Node.js could not be started");
        return false;
    }
    m_pid = pid;
    m_socket = ends[0];
    // Bytes left from an earlier helper must not be taken for the new one's answer.
    m_pending.clear();
    return true;
}

void TSLHighlighterProcess::stop()
{
    if (m_pid < 0)
        return;
    // Closing its end of the pair ends the helper's read loop; the kill covers a helper stuck elsewhere.
    ::close(m_socket);
    ::kill(m_pid, SIGTERM);
    // Waiting collects the exit status, so no zombie process stays behind; an interrupting signal
    // only repeats the wait.
    while (::waitpid(m_pid, nullptr, 0) < 0 && errno == EINTR) { }
    m_pid = m_socket = -1;
}

std::optional<QByteArray> TSLHighlighterProcess::exchange(const QByteArray &requestLine)
{
    if (!writeAll(m_socket, requestLine))
        return std::nullopt;
    for (;;) {
        // A read can end in the middle of a line or run past it. The buffer is therefore searched
        // before reading, and bytes after the newline stay for the next call.
        const qsizetype lineEnd = m_pending.indexOf('\n');
        if (lineEnd >= 0) {
            const QByteArray line = m_pending.left(lineEnd);
            m_pending.remove(0, lineEnd + 1);
            return line;
        }
        char buffer[65536];
        const ssize_t n = ::read(m_socket, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return std::nullopt;
        m_pending.append(buffer, n);
    }
}

std::optional<TSLHighlighterProcess::Answer> TSLHighlighterProcess::highlight(const QString &text,
                                                                              const QString &language)
{
    QJsonObject request{{QStringLiteral("text"), text}};
    request.insert(QStringLiteral("language"), language.isEmpty() ? QJsonValue() : QJsonValue(language));
    // Compact JSON escapes line breaks inside the text, so the newline added here is the only one
    // and marks the end of the request.
    const QByteArray requestLine = QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n';

    std::optional<QByteArray> answerLine;
    if (m_pid >= 0 || start())
        answerLine = exchange(requestLine);
    // The retry is spent once for the life of the object. Later calls may still start a helper
    // when none is running, but make a single attempt.
    if (!answerLine && !m_restarted) {
        m_restarted = true;
        stop();
        if (start())
            answerLine = exchange(requestLine);
    }
    if (!answerLine) {
        stop();
        return std::nullopt;
    }
    const QJsonObject answer = QJsonDocument::fromJson(*answerLine).object();
    const QString answeredLanguage = answer.value(QStringLiteral("language")).toString();
    // A line that is not a JSON object ends up here too, as an empty object. The helper keeps
    // running, since the exchange itself worked.
    if (answeredLanguage.isEmpty())
        return std::nullopt;
    return Answer{answeredLanguage, answer.value(QStringLiteral("html")).toString()};
}
