/*
 * Puts errors into words and links them into chains. localizedDescription goes from the specific
 * to the general: the text supplied with the error, a file sentence from fileErrorDescription, the
 * system's reason, and last a sentence with domain and code, so it always has something to show.
 * Underlying errors are stored as variants inside the user-info map, so a copy of an error carries
 * its whole chain along.
 */
#include "PLError.h"

#include <QFileInfo>
#include <QUrl>

#include <cstring>

PLError::PLError(QString domain, qint64 code, QVariantMap userInfo)
    : m_domain(std::move(domain))
    , m_code(code)
    , m_userInfo(std::move(userInfo))
{
}

// The file an error is about: its path under "NSFilePath" or its URL under "NSURLErrorKey".
static QString filePathOfError(const QVariantMap &userInfo)
{
    const QString path = userInfo.value(QStringLiteral("NSFilePath")).toString();
    if (!path.isEmpty())
        return path;
    const QUrl url = userInfo.value(QStringLiteral("NSURLErrorKey")).toUrl();
    // A URL that is not local gives no path, and the sentence then speaks of "The file" without a
    // name.
    return url.isLocalFile() ? url.toLocalFile() : QString();
}

// The general domain's file errors in a sentence that names the file; empty for other codes.
static QString fileErrorDescription(qint64 code, const QVariantMap &userInfo)
{
    const QString path = filePathOfError(userInfo);
    // Empty for a path that ends in a slash too, which leads to the unnamed wording.
    const QString name = QFileInfo(path).fileName();
    const bool named = !name.isEmpty();
    const QString file = named ? QStringLiteral("The file \u201C%1\u201D").arg(name) : QStringLiteral("The file");
    switch (code) {
    case 4:
        return named ? QStringLiteral("The file \u201C%1\u201D doesn\u2019t exist.").arg(name)
                     : QStringLiteral("The file doesn\u2019t exist.");
    case 256:
        return file + QStringLiteral(" couldn\u2019t be opened.");
    case 257:
        return file + QStringLiteral(" couldn\u2019t be opened because you don\u2019t have permission to view it.");
    case 259:
        return file + QStringLiteral(" couldn\u2019t be opened because it isn\u2019t in the correct format.");
    case 260:
        return file + QStringLiteral(" couldn\u2019t be opened because there is no such file.");
    case 261:
        return file
            + QStringLiteral(
                   " couldn\u2019t be opened because the text encoding of its contents can\u2019t be determined.");
    case 512:
        return file + QStringLiteral(" couldn\u2019t be saved.");
    case 513:
        if (named) {
            // The name of the enclosing folder alone: "/work/notes/a.txt" gives "notes".
            const QString folder = QFileInfo(QFileInfo(path).absolutePath()).fileName();
            return QStringLiteral(
                       "You don\u2019t have permission to save the file \u201C%1\u201D in the folder \u201C%2\u201D.")
                .arg(name, folder);
        }
        return QStringLiteral("You don\u2019t have permission to save the file.");
    case 516:
        return file + QStringLiteral(" couldn\u2019t be saved because a file with the same name already exists.");
    case 640:
        return file + QStringLiteral(" couldn\u2019t be saved because there isn\u2019t enough space.");
    case 642:
        return file + QStringLiteral(" couldn\u2019t be saved because the volume is read only.");
    case PLError::UserCancelledCode:
        return QStringLiteral("The operation was cancelled.");
    // An empty result tells localizedDescription to go on to its general sentence.
    default:
        return {};
    }
}

bool PLError::hasLocalizedDescription() const
{
    // The same test as the first step of localizedDescription: a key that is present with an empty
    // text counts as no description.
    return !m_userInfo.value(LocalizedDescriptionKey).toString().isEmpty();
}

QString PLError::localizedDescription() const
{
    const QString text = m_userInfo.value(LocalizedDescriptionKey).toString();
    if (!text.isEmpty())
        return text;
    if (m_domain == CocoaDomain) {
        const QString fileText = fileErrorDescription(m_code, m_userInfo);
        if (!fileText.isEmpty())
            return fileText;
    }
    // Errno values are positive; a code of 0 or less falls through to the sentence with domain and
    // code.
    if (m_domain == POSIXDomain && m_code > 0) {
        const QString reason = QString::fromLocal8Bit(std::strerror(int(m_code)));
        const QString path = filePathOfError(m_userInfo);
        // With code 13 (EACCES on Linux) and the path "/tmp/a.txt", the text is the quoted name
        // a.txt followed by ": Permission denied."
        if (!path.isEmpty())
            return QStringLiteral("\u201C%1\u201D: %2.").arg(QFileInfo(path).fileName(), reason);
        return QStringLiteral("The operation couldn\u2019t be completed. %1.").arg(reason);
    }
    return QStringLiteral("The operation couldn\u2019t be completed. (%1 error %2.)").arg(m_domain).arg(m_code);
}

QList<PLError> PLError::underlyingErrors() const
{
    QList<PLError> errors;
    const QVariant single = m_userInfo.value(UnderlyingErrorKey);
    // A missing key gives an invalid variant, which does not convert, so nothing is added. Entries
    // of another type in the list below are skipped in the same way.
    if (single.canConvert<PLError>())
        errors.append(single.value<PLError>());
    for (const QVariant &each : m_userInfo.value(MultipleUnderlyingErrorsKey).toList()) {
        if (each.canConvert<PLError>())
            errors.append(each.value<PLError>());
    }
    return errors;
}

PLError PLError::withUnderlyingError(const PLError &underlying) const
{
    PLError copy = *this;
    // Replaces an earlier single underlying error, while the list under
    // MultipleUnderlyingErrorsKey stays. This error itself is not changed.
    copy.m_userInfo.insert(UnderlyingErrorKey, QVariant::fromValue(underlying));
    return copy;
}

bool PLError::operator==(const PLError &other) const
{
    // The user-info takes part, so the same code for two different files makes two unequal errors.
    return m_domain == other.m_domain && m_code == other.m_code && m_userInfo == other.m_userInfo;
}
