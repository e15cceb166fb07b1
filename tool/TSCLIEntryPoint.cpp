#include "TSCLIEntryPoint.h"

#include "TSCLICommunicationException.h"
#include "TSCLIInterpreter.h"
#include "TSLDebugLog.h"
#include "TSPrintFormatted.h"

#include <QStringDecoder>

#include <exception>

static const QString kCommunicationExceptionText =
    QStringLiteral("tsdiff has encountered an error communicating with Tessellarium. Exiting.");
static const QString kExceptionFormat = QStringLiteral("tsdiff has encountered an error. Exiting. (%1)");

// Arguments that are not valid UTF-8 are left out before anything sees them.
static QStringList argumentsFromVector(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString argument = utf8.decode(QByteArrayView(argv[i]));
        if (!utf8.hasError())
            arguments.append(argument);
    }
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
