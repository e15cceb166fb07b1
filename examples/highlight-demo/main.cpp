// Shows one source file coloured by the syntax highlighter with the built-in
// Default theme. With --screenshot PATH it saves the window as a PNG and quits.
#include "TSLHighlightTypes.h"
#include "TSLSyntaxHighlighter.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>

#include <cstdio>

// Converts one theme attribute map into a character format. An attribute the map lacks stays unset
// in the result, so text given this format falls back to the view's own palette and font for it.
static QTextCharFormat formatOf(const QVariantMap &attributes)
{
    QTextCharFormat format;
    if (const QVariant colour = attributes.value(TSLSyntaxHighlighterTheme::ForegroundColorAttributeName);
        colour.isValid())
        format.setForeground(colour.value<QColor>());
    if (const QVariant colour = attributes.value(TSLSyntaxHighlighterTheme::BackgroundColorAttributeName);
        colour.isValid())
        format.setBackground(colour.value<QColor>());
    // Only weight and slant are taken over, which leaves family and size to the view's font.
    // QFont::bold() is true for weights above Medium, so a DemiBold theme font is shown as Bold.
    if (const QVariant font = attributes.value(TSLSyntaxHighlighterTheme::FontAttributeName); font.isValid()) {
        format.setFontWeight(font.value<QFont>().bold() ? QFont::Bold : QFont::Normal);
        format.setFontItalic(font.value<QFont>().italic());
    }
    return format;
}

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("The source file to show."));
    const QCommandLineOption screenshot(
        QStringLiteral("screenshot"), QStringLiteral("Save the window to this PNG and quit."), QStringLiteral("path"));
    parser.addOption(screenshot);
    // Ends the program itself on an unknown option, so the code below sees only options that
    // parsed.
    parser.process(application);
    if (parser.positionalArguments().isEmpty()) {
        std::fprintf(stderr, "usage: highlight-demo [--screenshot out.png] FILE\n");
        return 2;
    }
    const QString path = parser.positionalArguments().constFirst();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
        return 1;
    }
    const QString text = QString::fromUtf8(file.readAll());
    const QFileInfo info(path);
    const TSLSyntaxHighlightingInformation highlighting = TSLSyntaxHighlighter::highlightWithString(
        text, QString(), info.fileName(), TSLTypeForExtension(info.suffix(), true));

    const QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    std::optional<TSLSyntaxHighlighterTheme> theme = TSLSyntaxHighlighter::themeWithName(
        QStringLiteral("Default"), QStringLiteral(":/TSCore/Highlighting/01-Default-light.css"), font);

    QTextEdit view;
    view.setReadOnly(true);
    view.setFont(font);
    view.setPlainText(text);
    view.setWindowTitle(QStringLiteral("%1 (%2)").arg(info.fileName(), highlighting.syntaxName()));
    // Without a theme or highlighted text the plain text set above stays as it is, in the widget's
    // default colours.
    if (theme && highlighting.highlightedText()) {
        QPalette palette = view.palette();
        palette.setColor(QPalette::Base, theme->backgroundColor());
        palette.setColor(QPalette::Text, theme->textColor());
        view.setPalette(palette);
        QTextCursor cursor(view.document());
        // A harness only: QTextDocument folds CR LF, which does not matter for a coloured preview.
        for (const TSStyleClassRun &run : highlighting.highlightedText()->runs) {
            // Run ranges are used directly as document positions, so the text must already be in
            // the view. A run at 10 with length 5 puts the anchor at 10 and the cursor at 15,
            // which selects characters 10 to 14.
            cursor.setPosition(int(run.range.location));
            cursor.setPosition(int(run.range.location + run.range.length), QTextCursor::KeepAnchor);
            cursor.setCharFormat(formatOf(theme->attributesForStyleClasses(run.styleClasses)));
        }
    }
    view.resize(760, 300);
    view.show();
    if (parser.isSet(screenshot)) {
        // Fires inside exec() below, once the window has had time to paint. Capturing locals by
        // reference works because main stays in exec() until exit() is called. The format is
        // named, so the path's extension does not matter, and a failed save makes the exit status
        // 1.
        QTimer::singleShot(200, &view, [&] {
            const bool saved = view.grab().save(parser.value(screenshot), "PNG");
            application.exit(saved ? 0 : 1);
        });
    }
    return application.exec();
}
