#include "RestartPopover.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QVBoxLayout>

static constexpr int kMessageWidth = 240;

RestartPopover::RestartPopover(QWidget *parent) : QWidget(parent)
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
    connect(m_restartButton, &QPushButton::clicked, this, [] { restart(); });
}

bool RestartPopover::restart()
{
    QStringList arguments = QCoreApplication::arguments();
    if (!arguments.isEmpty())
        arguments.removeFirst();
    if (!QProcess::startDetached(QCoreApplication::applicationFilePath(), arguments))
        return false;
    QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
    return true;
}
