#include "TSGitEnvironment.h"

#include <QStringList>

namespace TSGitEnvironment {

QProcessEnvironment withoutCallerGitVariables(const QProcessEnvironment &environment)
{
    static const QStringList userChoices = {QStringLiteral("GIT_CONFIG_GLOBAL"), QStringLiteral("GIT_CONFIG_NOSYSTEM")};
    QProcessEnvironment cleaned = environment;
    for (const QString &key : environment.keys()) {
        if (key.startsWith(QLatin1String("GIT_")) && !userChoices.contains(key))
            cleaned.remove(key);
    }
    return cleaned;
}

QProcessEnvironment forGitProgram(const QProcessEnvironment &environment)
{
    QProcessEnvironment cleaned = withoutCallerGitVariables(environment);
    cleaned.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    return cleaned;
}

} // namespace TSGitEnvironment
