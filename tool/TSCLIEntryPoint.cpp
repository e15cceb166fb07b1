#include "TSCLIEntryPoint.h"

#include "TSCLICommunicationException.h"
#include "TSCLIFileName.h"
#include "TSCLIInterpreter.h"
#include "TSLDebugLog.h"
#include "TSPrintFormatted.h"

#include <exception>
#include <optional>

static const QString kCommunicationExceptionText =
    QStringLiteral("tsdiff has encountered an error communicating with Tessellarium. Exiting.");
static const QString kExceptionFormat = QStringLiteral("tsdiff has encountered an error. Exiting. (%1)");

// The arguments as text; a name's bytes that are not UTF-8 are kept, so that
// it still names its file.
static QStringList argumentsFromVector(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(TSCLIFileName::fromNative(QByteArrayView(argv[i])));
    return arguments;
}

int TSCLIEntryPoint(int argc, char **argv, TSCLIInvocationSender &sender)
{
    const QStringList arguments = argumentsFromVector(argc, argv);
    TSLDebugLog(QStringLiteral("(%1)").arg(arguments.join(QStringLiteral(", "))));
    try {
        TSCLIInterpreter interpreter(sender);
        std::optional<TSCLIError> error;
        const std::optional<QString> result = interpreter.interpretArguments(arguments, &error);
        if (result) {
            TSPrintFormatted(stdout, *result);
            return interpreter.exitCode();
        }
        if (error) {
            TSLDebugLog(error->localizedDescription());
            TSPrintFormatted(stderr, error->localizedDescription() + u'\n');
        }
        // The usage helps only with arguments the parser could not take, not with a file refused or a failed hand-over.
        if (!interpreter.interpretError())
            TSPrintFormatted(stderr, TSCLIInterpreter::shortUsageString());
        return interpreter.exitCode();
    } catch (const TSCLICommunicationException &) {
        TSPrintFormatted(stderr, kCommunicationExceptionText);
        return 1;
    } catch (const std::exception &exception) {
        TSPrintFormatted(stderr, kExceptionFormat.arg(QString::fromLocal8Bit(exception.what())));
        return 1;
    }
}
