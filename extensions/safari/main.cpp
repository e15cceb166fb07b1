#include "NativeMessaging.h"
#include "SafariExtensionHandler.h"
#include "TSLComparisonServiceCall.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

// Started by the browser for one connection: reads the extension's frames
// from standard input until it ends, and answers each on standard output.
int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    if (!SafariExtensionHandler::isKnownCaller(QCoreApplication::arguments())) {
        std::fprintf(stderr, "TSSafariExtension: only the Tessellarium browser extension may start this program.\n");
        return 1;
    }
    QFile input;
    QFile output;
    if (!input.open(stdin, QIODevice::ReadOnly | QIODevice::Unbuffered)
        || !output.open(stdout, QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        return 1;
    }
    SafariExtensionHandler handler(
        [](const QString &service, const QList<QVariantMap> &items, const QVariantMap &source) {
            QString error;
            const bool handled = TSLComparisonServiceCall::perform(service, items, source, &error);
            if (!error.isEmpty())
                std::fprintf(stderr, "TSSafariExtension: %s failed: %s\n", qPrintable(service), qPrintable(error));
            return handled;
        });
    for (;;) {
        const NativeMessaging::Frame frame = NativeMessaging::readFrame(input);
        switch (frame.status) {
        case NativeMessaging::ReadStatus::EndOfInput:
            return 0;
        case NativeMessaging::ReadStatus::Truncated:
            return 1;
        case NativeMessaging::ReadStatus::TooLong:
            // The rest of the input cannot be read in step: answer and end.
            output.write(
                NativeMessaging::frame(SafariExtensionHandler::errorReply(QStringLiteral("The message is too long."))));
            return 1;
        case NativeMessaging::ReadStatus::Message:
            output.write(NativeMessaging::frame(handler.handleMessage(frame.payload)));
            break;
        }
    }
}
