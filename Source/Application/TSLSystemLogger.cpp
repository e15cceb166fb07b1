/*
 * Routes Qt's messages to syslog and to a support log. Installing stores the names and opens the
 * system log, then registers the handler; from then on each message is given a syslog priority and
 * written to both places. The stored names are shared by all later messages without a lock.
 */
#include "TSLSystemLogger.h"

#include <TSLSupportLog.h>

#include <QByteArray>
#include <QtGlobal>

#include <errno.h>
#include <syslog.h>

namespace {

// openlog keeps the pointer; these live for the process.
QByteArray s_ident;
// Read by logMessage() on whichever thread logs, so it must not change while messages can arrive.
QByteArray s_category;

int priorityOf(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg:
        return LOG_DEBUG;
    case QtInfoMsg:
        return LOG_INFO;
    case QtWarningMsg:
        return LOG_WARNING;
    case QtCriticalMsg:
        return LOG_ERR;
    case QtFatalMsg:
        return LOG_CRIT;
    }
    // Reached only by a value outside the enumeration; with no default case, a compiler can warn
    // when a new message type is not handled.
    return LOG_NOTICE;
}

void logMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    const QByteArray text = message.toUtf8();
    const int priority = priorityOf(type);
    QString fileText = message;
    // Lower numbers are more severe in syslog, so this takes in critical and fatal messages but
    // not warnings. Qt leaves the file null when message context is compiled out, and such errors
    // take the plain form.
    if (priority <= LOG_ERR && context.file) {
        // The text is passed as an argument and not as the format, so percent signs in a message
        // are printed as they are.
        syslog(priority, "%s: %s:%d %s: %s", s_category.constData(), context.file, context.line,
               context.function ? context.function : "", text.constData());
        fileText = QStringLiteral("%1:%2 %3: %4")
                       .arg(QString::fromUtf8(context.file))
                       .arg(context.line)
                       .arg(QString::fromUtf8(context.function ? context.function : ""), message);
    } else {
        syslog(priority, "%s: %s", s_category.constData(), text.constData());
    }
    // The system log cannot be read back everywhere; a support request
    // attaches this private copy instead.
    TSLSupportLog::shared().append(QString::fromLocal8Bit(program_invocation_short_name), QString::fromUtf8(s_category),
                                   fileText);
}

} // namespace

void TSLSystemLogger::install(const QString &subsystem, const QString &category)
{
    s_ident = subsystem.toUtf8();
    s_category = category.toUtf8();
    // LOG_PERROR also copies each entry to standard error, and LOG_PID adds the process number.
    openlog(s_ident.constData(), LOG_PID | LOG_PERROR, LOG_USER);
    // Comes last so that the first message handled already finds the names set and the log open.
    qInstallMessageHandler(logMessage);
}
