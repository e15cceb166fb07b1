/*
 * Shows a restart message and relaunches the application when its button is clicked. The click
 * queues restart(), which first asks the application to quit and, if that is accepted, starts a
 * detached shell that waits for this process to end and then runs the program again.
 */
#include "RestartPopover.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QVBoxLayout>

static constexpr int kMessageWidth = 240;

RestartPopover::RestartPopover(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(16);

    auto *headline = new QLabel(tr("Restart Tessellarium"), this);
    QFont bold = headline->font();
    bold.setBold(true);
    headline->setFont(bold);
    headline->setAlignment(Qt::AlignCenter);
    layout->addWidget(headline);

    auto *message = new QLabel(tr("You need to restart Tessellarium for the change to apply."), this);
    message->setWordWrap(true);
    message->setAlignment(Qt::AlignCenter);
    message->setFixedWidth(kMessageWidth);
    layout->addWidget(message, 0, Qt::AlignHCenter);

    m_restartButton = new QPushButton(tr("Restart Now"), this);
    m_restartButton->setDefault(true);
    m_restartButton->setAutoDefault(true);
    layout->addWidget(m_restartButton, 0, Qt::AlignHCenter);
    // Outside the click: the quit closes the window that holds the button.
    connect(m_restartButton, &QPushButton::clicked, this, [] {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [] { restart(); }, Qt::QueuedConnection);
    });
}

QStringList RestartPopover::relaunchAfterExitCommand(qint64 processID, const QString &program,
                                                     const QStringList &arguments)
{
    // The identifiers travel as positional parameters, never inside the script.
    // A process that ended but was not yet reaped by its parent counts as ended.
    static const QString waitThenRun = QStringLiteral(
        "while [ -e \"/proc/$1\" ] && ! grep -qs '^State:[[:space:]]*Z' \"/proc/$1/status\"; do sleep 0.1; done; "
        "shift; exec \"$@\"");
    // The word after the script becomes $0, the process number $1 and the rest the command. For
    // process 4321 the loop tests /proc/4321 every 0.1 seconds, then shift drops the number so
    // that "$@" is the program with its arguments.
    return QStringList{QStringLiteral("/bin/sh"),  QStringLiteral("-c"),       waitThenRun,
                       QStringLiteral("relaunch"), QString::number(processID), program}
    + arguments;
}

bool RestartPopover::restart()
{
    // The first entry is the program name; it is dropped because the application file path takes
    // its place.
    QStringList arguments = QCoreApplication::arguments();
    if (!arguments.isEmpty())
        arguments.removeFirst();
    // The quit asks about unsaved work first and may be refused.
    QEvent quitRequest(QEvent::Quit);
    // sendEvent() returns only after the event is handled, so the accepted flag read next is the
    // final answer.
    QCoreApplication::sendEvent(QCoreApplication::instance(), &quitRequest);
    if (!quitRequest.isAccepted())
        return false;
    const QStringList command = relaunchAfterExitCommand(QCoreApplication::applicationPid(),
                                                         QCoreApplication::applicationFilePath(), arguments);
    // The detached shell outlives this process. The result is also false when the shell cannot be
    // started.
    return QProcess::startDetached(command.first(), command.mid(1));
}
