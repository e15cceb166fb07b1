// Styles every Markdown file of a folder as a commit message field does:
// parsed, styled run by run and laid into a text document. Prints the time
// of the styling alone and of the whole run with reading the files.
// run_markdown_beside_cmark.sh gives it 3,000 commit messages and times
// the cmark program on the same files.
#include "TSLMarkdownParser.h"
#include "TSLMarkdownStyling.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTextDocument>

#include <cstdio>

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: markdown-style-bench FOLDER\n");
        return 2;
    }
    QElapsedTimer whole;
    whole.start();
    QStringList messages;
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    for (const QString &name : folder.entryList({QStringLiteral("*.md")}, QDir::Files, QDir::Name)) {
        QFile file(folder.filePath(name));
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(file.fileName()));
            return 1;
        }
        messages.append(QString::fromUtf8(file.readAll()));
    }

    const TSLMarkdownStyle style;
    QElapsedTimer parsing;
    parsing.start();
    for (const QString &message : messages) {
        if (!markdownIntentString(message))
            return 1;
    }
    const double parsingMs = parsing.nsecsElapsed() / 1e6;

    QElapsedTimer styling;
    styling.start();
    qint64 characters = 0;
    qint64 documentNs = 0;
    for (const QString &message : messages) {
        const std::optional<VLMutableAttributedString> styled = attributedStringWithMarkdownString(message, style);
        if (!styled)
            return 1;
        QElapsedTimer laying;
        laying.start();
        QTextDocument document;
        setTextDocumentToAttributedString(document, *styled);
        characters += document.characterCount();
        documentNs += laying.nsecsElapsed();
    }
    const double stylingMs = styling.nsecsElapsed() / 1e6;
    std::printf("styled %lld messages (%lld characters shown): %.1f ms styling (parsing alone %.1f ms, "
                "the text documents %.1f ms), %.1f ms in all\n",
                static_cast<long long>(messages.size()), static_cast<long long>(characters), stylingMs, parsingMs,
                documentNs / 1e6, whole.nsecsElapsed() / 1e6);
    return 0;
}
