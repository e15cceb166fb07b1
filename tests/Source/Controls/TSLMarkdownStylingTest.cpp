/*
 * Checks the way from Markdown source to styled text, and from there to a text document and the
 * field that shows it. The helpers at the top build one fixed style, convert a source with it and
 * look up attributes by the position of a piece of text. Most expectations compare the plain
 * string first and then the paragraph style, font or link at a position in it. One test takes its
 * expected lines from the cmark program instead of from literals, by reducing both results to the
 * same list of lines with list levels. The last tests cover the document's block formats and when
 * the field renders again.
 */
#include "TSLMarkdownStyling.h"
#include "TSLStyledMarkdownField.h"

#include <QCoreApplication>
#include <QFontInfo>
#include <QProcess>
#include <QTextBlock>
#include <QTextDocument>
#include <QVBoxLayout>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace {

// Font, size and colour are fixed here, so that comparisons of fonts and point sizes do not hang
// on the application's defaults.
TSLMarkdownStyle markdownTestStyle()
{
    TSLMarkdownStyle style;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(13);
    style.setBaseFont(font);
    style.setBaseTextColor(QColor(10, 20, 30));
    return style;
}

// A failed conversion is reported and then replaced by an empty string, so the calling test goes
// on instead of reading an empty optional. The default style is built anew for each call, with
// equal values, which lets callers compare against a markdownTestStyle() of their own.
VLMutableAttributedString styledMarkdown(const QString &markdown, const TSLMarkdownStyle &style = markdownTestStyle())
{
    std::optional<VLMutableAttributedString> styled = attributedStringWithMarkdownString(markdown, style);
    EXPECT_TRUE(styled.has_value());
    return styled.value_or(VLMutableAttributedString());
}

// A variant that holds no paragraph style gives a default-constructed one, so a missing attribute
// shows up as a failed comparison, not as a crash.
TSLParagraphStyle paragraphAt(const VLMutableAttributedString &string, VLInteger index)
{
    return string.attribute(TSLParagraphStyleAttributeName, index).value<TSLParagraphStyle>();
}

// Finds the first occurrence only, so callers pass text that is distinct enough, such as a marker
// together with its tab. A miss is reported and turned into 0, which keeps -1 from being used as a
// position afterwards.
VLInteger indexOf(const VLMutableAttributedString &string, const QString &text)
{
    const VLInteger index = string.string().indexOf(text);
    EXPECT_GE(index, 0) << text.toStdString() << " in " << string.string().toStdString();
    return std::max<VLInteger>(index, 0);
}

} // namespace

TEST(TSLMarkdownStyle, DefaultsAndSharedStyles)
{
    const TSLMarkdownStyle style;
    EXPECT_EQ(style.paragraphSpacing(), 12);
    // This is 1.1 as a float widened to a double. The comparison is exact, so a plain double 1.1
    // would not pass.
    EXPECT_EQ(style.lineHeightMultiple(), 1.100000023841858);
    EXPECT_EQ(style.listIndent(), 6);
    EXPECT_EQ(style.levelIndent(), 18);
    EXPECT_EQ(style.tabOffset(), 18);
    // Sizes outside the known range, here 7 and -1, share the style object of size 2. The
    // comparisons are of pointers, so they test for the same object and not for equal settings.
    EXPECT_EQ(TSLMarkdownStyle::sharedDefaultForControlSize(7), TSLMarkdownStyle::sharedDefaultForControlSize(2));
    EXPECT_EQ(TSLMarkdownStyle::sharedDefaultForControlSize(-1), TSLMarkdownStyle::sharedDefaultForControlSize(2));
    EXPECT_NE(TSLMarkdownStyle::sharedDefaultForControlSize(0), TSLMarkdownStyle::sharedDefaultForControlSize(1));
    EXPECT_NE(TSLMarkdownStyle::sharedDefaultForControlSize(3), TSLMarkdownStyle::sharedDefaultForControlSize(2));
}

TEST(TSLMarkdownStyle, ListLevelsIndentMarkerAndText)
{
    const TSLMarkdownStyle style;
    struct Row
    {
        int level;
        double marker;
        double text;
    };
    // The marker stands at listIndent + (level - 1) * levelIndent and the text one tabOffset
    // further. For level 2 that is 6 + 18 = 24 and 24 + 18 = 42.
    for (const Row &row : {Row{1, 6, 24}, Row{2, 24, 42}, Row{3, 42, 60}}) {
        SCOPED_TRACE(row.level);
        const auto item = style.listItemAttributesForLevel(row.level)
                              .value(TSLParagraphStyleAttributeName)
                              .value<TSLParagraphStyle>();
        EXPECT_EQ(item.firstLineHeadIndent, row.marker);
        EXPECT_EQ(item.headIndent, row.text);
        // The single tab stop sits at the head indent, so the text after the marker's tab lines up
        // with the item's wrapped lines.
        EXPECT_EQ(item.tabStops, std::vector<double>{row.text});
        EXPECT_EQ(item.lineHeightMultiple, 1.3);
        EXPECT_EQ(item.paragraphSpacing, 0);
        // A later paragraph of an item has no marker, so its first line starts at the text column
        // as well.
        const auto further = style.listNonItemAttributesForLevel(row.level)
                                 .value(TSLParagraphStyleAttributeName)
                                 .value<TSLParagraphStyle>();
        EXPECT_EQ(further.firstLineHeadIndent, row.text);
        EXPECT_EQ(further.headIndent, row.text);
    }
    const auto code = style.codeBlockAttributes().value(TSLParagraphStyleAttributeName).value<TSLParagraphStyle>();
    ASSERT_EQ(code.tabStops.size(), 8u);
    // With evenly spaced stops the eighth is four times as far out as the second, whatever the
    // width of one step.
    EXPECT_DOUBLE_EQ(code.tabStops[7], 4 * code.tabStops[1]);
    EXPECT_EQ(code.lineHeightMultiple, 1.2);
    EXPECT_NEAR(style.codeBlockAttributes().value(VLForegroundColorAttributeName).value<QColor>().alphaF(), 0.75, 1e-4);
    const auto quote = style.blockQuoteAttributes().value(TSLParagraphStyleAttributeName).value<TSLParagraphStyle>();
    EXPECT_EQ(quote.tailIndent, -18);
    EXPECT_EQ(quote.headIndent, 18);
}

TEST(TSLMarkdownStyling, ListsGetMarkersAndTheirLevelsParagraphStyle)
{
    const TSLMarkdownStyle style = markdownTestStyle();
    const VLMutableAttributedString ordered = styledMarkdown(QStringLiteral("1. one\n2. two\n"));
    // The marker and its tab are part of the string itself, so positions in the text count them.
    // The source's last newline leaves no empty line behind.
    EXPECT_EQ(ordered.string(), QStringLiteral("1.\tone\n2.\ttwo"));
    const TSLParagraphStyle level1
        = style.listItemAttributesForLevel(1).value(TSLParagraphStyleAttributeName).value<TSLParagraphStyle>();
    EXPECT_EQ(paragraphAt(ordered, 0), level1);
    EXPECT_EQ(paragraphAt(ordered, indexOf(ordered, "2.")), level1);

    EXPECT_EQ(styledMarkdown(QStringLiteral("- a\n- b\n")).string(), QStringLiteral("•\ta\n•\tb"));
    EXPECT_EQ(styledMarkdown(QStringLiteral("3. c\n4. d\n")).string(), QStringLiteral("3.\tc\n4.\td"))
        << "an ordered list counts from its own start";
    EXPECT_EQ(styledMarkdown(QStringLiteral("- a\n\n1. b\n")).string(), QStringLiteral("•\ta\n1.\tb"))
        << "a second list after a first starts with its own marker";
}

TEST(TSLMarkdownStyling, NestedItemsTakeTheirOwnLevelAndFurtherParagraphsNoMarker)
{
    const TSLMarkdownStyle style = markdownTestStyle();
    // The source goes one level down and comes back: after the inner list ends, a further
    // paragraph of "a" follows, then a new item of the outer list. The converter has to return to
    // level 1 for both.
    const VLMutableAttributedString nested
        = styledMarkdown(QStringLiteral("- a\n  1. b\n  2. c\n\n  back in a\n- d\n"));
    EXPECT_EQ(nested.string(), QStringLiteral("•\ta\n1.\tb\n2.\tc\nback in a\n•\td"));
    // Two different rules give 24 here: the level 2 marker stands at 6 + 18, and the text of level
    // 1 below also at 6 + 18.
    EXPECT_EQ(paragraphAt(nested, indexOf(nested, "1.")).firstLineHeadIndent, 24);
    EXPECT_EQ(paragraphAt(nested, indexOf(nested, "back")).firstLineHeadIndent, 24) << "a's text indent, no marker";
    EXPECT_EQ(paragraphAt(nested, indexOf(nested, "•\td")).firstLineHeadIndent, 6);

    const VLMutableAttributedString second = styledMarkdown(QStringLiteral("1. first\n\n   second *part*\n2. next\n"));
    EXPECT_EQ(second.string(), QStringLiteral("1.\tfirst\nsecond part\n2.\tnext"));
    const TSLParagraphStyle further = paragraphAt(second, indexOf(second, "second"));
    EXPECT_EQ(further.firstLineHeadIndent, 24);
    EXPECT_EQ(further.headIndent, 24);
    // The emphasis makes "part" a run of its own, which must not fall back to the ordinary
    // paragraph style in the middle of a line.
    EXPECT_EQ(paragraphAt(second, indexOf(second, "part")), further) << "the item's later runs follow on";
}

TEST(TSLMarkdownStyling, HeadingsCodeAndInlineRuns)
{
    const TSLMarkdownStyle style = markdownTestStyle();
    const VLMutableAttributedString headings = styledMarkdown(QStringLiteral("# One\n## Two\nBody\n"));
    EXPECT_EQ(headings.string(), QStringLiteral("One\nTwo\nBody")) << "two headings never share a line";
    const QFont one = headings.attribute(VLFontAttributeName, 0).value<QFont>();
    // Headings differ from body text by weight: the size stays at the base font's 13 points, and
    // both heading levels have the same font.
    EXPECT_EQ(one.weight(), QFont::DemiBold);
    EXPECT_EQ(one.pointSizeF(), 13);
    EXPECT_EQ(headings.attribute(VLFontAttributeName, indexOf(headings, "Two")).value<QFont>(), one);
    EXPECT_EQ(paragraphAt(headings, 0).paragraphSpacingBefore, 0);
    EXPECT_EQ(paragraphAt(headings, indexOf(headings, "Body")), style.paragraphStyle());

    const VLMutableAttributedString code = styledMarkdown(QStringLiteral("Intro\n\n```\nx = 1\n```\n"));
    EXPECT_EQ(code.string(), QStringLiteral("Intro\n\nx = 1")) << "the code block opens with an empty line";
    // The first newline ends "Intro" and the second is the empty line's own character, so + 1
    // lands on the empty line. It has to carry the code font and paragraph style, or that line
    // would be laid out with other metrics than the block it opens.
    const VLInteger emptyLine = indexOf(code, "\n\n") + 1;
    EXPECT_EQ(code.attribute(VLFontAttributeName, emptyLine).value<QFont>(), style.codeFont());
    EXPECT_EQ(paragraphAt(code, emptyLine), paragraphAt(code, indexOf(code, "x =")));
    EXPECT_EQ(paragraphAt(code, emptyLine).lineHeightMultiple, 1.2);

    // The source holds a soft break after "care" and a hard one, written as two spaces, after
    // "this". Both become one newline, and the two spaces vanish.
    const VLMutableAttributedString inlineRuns
        = styledMarkdown(QStringLiteral("Use `git log` with *care*\nand **this**  \nnow\n"));
    EXPECT_EQ(inlineRuns.string(), QStringLiteral("Use git log with care\nand this\nnow"));
    // The inline code run takes the code font but keeps neither the inline intent nor a paragraph
    // style, unlike the code block above.
    const VLTextAttributes codeRun = inlineRuns.attributesAtIndex(indexOf(inlineRuns, "git"));
    EXPECT_EQ(codeRun.value(VLFontAttributeName).value<QFont>(), style.codeFont());
    EXPECT_FALSE(codeRun.contains(TSLInlinePresentationIntentAttributeName));
    EXPECT_FALSE(codeRun.contains(TSLParagraphStyleAttributeName)) << "inline code has no paragraph style of its own";
    for (const char *emphasised : {"care", "this"})
        EXPECT_EQ(inlineRuns.attribute(VLFontAttributeName, indexOf(inlineRuns, emphasised)).value<QFont>(),
                  style.baseFont())
            << emphasised << " keeps the paragraph's font";
}

TEST(TSLMarkdownStyling, QuotesAndLinks)
{
    const VLMutableAttributedString quote
        = styledMarkdown(QStringLiteral("Before\n\n> quoted *with* [a link](https://example.org/x)\n"));
    EXPECT_EQ(quote.string(), QStringLiteral("Before\n\nquoted with a link"))
        << "one empty line before the quote, none inside it";
    // The link is found inside a quote and next to an emphasised run, so the quote's attributes
    // must not replace it.
    EXPECT_EQ(quote.attribute(TSLLinkAttributeName, indexOf(quote, "link")).toUrl(), QUrl("https://example.org/x"));
    EXPECT_EQ(paragraphAt(quote, indexOf(quote, "quoted")).headIndent, 18);
    // Empty input is a valid result with no text; styledMarkdown() would report a failure if the
    // converter returned nothing.
    EXPECT_EQ(styledMarkdown(QString()).string(), QString());
}

TEST(TSLMarkdownStyling, BareWebAddressesAreLinks)
{
    // The rows fix where a bare address ends. A final full stop, comma or exclamation mark stays
    // outside, as does a closing bracket whose opening one comes before the address. The bracket
    // in X_(y) is kept because its partner lies inside. The underscores in a_b_c must survive as
    // text and not turn into emphasis.
    struct Row
    {
        const char *markdown;
        const char *linkedText; // nullptr: no link anywhere
        const char *url;
    } rows[] = {
        {"See https://example.org/a_b_c for more.", "https://example.org/a_b_c", "https://example.org/a_b_c"},
        {"Fixed (https://example.org/issues/4).", "https://example.org/issues/4", "https://example.org/issues/4"},
        {"The page https://en.example.org/wiki/X_(y), read it", "https://en.example.org/wiki/X_(y)",
         "https://en.example.org/wiki/X_(y)"},
        {"plain http://example.org!", "http://example.org", "http://example.org"},
        {"[named](https://example.org/named) stays as written", "named", "https://example.org/named"},
        {"code `https://example.org/code` is not a link", nullptr, nullptr},
        {"ftp://example.org and file:///etc/passwd stay text", nullptr, nullptr},
        {"https:// alone is no address", nullptr, nullptr},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.markdown);
        const VLMutableAttributedString styled = styledMarkdown(QString::fromUtf8(row.markdown));
        const QString text = styled.string();
        // Checking character by character pins both ends of the link: one position too many or too
        // few fails, and so does a second link elsewhere in the text.
        for (VLInteger index = 0; index < text.size(); ++index) {
            const QUrl link = styled.attribute(TSLLinkAttributeName, index).toUrl();
            // In a row without linked text the start is -1 and insideLinkedText is false
            // throughout, so an empty URL is expected at each position.
            const VLInteger linkedStart = row.linkedText ? text.indexOf(QString::fromUtf8(row.linkedText)) : -1;
            const bool insideLinkedText
                = row.linkedText && index >= linkedStart && index < linkedStart + VLInteger(qstrlen(row.linkedText));
            EXPECT_EQ(link, insideLinkedText ? QUrl(QString::fromUtf8(row.url)) : QUrl())
                << "at " << index << " of " << text.toStdString();
        }
    }
}

namespace {

// One shown line of a Markdown source, as cmark's own tree has it: list
// markers before an item's first block, breaks inside paragraphs splitting
// lines, code blocks line by line.
struct MarkdownLine
{
    // Holds the marker and its tab too, as in "1.\tone", for the first line of an item.
    QString text;
    // The number of lists open around the line; 0 is outside any list.
    int listLevel = 0;
    bool operator==(const MarkdownLine &) const = default;
};

// Walks cmark's XML once and collects the shown lines. An item's start tag sets the pending
// marker, text gathers in current, and a break or the end of a paragraph or heading flushes both
// as one line. For "1. first" with a second paragraph, the first flush gives "1.\tfirst" and the
// next a line without a marker, both at level 1.
std::vector<MarkdownLine> linesFromCmarkXml(const QByteArray &xml)
{
    std::vector<MarkdownLine> lines;
    QXmlStreamReader reader(xml);
    struct OpenList
    {
        bool ordered;
        int next;
    };
    // A stack with the innermost list last; its size is the level of the lines being read.
    std::vector<OpenList> lists;
    QString marker;
    QString current;
    // True between the start and end tags of a paragraph or heading; text, code and breaks count
    // only there.
    bool inLeaf = false;
    // Clearing the marker gives it to the item's first line alone. The level is read at the time
    // of the flush, so this has to run before the enclosing list is popped.
    auto flush = [&] {
        lines.push_back({marker + current, int(lists.size())});
        marker.clear();
        current.clear();
    };
    while (!reader.atEnd()) {
        reader.readNext();
        const QStringView name = reader.name();
        if (reader.isStartElement()) {
            if (name == u"list") {
                const bool ordered = reader.attributes().value("type") == u"ordered";
                // An ordered list starts from the number in the XML, so a list beginning "5."
                // counts 5, 6. For bullets the number is not used.
                const int start = ordered ? reader.attributes().value("start").toInt() : 1;
                lists.push_back({ordered, start});
            } else if (name == u"item") {
                // The reference stays good because nothing is pushed to the stack before its last
                // use on the next line.
                OpenList &list = lists.back();
                marker = list.ordered ? QStringLiteral("%1.\t").arg(list.next++) : QStringLiteral("•\t");
            } else if (name == u"paragraph" || name == u"heading") {
                inLeaf = true;
            } else if (name == u"code_block") {
                // readElementText() moves the reader on to the closing tag, so code blocks need no
                // branch among the end elements below.
                QString code = reader.readElementText();
                // The block's text ends with a newline; splitting with it in place would add an
                // empty last line.
                if (code.endsWith('\n'))
                    code.chop(1);
                for (const QString &line : code.split('\n'))
                    lines.push_back({line, int(lists.size())});
            } else if (inLeaf && (name == u"text" || name == u"code")) {
                current += reader.readElementText();
            } else if (inLeaf && (name == u"softbreak" || name == u"linebreak")) {
                // A break ends a shown line in the middle of a paragraph. The line after it has no
                // marker but the same level.
                flush();
            }
        } else if (reader.isEndElement()) {
            if (name == u"list")
                lists.pop_back();
            else if (name == u"paragraph" || name == u"heading") {
                inLeaf = false;
                flush();
            }
        }
    }
    return lines;
}

// Reads the same list of lines back out of the styled string. There is no level attribute, so the
// level is worked out from the paragraph style at the start of each line: a head indent of 42
// gives (42 - 18 - 6) / 18 + 1 = 2.
std::vector<MarkdownLine> linesFromStyledString(const VLMutableAttributedString &string, const TSLMarkdownStyle &style)
{
    std::vector<MarkdownLine> lines;
    VLInteger start = 0;
    for (const QString &text : string.string().split('\n')) {
        // Empty lines are spacing, such as the one before a code block, and have no counterpart in
        // cmark's tree.
        if (!text.isEmpty()) {
            const TSLParagraphStyle paragraph = paragraphAt(string, start);
            // The line height of 1.3 marks list paragraphs. The head indent alone would not do, as
            // a quote is indented too.
            const bool listed = paragraph.lineHeightMultiple == 1.3;
            const int level = listed
                ? int((paragraph.headIndent - style.tabOffset() - style.listIndent()) / style.levelIndent()) + 1
                : 0;
            lines.push_back({text, level});
        }
        // The 1 stands for the newline that split() removed. It is added for skipped lines as
        // well, or later lines would look up the wrong position.
        start += text.size() + 1;
    }
    return lines;
}

} // namespace

// Runs each source through the cmark program and through the converter and compares the lines. The
// third source, for example, must give the levels 1, 2, 3, 2, 1 on both sides.
TEST(TSLMarkdownStyling, BlockStructureAgreesWithTheCmarkProgram)
{
    const TSLMarkdownStyle style = markdownTestStyle();
    const QStringList sources = {
        "1. one\n2. two\n",
        "- a\n- b\n",
        "- a\n  - b\n    - c\n  - d\n- e\n",
        "1. first\n\n   second paragraph\n2. next\n",
        "# Title\n## Sub\nBody text\nand a soft break\n",
        "Intro\n\n```\ncode line 1\ncode line 2\n```\nAfter\n",
        "Use `git log` and *care* with **this**.\n",
        "Fix the parser\n\nThe parser dropped *every* second line:\n\n- read `a`\n- read b  \n  and c\n\n5. five\n6. "
        "six\n",
    };
    for (const QString &source : sources) {
        SCOPED_TRACE(source.toStdString());
        QProcess cmark;
        cmark.start(QStringLiteral("cmark"), {QStringLiteral("-t"), QStringLiteral("xml")});
        ASSERT_TRUE(cmark.waitForStarted()) << "the cmark program is installed with libcmark";
        cmark.write(source.toUtf8());
        // cmark reads its input to the end, so without closing the channel it would keep waiting
        // and waitForFinished() would time out.
        cmark.closeWriteChannel();
        ASSERT_TRUE(cmark.waitForFinished());
        const std::vector<MarkdownLine> expected = linesFromCmarkXml(cmark.readAllStandardOutput());
        const std::vector<MarkdownLine> styled = linesFromStyledString(styledMarkdown(source, style), style);
        // Stops the test on a differing count, as the loop below indexes both vectors with the
        // same number.
        ASSERT_EQ(styled.size(), expected.size());
        for (std::size_t line = 0; line < expected.size(); ++line) {
            EXPECT_EQ(styled[line].text, expected[line].text) << "line " << line;
            EXPECT_EQ(styled[line].listLevel, expected[line].listLevel) << "line " << line;
        }
    }
}

TEST(TSLMarkdownStyling, TheDocumentHasOneBlockPerLineInItsParagraphStyle)
{
    const TSLMarkdownStyle style = markdownTestStyle();
    QTextDocument document;
    setTextDocumentToAttributedString(document, styledMarkdown(QStringLiteral("Title\n\n- item\n"), style));
    // The blank line between the paragraphs is Markdown syntax and makes no block of its own.
    ASSERT_EQ(document.blockCount(), 2);
    const QTextBlock item = document.lastBlock();
    EXPECT_EQ(item.text(), QStringLiteral("•\titem"));
    // The head indent becomes the left margin, and the first line is relative to it: the marker at
    // 6 minus 24 gives the text indent of -18.
    EXPECT_EQ(item.blockFormat().leftMargin(), 24);
    EXPECT_EQ(item.blockFormat().textIndent(), -18);
    EXPECT_EQ(item.blockFormat().tabPositions().value(0).position, 24);
    EXPECT_EQ(document.firstBlock().blockFormat().topMargin(), 12);
}

TEST(TSLStyledMarkdownField, RendersAgainOnTextFontColourAndStyle)
{
    TSLStyledMarkdownField field;
    field.setControlSize(1);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(11);
    field.setFont(font);
    field.setStringValue(QStringLiteral("**Fix** it"));
    EXPECT_EQ(field.document()->toPlainText(), QStringLiteral("Fix it"));
    // charFormat() describes the character before the cursor, so the cursor steps over the first
    // one.
    auto sizeOfFirstCharacter = [&] {
        QTextCursor cursor(field.document());
        cursor.movePosition(QTextCursor::NextCharacter);
        return cursor.charFormat().font().pointSizeF();
    };
    EXPECT_EQ(sizeOfFirstCharacter(), 11);
    font.setPointSizeF(15);
    field.setFont(font);
    EXPECT_EQ(sizeOfFirstCharacter(), 15) << "a new font renders the text again";
    // The font set on the field reaches the style shared by control size 1, so it is visible to
    // whatever else uses that style.
    EXPECT_EQ(TSLMarkdownStyle::sharedDefaultForControlSize(1)->baseFont().pointSizeF(), 15);

    field.setTextColor(QColor(200, 0, 0));
    QTextCursor cursor(field.document());
    cursor.movePosition(QTextCursor::NextCharacter);
    EXPECT_EQ(cursor.charFormat().foreground().color(), QColor(200, 0, 0));

    auto own = std::make_shared<TSLMarkdownStyle>();
    own->setBaseFont(font);
    own->setListIndent(30);
    field.setMarkdownStyle(own);
    field.setStringValue(QStringLiteral("- one"));
    // 48 is the own style's list indent of 30 plus the tab offset of 18; the default list indent
    // would give 24.
    EXPECT_EQ(field.document()->firstBlock().blockFormat().leftMargin(), 48) << "the field's own style wins";
    // The source text is kept apart from the document, which shows a bullet and a tab in place of
    // the "- ".
    EXPECT_EQ(field.originalStringValue(), QStringLiteral("- one"));
}

TEST(TSLStyledMarkdownField, ItsMinimumHeightFollowsItsWidthInALayout)
{
    // Made narrow and tall before the layout gives it the container's width.
    QWidget container;
    auto *layout = new QVBoxLayout(&container);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *field = new TSLStyledMarkdownField(&container);
    field->setStringValue(QStringLiteral("A paragraph long enough to wrap into several lines in a narrow field, "
                                         "and onto one or two in a wide one."));
    // Gives the field a width at which the text wraps into many lines, so a height remembered from
    // here would be far too large at 600.
    field->resize(60, field->height());
    layout->addWidget(field);
    container.resize(600, 400);
    container.show();
    QCoreApplication::processEvents();
    // Without this width the comparison below would say nothing. The layout has no margins, so the
    // field gets the container's full 600.
    ASSERT_EQ(field->width(), 600);
    EXPECT_EQ(container.minimumSizeHint().height(), field->heightForWidth(600))
        << "not the height measured at the width before";
}
