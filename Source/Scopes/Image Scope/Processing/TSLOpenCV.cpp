#include "TSLOpenCV.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QStringList>

// An installed program finds the module among its private libraries;
// programs run from the build tree (the application, tests, benchmarks) use
// the one the build made.
static QStringList openCVModuleCandidates()
{
    const QString programFolder = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
    return {QDir::cleanPath(QDir(programFolder).filePath(QStringLiteral(TS_INSTALLED_OPENCV_MODULE))),
            QStringLiteral(TS_OPENCV_MODULE_BUILD_PATH)};
}

static const TSLOpenCVFunctions *loadOpenCVModule()
{
    QStringList reasons;
    for (const QString &candidate : openCVModuleCandidates()) {
        if (!QFileInfo::exists(candidate))
            continue;
        // Never unloaded: OpenCV's worker threads outlive any one caller.
        auto *module = new QLibrary(candidate);
        const auto table = reinterpret_cast<TSLOpenCVFunctionTableFunction>(module->resolve(TSLOpenCVFunctionTableSymbol));
        if (table)
            return table();
        reasons << module->errorString();
        delete module;
    }
    if (reasons.isEmpty())
        reasons << QStringLiteral("no module at %1").arg(openCVModuleCandidates().join(QStringLiteral(" or ")));
    qFatal("The image processing module could not be loaded: %s", qPrintable(reasons.join(QStringLiteral("; "))));
}

const TSLOpenCVFunctions &TSLOpenCV()
{
    static const TSLOpenCVFunctions *const functions = loadOpenCVModule();
    return *functions;
}
