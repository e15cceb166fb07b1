#include "TSCLIEntryPoint.h"

#include "TSCLICommunicationException.h"
#include "TSCLIInterpreter.h"
#include "TSLDebugLog.h"
#include "TSPrintFormatted.h"

#include <exception>
#include <optional>

static constexpr char kCommunicationExceptionText[]
    = "tsdiff has encountered an error communicating with Tessellarium. Exiting.";

int TSCLIEntryPoint(int argc, char **argv, TSCLIInvocationSender &sender)
{
    // The arguments as their bytes: a name that is not UTF-8 still names its file.
    const std::vector<std::string> arguments(argv, argv + argc);
    if (TSLDebugLogIsEnabled()) {
        std::string joined;
        for (const std::string &argument : arguments)
            joined += (joined.empty() ? "" : ", ") + argument;
        TSLDebugLog("(" + joined + ")");
    }
    try {
        TSCLIInterpreter interpreter(sender);
        std::optional<TSCLIError> error;
        const std::optional<std::string> result = interpreter.interpretArguments(arguments, &error);
        if (result) {
            TSPrintFormatted(stdout, *result);
            return interpreter.exitCode();
        }
        if (error) {
            TSLDebugLog(error->localizedDescription());
            TSPrintFormatted(stderr, error->localizedDescription() + '\n');
        }
        // The usage helps only with arguments the parser could not take, not with a file refused or a failed hand-over.
        if (!interpreter.interpretError())
            TSPrintFormatted(stderr, TSCLIInterpreter::shortUsageString());
        return interpreter.exitCode();
    } catch (const TSCLICommunicationException &) {
        TSPrintFormatted(stderr, kCommunicationExceptionText);
        return 1;
    } catch (const std::exception &exception) {
        TSPrintFormatted(stderr, std::string("tsdiff has encountered an error. Exiting. (") + exception.what() + ")");
        return 1;
    }
}
