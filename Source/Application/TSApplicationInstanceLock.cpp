#include "TSApplicationInstanceLock.h"

#include "TSCLIConnectionPath.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

TSApplicationInstanceLock::TSApplicationInstanceLock(const QString &privateFolder)
{
    const QByteArray folder = QFile::encodeName(privateFolder);
    ::mkdir(folder.constData(), 0700);
    if (!TSCLIConnectionPath::isPrivateFolder(QFile::encodeName(privateFolder).toStdString())) {
        m_held = true;
        return;
    }
    // The folder itself carries the lock, so that nothing is left in it.
    // Not inherited by the programs this one starts: a child must not keep the lock after it ends.
    m_descriptor = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
    if (m_descriptor < 0)
        m_held = true;
    isHeld();
}

TSApplicationInstanceLock::~TSApplicationInstanceLock()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

bool TSApplicationInstanceLock::isHeld()
{
    if (m_held)
        return true;
    int result;
    do
        result = ::flock(m_descriptor, LOCK_EX | LOCK_NB);
    while (result != 0 && errno == EINTR);
    m_held = result == 0 || errno != EWOULDBLOCK;
    return m_held;
}
