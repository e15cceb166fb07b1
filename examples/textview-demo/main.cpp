// Shows a text of a million lines (or a UTF-8 file named on the command
// line) in the kit's scroll view with its image-drawn scrollers. With
// --screenshot-top PATH and --screenshot-end PATH it saves a picture of the
// window at the top and after scrolling to the end of the text, then quits.

#include "VLScrollView.h"
#include "VLTextStorage.h"
#include "VLTextView.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFile>
#include <QTimer>

// Lines of several lengths and terminators, a tab and a long line now and then,
// so that wrapping, tab stops and every kind of line break show.
static QString demoText(int lineCount)
{
    static const char *const words[] = {"alpha", "bravo", "charlie", "delta", "echo", "foxtrot", "golf", "hotel"};
    QString text;
    text.reserve(qsizetype(lineCount) * 48);
    for (int line = 1; line <= lineCount; ++line) {
        text += QString::number(line).rightJustified(7, u'0');
        text += QLatin1String(line % 10 == 0 ? "\t" : "  ");
        const int wordCount = 2 + line % 7;
        for (int word = 0; word < wordCount; ++word) {
            text += QLatin1String(words[(line + word) % 8]);
            text += u' ';
        }
        if (line % 97 == 0)
            text += QString(30, u'~') + QLatin1String(" a long line that wraps when the view wraps lines ")
                + QString(60, u'=');
        text += line % 13 == 0 ? QStringLiteral("\r\n") : line % 29 == 0 ? QStringLiteral("\u2028") : QStringLiteral("\n");
    }
    return text;
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("A UTF-8 text file to show."), QStringLiteral("[file]"));
    const QCommandLineOption lines(QStringLiteral("lines"), QStringLiteral("Lines of the generated text."),
                                   QStringLiteral("count"), QStringLiteral("1000000"));
    const QCommandLineOption noWrap(QStringLiteral("no-wrap"), QStringLiteral("Do not wrap lines."));
    const QCommandLineOption top(QStringLiteral("screenshot-top"), QStringLiteral("Save the window at the top."),
                                 QStringLiteral("path"));
    const QCommandLineOption end(QStringLiteral("screenshot-end"),
                                 QStringLiteral("Save the window scrolled to the end."), QStringLiteral("path"));
    parser.addOptions({lines, noWrap, top, end});
    parser.addHelpOption();
    parser.process(app);

    QString text;
    if (!parser.positionalArguments().isEmpty()) {
        QFile file(parser.positionalArguments().constFirst());
        if (!file.open(QIODevice::ReadOnly)) {
            qCritical("Cannot read %s", qPrintable(file.fileName()));
            return 1;
        }
        text = QString::fromUtf8(file.readAll());
    } else {
        text = demoText(parser.value(lines).toInt());
    }

    VLScrollView scrollView;
    scrollView.setWindowTitle(QStringLiteral("Text view demo"));
    scrollView.resize(900, 640);
    auto *textView = new VLTextView(QSizeF(900, 640));
    textView->setString(text);
    text.clear();
    scrollView.setDocumentView(textView);
    textView->setWrapsLines(!parser.isSet(noWrap));
    scrollView.show();
    textView->setFocus();

    if (parser.isSet(top) || parser.isSet(end)) {
        QTimer::singleShot(200, &app, [&] {
            if (parser.isSet(top))
                scrollView.grab().save(parser.value(top));
            textView->scrollRangeToVisible({textView->textStorage()->length(), 0});
            QTimer::singleShot(200, &app, [&] {
                if (parser.isSet(end))
                    scrollView.grab().save(parser.value(end));
                app.quit();
            });
        });
    }
    return app.exec();
}
