/*
 * Looks for a module at the installed path first and the build path second, and returns the symbol
 * from the first file that loads and has it. Loader errors are gathered along the way, so the
 * fatal message covers each file that was tried.
 */
#include "PLLoadableModule.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QStringList>

static QStringList moduleCandidates(const char *installedPath, const char *buildPath)
{
    const QString programFolder = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
    return {QDir::cleanPath(QDir(programFolder).filePath(QString::fromUtf8(installedPath))),
            QString::fromUtf8(buildPath)};
}

QFunctionPointer PLLoadableModuleFunction(const char *what, const char *installedPath, const char *buildPath,
                                          const char *symbol)
{
    const QStringList candidates = moduleCandidates(installedPath, buildPath);
    QStringList reasons;
    for (const QString &candidate : candidates) {
        if (!QFileInfo::exists(candidate))
            continue;
        auto *module = new QLibrary(candidate);
        // The QLibrary object is deliberately left allocated on success; a failed one is deleted
        // once its error text is taken.
        if (const QFunctionPointer function = module->resolve(symbol))
            return function;
        reasons << module->errorString();
        delete module;
    }
    if (reasons.isEmpty())
        reasons << QStringLiteral("no module at %1").arg(candidates.join(QStringLiteral(" or ")));
    qFatal("The %s could not be loaded: %s", what, qPrintable(reasons.join(QStringLiteral("; "))));
}
