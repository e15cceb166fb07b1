#include "TSCLIEntryPoint.h"

#include "TSCLICommunicationException.h"
#include "TSCLIInterpreter.h"
#include "TSLDebugLog.h"
#include "TSPrintFormatted.h"

#include <QStringDecoder>

#include <exception>
#include <optional>

static const QString kCommunicationExceptionText =
    QStringLiteral("tsdiff has encountered an error communicating with Tessellarium. Exiting.");
static const QString kExceptionFormat = QStringLiteral("tsdiff has encountered an error. Exiting. (%1)");
static const QString kInvalidNameFormat =
    QStringLiteral("tsdiff: \"%1\": the argument is not valid UTF-8; Tessellarium takes only names that are.\n");

// The arguments as text; nothing when one of them is not valid UTF-8, with
// that argument in *invalid.
static std::optional<QStringList> argumentsFromVector(int argc, char **argv, QByteArray *invalid)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString argument = utf8.decode(QByteArrayView(argv[i]));
        if (utf8.hasError()) {
            *invalid = argv[i];
            return std::nullopt;
        }
        arguments.append(argument);
    }
    return arguments;
}

// The name with its bytes outside printable ASCII written as octal escapes, as a shell would quote them.
static QString escapedName(const QByteArray &name)
{
    QString text;
    for (const char byte : name) {
        const auto value = static_cast<unsigned char>(byte);
        if (value >= 0x20 && value < 0x7f)
            text += QLatin1Char(byte);
        else
            text += QStringLiteral("\\%1").arg(value, 3, 8, QLatin1Char('0'));
    }
    return text;
}

int TSCLIEntryPoint(int argc, char **argv, TSCLIInvocationSender &sender)
{
    QByteArray invalid;
    const std::optional<QStringList> given = argumentsFromVector(argc, argv, &invalid);
    if (!given) {
        // The application names its files as text: such a name could only reach it changed, so it does not go.
        TSPrintFormatted(stderr, kInvalidNameFormat.arg(escapedName(invalid)));
        return 1;
    }
    const QStringList &arguments = *given;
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
