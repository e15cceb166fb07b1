/*
 * Derives environments for child programs by copying the given one and dropping the variables that
 * isCallerGitVariable names; the input stays unchanged.
 */
#include "TSGitEnvironment.h"

#include "TSGitVariables.h"

#include <QStringList>

namespace TSGitEnvironment {

QProcessEnvironment withoutCallerGitVariables(const QProcessEnvironment &environment)
{
    QProcessEnvironment cleaned = environment;
    for (const QString &key : environment.keys()) {
        if (isCallerGitVariable(key.toStdString()))
            cleaned.remove(key);
    }
    return cleaned;
}

QProcessEnvironment forGitProgram(const QProcessEnvironment &environment)
{
    QProcessEnvironment cleaned = withoutCallerGitVariables(environment);
    // LC_ALL outranks LANG and the other LC_ variables, so setting it alone is enough.
    cleaned.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    return cleaned;
}

} // namespace TSGitEnvironment
