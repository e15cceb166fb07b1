/*
 * Walks the tree that underlyingErrors() spans: a function tests or prints one error, then
 * recurses into those below it. An error without underlying errors ends the recursion. The code
 * search and the log text can reach all branches, whereas the search for a readable description
 * follows only the first underlying error at each level.
 */
#include "VLErrorAdditions.h"

#include "VLObjectAdditions.h"

#include <algorithm>
#include <cerrno>

bool VL_containsErrorWithCode(const PLError &error, qint64 code, const QString &domain)
{
    if (error.domain() == domain && error.code() == code)
        return true;
    const QList<PLError> underlying = error.underlyingErrors();
    return std::any_of(underlying.cbegin(), underlying.cend(),
                       [&](const PLError &each) { return VL_containsErrorWithCode(each, code, domain); });
}

bool VL_isNoSuchFileError(const PLError &error)
{
    return VL_containsErrorWithCode(error, ENOENT, PLError::POSIXDomain);
}

QString descriptionWithInset(const PLError &error, qsizetype inset)
{
    const QString indent(inset, QLatin1Char(' '));
    QString description = indent + QStringLiteral("\u274C ") + error.domain() + QStringLiteral(" \u2728 ")
        + QString::number(error.code()) + QLatin1Char('\n');
    if (!error.userInfo().isEmpty()) {
        description += indent + QLatin1String("  User Info:\n");
        for (auto entry = error.userInfo().cbegin(); entry != error.userInfo().cend(); ++entry) {
            // These entries hold the nested errors, which are printed in full further down;
            // listing them here would show them twice.
            if (entry.key() == PLError::UnderlyingErrorKey || entry.key() == PLError::MultipleUnderlyingErrorsKey)
                continue;
            // This arg() overload fills all places in one pass, so a "%1" inside a key or value is
            // left as it is.
            description += QStringLiteral("%1  \U0001F511 %2: \"%3\"\n")
                               .arg(indent, entry.key(), VL_description(entry.value()));
        }
    }
    const QList<PLError> underlying = error.underlyingErrors();
    if (!underlying.isEmpty()) {
        description += indent + QLatin1String("  Underlying Errors:\n");
        for (const PLError &each : underlying)
            description += descriptionWithInset(each, inset + 2);
    }
    return description;
}

QString fullDescription(const PLError &error)
{
    return descriptionWithInset(error, 0);
}

QString deepestNonCFLocalizedDescription(const PLError &error)
{
    const QList<PLError> underlying = error.underlyingErrors();
    if (!underlying.isEmpty()) {
        const PLError &first = underlying.first();
        // An unsuitable first error stops the descent and is not skipped: if A wraps a suitable B
        // and B wraps a kCFError error, the result is B's description, whatever lies deeper.
        if (first.hasLocalizedDescription() && !first.domain().startsWith(QLatin1String("kCFError")))
            return deepestNonCFLocalizedDescription(first);
    }
    return error.localizedDescription();
}
