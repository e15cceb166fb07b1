/*
 * Checks the HTML writer, which builds a page through calls that open, fill and close tags, and
 * the template filler that puts finished pieces into a page. Output goes to memory, to a file or
 * to a given device, and the tests compare the resulting text exactly, including line breaks and
 * tabs. The error tests require that a failed write is reported and remembered by the writer. The
 * template tests cover the exact placeholder form, inserted text that contains placeholders, and
 * template files that cannot be read.
 */
#include "QDWHTMLWriter.h"
#include "TSTestText.h"

#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

TEST(QDWHTMLWriter, EscapesAmpersandAndLessThanInText)
{
    QDWHTMLWriter writer;
    writer.openTag(QStringLiteral("p"));
    // Quotes and the greater-than sign stay as they are in text; quotes are escaped only in
    // attribute values, as the table further down shows.
    writer.text(QStringLiteral("a < b & c > \"d\""));
    writer.closeLastTag();
    EXPECT_EQ(str(writer.outputString()), "<p>a &lt; b &amp; c > \"d\"</p>");
}

TEST(QDWHTMLWriter, PrettyPrintingPutsEachElementOnAnIndentedLine)
{
    QDWHTMLWriter writer(QDWHTMLWriterOptionPrettyPrint);
    writer.openTag(QStringLiteral("table"));
    writer.openTag(QStringLiteral("tr"));
    // An element with only text stays on one line, indented by one tab for each open tag around
    // it.
    writer.tagContentText(QStringLiteral("td"), QStringLiteral("x"));
    writer.tag(QStringLiteral("td"), {{QStringLiteral("class"), QStringLiteral("n")}});
    // Tags close in reverse order of opening: this closes the row, and the call after the comment
    // closes the table.
    writer.closeLastTag();
    writer.comment(QStringLiteral("end"));
    writer.closeLastTag();
    EXPECT_EQ(str(writer.outputString()),
              "<table>\n\t<tr>\n\t\t<td>x</td>\n\t\t<td class=\"n\"/>\n\t</tr>\n\t<!-- end -->\n</table>\n");
}

TEST(QDWHTMLWriter, PausedPrettyPrintingWritesNoLayout)
{
    QDWHTMLWriter writer(QDWHTMLWriterOptionPrettyPrint);
    writer.openTag(QStringLiteral("div"));
    // The line break after the opening div is already written when the pause begins. The closing
    // tag then follows the text directly, because no line was started during the pause, and only
    // the break after it is written again.
    writer.setPausePrettyPrint(true);
    writer.tagContentText(QStringLiteral("span"), QStringLiteral("a"));
    writer.text(QStringLiteral("b"));
    writer.setPausePrettyPrint(false);
    writer.closeLastTag();
    EXPECT_EQ(str(writer.outputString()), "<div>\n<span>a</span>b</div>\n");
}

TEST(QDWHTMLWriter, WritesContentHTMLUnchangedAndBlocksInPlace)
{
    QDWHTMLWriter writer;
    // The outer div is opened, the block runs, and then the div is closed, so whatever the block
    // writes lands inside it. Class names are joined with a space, and the HTML content keeps its
    // bare ampersand.
    writer.divContentBlock({QStringLiteral("a"), QStringLiteral("b")},
                           [&writer] { writer.divContentHTML({QStringLiteral("c")}, QStringLiteral("<i>&</i>")); });
    // Written at the current position, even after other content, and with a line break although
    // pretty printing is off.
    writer.doctype();
    EXPECT_EQ(str(writer.outputString()), "<div class=\"a b\"><div class=\"c\"><i>&</i></div></div><!DOCTYPE html>\n");
}

struct AttributeCase
{
    const char *name;
    QVariant value;
    QDWHTMLWriterOptions options;
    // Includes the space written before the attribute name.
    const char *expected;
};

void PrintTo(const AttributeCase &attributeCase, std::ostream *stream)
{
    *stream << attributeCase.name;
}

// The date is given one hour ahead of UTC (3600 seconds), so 14:07:09 is written as 13:07:09Z.
// Booleans are numbers unless the option asks for words. A value of an unsupported kind, such as a
// list, still writes the attribute, but with an empty value.
const AttributeCase attributeCases[] = {
    {"StringEscapesQuoteAmpersandAndLessThan", QStringLiteral("say \"a<b&c>\""), 0,
     " v=\"say &quot;a&lt;b&amp;c>&quot;\""},
    {"DateInUTC", QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9), QTimeZone(3600)), 0, " v=\"2024-03-05T13:07:09Z\""},
    {"Integer", 42, 0, " v=\"42\""},
    {"Double", 1.5, 0, " v=\"1.5\""},
    {"BooleanAsNumber", true, 0, " v=\"1\""},
    {"BooleanAsWord", true, QDWHTMLWriterOptionBooleanWords, " v=\"yes\""},
    {"FalseAsWord", false, QDWHTMLWriterOptionBooleanWords, " v=\"no\""},
    {"OtherValueIsEmpty", QStringList{QStringLiteral("x")}, 0, " v=\"\""},
    {"NoValueIsEmpty", QVariant(), 0, " v=\"\""},
};

class AttributeValues : public testing::TestWithParam<AttributeCase>
{
};

TEST_P(AttributeValues, AreWrittenByKind)
{
    QDWHTMLWriter writer(GetParam().options);
    writer.writeAttributes({{QStringLiteral("v"), GetParam().value}});
    EXPECT_EQ(str(writer.outputString()), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Kinds, AttributeValues, testing::ValuesIn(attributeCases),
                         [](const testing::TestParamInfo<AttributeCase> &info) {
                             // GoogleTest accepts only letters and digits in these names, so the
                             // case names must have no spaces and must be unique.
                             return std::string(info.param.name);
                         });

TEST(QDWHTMLWriter, SortsAttributesIgnoringCaseOnlyWhenAsked)
{
    // Without the option the attributes come out in the order given here, so the container has to
    // preserve insertion order.
    const QDWHTMLAttributes attributes{{QStringLiteral("b"), 1}, {QStringLiteral("A"), 2}, {QStringLiteral("c"), 3}};
    QDWHTMLWriter sorted(QDWHTMLWriterOptionSortAttributes);
    sorted.tag(QStringLiteral("x"), attributes);
    EXPECT_EQ(str(sorted.outputString()), "<x A=\"2\" b=\"1\" c=\"3\"/>");
    QDWHTMLWriter given;
    given.tag(QStringLiteral("x"), attributes);
    EXPECT_EQ(str(given.outputString()), "<x b=\"1\" A=\"2\" c=\"3\"/>");
}

TEST(QDWHTMLWriter, CustomBooleanWords)
{
    QDWHTMLWriter writer(QDWHTMLWriterOptionBooleanWords);
    writer.setBoolYESValue(QStringLiteral("on"));
    // Writes the bare value, with neither a name nor quotes around it.
    writer.writeAttributeValueEscaped(true);
    EXPECT_EQ(str(writer.outputString()), "on");
}

TEST(QDWHTMLWriter, AdditionalReplacementSeesEscapedText)
{
    QDWHTMLWriter writer;
    QString seen;
    // The block runs after escaping and edits the text in place, so it sees "&amp;" where the
    // caller passed "&". What it inserts is not escaped again, which lets it add markup.
    writer.setAdditionalTextReplaceBlock([&seen](QString &text) {
        seen = text;
        text.replace(QLatin1Char('\t'), QStringLiteral("[tab]"));
    });
    writer.text(QStringLiteral("a&\tb"));
    EXPECT_EQ(str(seen), "a&amp;\tb");
    EXPECT_EQ(str(writer.outputString()), "a&amp;[tab]b");
}

TEST(QDWHTMLWriter, MemoryWriterWithoutWritesIsEmptyAndMakesNoStream)
{
    QDWHTMLWriter writer;
    // Writing a null string counts as writing nothing, so the stream, which is made only when
    // needed, does not exist yet.
    writer.writeString(QString());
    EXPECT_EQ(writer.outputStream(), nullptr);
    EXPECT_TRUE(writer.outputData().isEmpty());
    EXPECT_TRUE(writer.error().isNull());
}

TEST(QDWHTMLWriter, FileWriterMakesMissingFoldersAndReplacesTheFile)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("deep/er/page.html"));
    {
        // The inner scope ends the first writer before the second one opens the same path.
        QDWHTMLWriter first(0, QUrl::fromLocalFile(path));
        first.text(QStringLiteral("a much longer first text"));
    }
    QDWHTMLWriter writer(0, QUrl::fromLocalFile(path));
    // Shorter than the first text: this is the case in which a file opened without truncation
    // would keep the tail of its old content.
    writer.text(QStringLiteral("<b>"));
    EXPECT_EQ(str(writer.outputString()), "&lt;b>");
    EXPECT_TRUE(writer.flush());
    EXPECT_TRUE(writer.error().isNull());
}

// A failed write is an error, and nothing is written after it: the output is
// never a silently cut page.
TEST(QDWHTMLWriter, DeviceThatRefusesBytesIsAnError)
{
    QBuffer readOnly;
    // A buffer opened for reading only refuses each write, which stands for any device that fails.
    readOnly.open(QIODevice::ReadOnly);
    QDWHTMLWriter writer(0, &readOnly);
    EXPECT_FALSE(writer.writeString(QStringLiteral("<html>")));
    EXPECT_EQ(writer.error().domain(), PLError::CocoaDomain);
    EXPECT_EQ(writer.error().code(), 512);
    EXPECT_FALSE(writer.error().localizedDescription().isEmpty());
    // The error sticks: once a write has failed, later ones fail too.
    EXPECT_FALSE(writer.writeString(QStringLiteral("more")));
}

TEST(QDWHTMLWriter, FullDiskIsAnError)
{
    // This Linux device can be opened, but writing to it reports a full disk. Systems without it
    // skip the test.
    if (!QFile::exists(QStringLiteral("/dev/full")))
        GTEST_SKIP() << "no /dev/full";
    QDWHTMLWriter small(0, QUrl::fromLocalFile(QStringLiteral("/dev/full")));
    // The short text only reaches the buffer, so the write succeeds and the failure appears at the
    // flush. Callers must therefore check flush() as well as the writes.
    EXPECT_TRUE(small.writeString(QStringLiteral("buffered")));
    EXPECT_FALSE(small.flush());
    EXPECT_EQ(small.error().code(), 512);

    QDWHTMLWriter large(0, QUrl::fromLocalFile(QStringLiteral("/dev/full")));
    // About a million characters do not fit in the buffer, so the device is reached during the
    // write and the failure shows without a flush.
    EXPECT_FALSE(large.writeString(QString(1 << 20, QLatin1Char('x'))));
    EXPECT_FALSE(large.error().isNull());
}

TEST(QDWHTMLWriter, FileThatCannotBeMadeIsAnError)
{
    QTemporaryDir folder;
    const QString blocker = folder.filePath(QStringLiteral("plain-file"));
    // The temporary file object closes at the end of the statement and leaves an empty plain file.
    // No folder can be made beneath it, so the page path cannot exist.
    QFile(blocker).open(QIODevice::WriteOnly);
    QDWHTMLWriter writer(0, QUrl::fromLocalFile(blocker + QStringLiteral("/page.html")));
    // Constructing the writer reports nothing; the failure to make the file shows at the first
    // write.
    EXPECT_FALSE(writer.writeString(QStringLiteral("x")));
    EXPECT_EQ(writer.error().code(), 512);
}

QString fill(const QString &templateString, const QHash<QString, QString> &replacements)
{
    return QDWHTMLWriter::htmlSourceForUTF8TemplateString(templateString, replacements);
}

TEST(QDWHTMLWriterTemplate, ReplacesEveryPlaceholderOfAName)
{
    EXPECT_EQ(str(fill(QStringLiteral("{{ $X }}-{{ $X }}"), {{QStringLiteral("X"), QStringLiteral("1")}})), "1-1");
}

TEST(QDWHTMLWriterTemplate, LeavesOtherTextAlone)
{
    const QHash<QString, QString> replacements{{QStringLiteral("CSS"), QStringLiteral("c")}};
    // A placeholder needs exactly one space on both sides of the dollar name. The first two forms
    // lack a space, the third has no replacement, and the last is never closed; all four stay as
    // they are.
    EXPECT_EQ(str(fill(QStringLiteral("{{$CSS}} {{ $CSS}} {{ $OTHER }} {{ $"), replacements)),
              "{{$CSS}} {{ $CSS}} {{ $OTHER }} {{ $");
    // The opening that is never closed must not swallow the placeholder after it: the first part
    // is kept as text and the second is still replaced.
    EXPECT_EQ(str(fill(QStringLiteral("{{ $NOT {{ $CSS }}"), replacements)), "{{ $NOT c");
}

// Compared text is inserted into the page, and may hold placeholders itself.
TEST(QDWHTMLWriterTemplate, InsertedTextsAreNeverSubstitutedAgain)
{
    const QHash<QString, QString> replacements{
        {QStringLiteral("HEAD"), QStringLiteral("<title>t</title>")},
        {QStringLiteral("BODY"), QStringLiteral("text with {{ $HEAD }} and {{ $BODY }}")},
    };
    // Both orders are tried because replacing one name after another over the whole page could
    // pass with one order and fail with the other.
    for (const QString &page : {QStringLiteral("{{ $HEAD }}|{{ $BODY }}"), QStringLiteral("{{ $BODY }}|{{ $HEAD }}")}) {
        SCOPED_TRACE(str(page));
        const QString filled = fill(page, replacements);
        // The title appears once, for the page's own placeholder. A second one would mean that the
        // placeholder inside the body text had been filled too.
        EXPECT_EQ(filled.count(QStringLiteral("<title>")), 1);
        EXPECT_TRUE(filled.contains(QStringLiteral("text with {{ $HEAD }} and {{ $BODY }}")));
    }
}

TEST(QDWHTMLWriterTemplate, ReadsTemplateFilesAsUTF8)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("t.html"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(QStringLiteral("é {{ $A }}").toUtf8());
    // Closing writes the buffered bytes out, so the template is complete on disk before it is
    // read.
    file.close();
    PLError error;
    const auto filled = QDWHTMLWriter::htmlSourceForUTF8TemplateURL(
        QUrl::fromLocalFile(path), {{QStringLiteral("A"), QStringLiteral("ü")}}, &error);
    EXPECT_EQ(filled, QStringLiteral("é ü"));
    EXPECT_TRUE(error.isNull());
}

TEST(QDWHTMLWriterTemplate, UnreadableTemplateIsAnError)
{
    QTemporaryDir folder;
    PLError error;
    EXPECT_FALSE(QDWHTMLWriter::htmlSourceForUTF8TemplateURL(
        QUrl::fromLocalFile(folder.filePath(QStringLiteral("missing.html"))), {}, &error));
    // A file that cannot be opened and one that cannot be decoded have different codes, 260 here
    // and 261 below.
    EXPECT_EQ(error.code(), 260);

    const QString latin1 = folder.filePath(QStringLiteral("latin1.html"));
    QFile file(latin1);
    file.open(QIODevice::WriteOnly);
    // The byte E9 starts a multi-byte sequence in UTF-8, but the file ends after it, so the
    // content is invalid and must be refused, not read with a substitute character.
    file.write("caf\xe9");
    file.close();
    // The same error object is passed again and still holds the first failure, so the call has to
    // overwrite it.
    EXPECT_FALSE(QDWHTMLWriter::htmlSourceForUTF8TemplateURL(QUrl::fromLocalFile(latin1), {}, &error));
    EXPECT_EQ(error.code(), 261);
}

} // namespace
