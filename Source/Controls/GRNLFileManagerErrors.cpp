#include "GRNLFileManagerErrors.h"

#include <cerrno>
#include <cstring>

qint64 GRNLFileManagerStatusForErrno(int errorNumber)
{
    switch (errorNumber) {
    case 0:
        return 0;
    case ENOENT:
        return GRNLFileManagerItemNotFoundCode;
    case EEXIST:
        return GRNLFileManagerDuplicateNameCode;
    case ENOSPC:
    case EDQUOT:
        return -34; // disk full
    case ENAMETOOLONG:
        return -37; // bad name
    case EMFILE:
    case ENFILE:
        return -42; // too many files open
    case EBUSY:
    case ENOTEMPTY:
        return -47; // busy
    case EINVAL:
        return -50; // parameter error
    case EROFS:
        return -61; // write permission
    case ENOMEM:
        return -108; // memory full
    case ENOTDIR:
        return -120; // folder not found
    case ECANCELED:
        return -128; // cancelled
    case EACCES:
    case EPERM:
        return -5000; // access denied
    default:
        return -36; // input/output error
    }
}

QString GRNLFileManagerFailureReason(int errorNumber)
{
    QString text = QString::fromLocal8Bit(std::strerror(errorNumber)).trimmed();
    if (text.isEmpty())
        return QStringLiteral("Unknown Error");
    text[0] = text.at(0).toUpper();
    return QStringLiteral("%1.").arg(text);
}
