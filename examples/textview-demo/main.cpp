// Shows a text of a million lines (or a UTF-8 file named on the command
// line) in a text pane of the kit: the scroll view with its image-drawn
// scrollers and the line-number ruler, with lines 5 to 20 folded; a click on
// the fold's placeholder unfolds it with the folding animation. With
// --screenshot-top PATH and --screenshot-end PATH it saves a picture of the
// window at the top and after scrolling to the end of the text; with
// --screenshot-folded PATH and --screenshot-unfolded PATH, before and after
// clicking the placeholder; then it quits.

#include "VLCharacterIndexSet.h"
#include "VLLayoutManager.h"
#include "VLLineFoldingAnimator.h"
#include "VLLineNumbersView.h"
#include "VLScrollView.h"
#include "VLTextStorage.h"
#include "VLTextView.h"
#include "VLTextViewController.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFile>
#include <QMouseEvent>
#include <QTimer>

// The demo's pane: unfolds a fold when its placeholder is clicked.
class DemoController : public VLTextViewController
{
public:
    void fold(VLRange range)
    {
        m_folded = VLCharacterIndexSetUnion(m_folded, {range});
        textStorage()->updateAttributesToReflectFoldedCharacters(m_folded);
    }

    void textViewUnfoldLinesContainingCharacterAtIndex(VLTextView *view, VLInteger index) override
    {
        const VLCharacterIndexSet before = m_folded;
        std::erase_if(m_folded, [index](VLRange range) { return range.contains(index); });
        auto *animator = new VLLineFoldingAnimator(view, view, this);
        animator->prepareAnimationStartWithFoldedCharacters(before);
        animator->addFullShieldingOverlay();
        animator->setAnchoredCharacterRange({index, 0});
        animator->prepareAnimationWithUpdatedFoldedCharacters(m_folded);
        textStorage()->updateAttributesToReflectFoldedCharacters(m_folded);
        view->grab();
        animator->prepareAnimationAfterUpdatedLayout();
        animator->runAnimationWithCompletion([animator] { animator->deleteLater(); });
    }

private:
    VLCharacterIndexSet m_folded;
};

// Presses the mouse on the first fold's placeholder, as a user would.
static void clickPlaceholder(VLTextView *textView, VLRange fold)
{
    const QRectF placeholder = textView->layoutManager()->boundingRectForCharacterRange(fold);
    const QPointF point = placeholder.center() - textView->visibleRect().topLeft();
    QMouseEvent press(QEvent::MouseButtonPress, point, textView->mapToGlobal(point), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(textView, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, point, textView->mapToGlobal(point), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(textView, &release);
}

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
        text += line % 13 == 0 ? QStringLiteral("\r\n")
            : line % 29 == 0   ? QStringLiteral("\u2028")
                               : QStringLiteral("\n");
    }
    return text;
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("A UTF-8 text file to show."),
                                 QStringLiteral("[file]"));
    const QCommandLineOption lines(QStringLiteral("lines"), QStringLiteral("Lines of the generated text."),
                                   QStringLiteral("count"), QStringLiteral("1000000"));
    const QCommandLineOption noWrap(QStringLiteral("no-wrap"), QStringLiteral("Do not wrap lines."));
    const QCommandLineOption top(QStringLiteral("screenshot-top"), QStringLiteral("Save the window at the top."),
                                 QStringLiteral("path"));
    const QCommandLineOption end(QStringLiteral("screenshot-end"),
                                 QStringLiteral("Save the window scrolled to the end."), QStringLiteral("path"));
    const QCommandLineOption folded(QStringLiteral("screenshot-folded"),
                                    QStringLiteral("Save the window with the fold."), QStringLiteral("path"));
    const QCommandLineOption unfolded(QStringLiteral("screenshot-unfolded"),
                                      QStringLiteral("Save the window after clicking the fold."),
                                      QStringLiteral("path"));
    parser.addOptions({lines, noWrap, top, end, folded, unfolded});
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

    DemoController controller;
    QWidget *window = controller.view();
    window->setWindowTitle(QStringLiteral("Text view demo"));
    window->resize(900, 640);
    VLTextView *textView = controller.textView();
    textView->setString(text);
    text.clear();
    textView->setWrapsLines(!parser.isSet(noWrap));
    controller.lineNumbersView()->setShowLineNumbers(true);
    controller.updateLineNumberWidth();
    const VLLineRangeTable &lineRanges = controller.textStorage()->lineRanges();
    VLRange fold = VLNotFoundRange;
    if (lineRanges.size() > 20) {
        fold = VLUnionRange(lineRanges[4], lineRanges[19]);
        controller.fold(fold);
    }
    window->show();
    textView->setFocus();

    if (parser.isSet(folded) || parser.isSet(unfolded)) {
        QTimer::singleShot(200, &app, [&] {
            if (parser.isSet(folded))
                window->grab().save(parser.value(folded));
            if (!fold.isNotFound())
                clickPlaceholder(textView, fold);
            QTimer::singleShot(600, &app, [&] {
                if (parser.isSet(unfolded))
                    window->grab().save(parser.value(unfolded));
                app.quit();
            });
        });
        return app.exec();
    }
    if (parser.isSet(top) || parser.isSet(end)) {
        QTimer::singleShot(200, &app, [&] {
            if (parser.isSet(top))
                window->grab().save(parser.value(top));
            textView->scrollRangeToVisible({textView->textStorage()->length(), 0});
            QTimer::singleShot(200, &app, [&] {
                if (parser.isSet(end))
                    window->grab().save(parser.value(end));
                app.quit();
            });
        });
    }
    return app.exec();
}
