#include "TSLSyntaxHighlighter.h"
#include "TSLHighlightTypes.h"
#include "TSLHighlighterHTML.h"
#include "TSLHighlighterProcess.h"
#include "TSLSyntaxHighlighterLanguages.h"
#include "UTTypeTSAdditions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString kHighlightingFixtures = QStringLiteral(TS_HIGHLIGHTING_FIXTURES);

// Both parts are needed: node on the search path and highlight.js inside the helper folder.
bool helperAvailable()
{
    return !QStandardPaths::findExecutable(QStringLiteral("node")).isEmpty()
        && QDir(TSLSyntaxHighlighter::helperFolder()).exists(QStringLiteral("node_modules/highlight.js"));
}

TEST(TSLSyntaxHighlighterLanguagesTest, FileNamesNameTheirLanguage)
{
    // Case does not matter, and leading folders are ignored. Dockerfile.dev matches by the part
    // before the dot, x.fs by its extension; dockerfiles matches neither. An empty answer means
    // that the name alone does not decide, as for x.py, whose language comes from its type.
    const QList<std::pair<QString, QString>> cases = {
        {"Gemfile", "ruby"},
        {"GEMFILE", "ruby"},
        {"/src/app/Podfile", "ruby"},
        {".zshrc", "bash"},
        {"PKGBUILD", "bash"},
        {"GNUmakefile", "makefile"},
        {"Dockerfile", "dockerfile"},
        {"Dockerfile.dev", "dockerfile"},
        {"Containerfile", "dockerfile"},
        {"Makefile.am", "makefile"},
        {"x.fs", "fsharp"},
        {"X.FSX", "fsharp"},
        {"build.makefile", "makefile"},
        {"dockerfiles", ""},
        {"notes.txt", ""},
        {"x.py", ""},
        {"", ""},
        {"/tmp/", ""},
    };
    for (const auto &[filename, language] : cases) {
        SCOPED_TRACE(filename.toStdString());
        EXPECT_EQ(TSLSyntaxHighlighterLanguageForFilename(filename), language);
    }
}

TEST(TSLSyntaxHighlighterLanguagesTest, TablesHaveTheirSizes)
{
    // The sizes are fixed here, so adding or removing a table entry means changing the number too.
    EXPECT_EQ(TSLSyntaxHighlighterLanguages().size(), 54);
    EXPECT_EQ(TSLSyntaxHighlighterTopLevelLanguageNames().size(), 18);
}

TEST(TSLSyntaxHighlighterTest, PreferredLanguage)
{
    struct Case
    {
        const char *name;
        QString pathExtension, filename, type, language;
    };
    const QString markdownType = TSLTypeForExtension(QStringLiteral("md"), false);
    // The first row also carries a C extension and a Ruby file name, yet the markdown type wins.
    // In the third the plain text type has no language, so the file name decides. Fallback
    // extensions are compared as written, so MD finds nothing.
    const QList<Case> cases = {
        {"markdown type before any other rule", "c", "Gemfile", markdownType, "markdown"},
        {"type of a language", "", "", TSLTypeForExtension("py", true), "python"},
        {"file name when the type has no language", "", "Rakefile", TSLPlainTextType, "ruby"},
        {"fallback extension", "plist", "", "", "xml"},
        {"fallback extension compares case", "MD", "", "", ""},
        {"nothing at all", "", "", "", ""},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(TSLSyntaxHighlighter::preferredLanguage(row.pathExtension, row.filename, row.type), row.language);
    }
}

TEST(TSLSyntaxHighlighterTest, CanonicalHighlightType)
{
    const QString jsonType = TSLSyntaxHighlighter::languageTypes()[QStringLiteral("json")].constFirst();
    EXPECT_EQ(TSLSyntaxHighlighter::canonicalHighlightTypeForType(jsonType), jsonType);
    const QString hppType = TSLTypeForExtension(QStringLiteral("hpp"), true);
    const QStringList &cppTypes = TSLSyntaxHighlighter::languageTypes()[QStringLiteral("cpp")];
    // These two checks give the next one its meaning: the type belongs to C++ without being first
    // in its list, so it must come back unchanged and not be replaced by the first.
    ASSERT_TRUE(cppTypes.contains(hppType));
    ASSERT_NE(cppTypes.constFirst(), hppType);
    EXPECT_EQ(TSLSyntaxHighlighter::canonicalHighlightTypeForType(hppType), hppType);
    // A type without a language becomes plain text, whereas an empty type stays empty.
    EXPECT_EQ(TSLSyntaxHighlighter::canonicalHighlightTypeForType(QStringLiteral("image/png")), TSLPlainTextType);
    EXPECT_EQ(TSLSyntaxHighlighter::canonicalHighlightTypeForType(QString()), QString());

    const QString rubyType = TSLSyntaxHighlighter::languageTypes()[QStringLiteral("ruby")].constFirst();
    // With plain text the file name may decide, and the answer is then the first type of its
    // language.
    EXPECT_EQ(TSLSyntaxHighlighter::canonicalHighlightTypeForType(TSLPlainTextType, QStringLiteral("Podfile")),
              rubyType);
    EXPECT_EQ(TSLSyntaxHighlighter::canonicalHighlightTypeForType(QString(), QStringLiteral("notes")), QString());
}

TEST(TSLSyntaxHighlighterTest, LanguageListsAreSortedByShortName)
{
    for (const std::optional<QStringList> &list :
         {TSLSyntaxHighlighter::topLevelLanguageUTIs(), TSLSyntaxHighlighter::secondLevelLanguageUTIs()}) {
        ASSERT_TRUE(list);
        QStringList names;
        for (const QString &type : *list)
            names.append(TS_sanitizedLocalizedDescription(TSLTypeInfo(type)));
        QStringList sorted = names;
        // A stable sort leaves equal names in their given order, so the comparison fails just when
        // the list is really out of order.
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
        EXPECT_EQ(names, sorted);
    }
    EXPECT_LE(TSLSyntaxHighlighter::topLevelLanguageUTIs()->size(), 18);
}

TEST(TSLHighlighterHTMLTest, NestedSpansEntitiesAndSurrogates)
{
    const std::optional<TSHighlightedText> text = TSLHighlightedTextFromHTML(QStringLiteral(
        "a<span class=\"hljs-string\">&quot;\U0001F600<span class=\"hljs-subst\">$x</span>&#x27;</span>&lt;&amp;&gt;"
        "<span class=\"hljs-title function_\">f</span>"));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->string, QStringLiteral("a\"\U0001F600$x'<&>f"));
    // Ranges are start and length in UTF-16 units, so the emoji counts as two. In the decoded
    // string the quote is at 1, the emoji at 2 and 3, $x at 4 and 5, the apostrophe at 6 and f at
    // 10. The inner span cuts the outer one into two runs. Each run lists its classes from the
    // outside in, beginning with hljs, and text outside the spans has no run.
    const std::vector<TSStyleClassRun> expected = {
        {{1, 3}, {"hljs", "hljs-string"}},
        {{4, 2}, {"hljs", "hljs-string", "hljs-subst"}},
        {{6, 1}, {"hljs", "hljs-string"}},
        {{10, 1}, {"hljs", "hljs-title", "function_"}},
    };
    EXPECT_EQ(text->runs, expected);
}

TEST(TSLHighlighterHTMLTest, UnknownMarkupIsNoAnswer)
{
    // In order: an unknown tag, a span left open, a closing tag without its opening, an unknown
    // entity and one without its semicolon. Any one of them discards the whole text.
    for (const char *html : {"<b>x</b>", "<span class=\"a\">x", "x</span>", "&bogus;", "a &amp b"}) {
        SCOPED_TRACE(html);
        EXPECT_FALSE(TSLHighlightedTextFromHTML(QString::fromUtf8(html)));
    }
}

// Has the reference script highlight the same file and reads its JSON answer: a language and a
// list of runs, each holding start, length and an array of classes. If node gives no valid output,
// the result is an empty list, which the caller must check for.
QList<TSStyleClassRun> referenceRuns(const QString &language, const QString &file, QString *answeredLanguage)
{
    QProcess node;
    node.start(QStringLiteral("node"),
               {QDir(kHighlightingFixtures).filePath(QStringLiteral("reference-runs.js")),
                QDir(TSLSyntaxHighlighter::helperFolder()).filePath(QStringLiteral("node_modules/highlight.js")),
                language, file});
    // EXPECT is used because ASSERT would return without a value, which this function cannot do.
    EXPECT_TRUE(node.waitForFinished(60000));
    const QJsonObject answer = QJsonDocument::fromJson(node.readAllStandardOutput()).object();
    *answeredLanguage = answer.value(QStringLiteral("language")).toString();
    QList<TSStyleClassRun> runs;
    for (const QJsonValue &value : answer.value(QStringLiteral("runs")).toArray()) {
        const QJsonArray run = value.toArray();
        QStringList classes;
        for (const QJsonValue &name : run[2].toArray())
            classes.append(name.toString());
        runs.append({{VLInteger(run[0].toInteger()), VLInteger(run[1].toInteger())}, classes});
    }
    return runs;
}

TEST(TSLSyntaxHighlighterTest, RunsEqualThoseOfHighlightJsUnderNode)
{
    if (!helperAvailable())
        GTEST_SKIP() << "Node.js or the highlighter's highlight.js is not installed";
    const QList<std::pair<QString, QString>> fixtures = {
        {"sample.py", "python"}, {"sample.rb", "ruby"},    {"sample.js", "javascript"}, {"sample.c", "c"},
        {"sample.cpp", "cpp"},   {"sample.html", "html"},  {"sample.css", "css"},       {"sample.json", "json"},
        {"sample.xml", "xml"},   {"sample.hs", "haskell"}, {"sample.sh", "bash"},       {"sample.go", "go"},
        {"sample.rs", "rust"},   {"sample.yaml", "yaml"},
    };
    for (const auto &[name, language] : fixtures) {
        SCOPED_TRACE(name.toStdString());
        const QString path = QDir(kHighlightingFixtures).filePath(name);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        // As a text representation asks: its file name and the type of its extension.
        const QString type = TSLTypeForExtension(QFileInfo(name).suffix(), true);
        const TSLSyntaxHighlightingInformation information
            = TSLSyntaxHighlighter::highlightWithString(text, QString(), name, type);
        ASSERT_TRUE(information.highlightedText());
        EXPECT_EQ(information.syntaxName(), language);
        // value(0) yields an empty string for a language without types, where plain indexing would
        // be out of range.
        EXPECT_EQ(information.syntaxType(), TSLSyntaxHighlighter::languageTypes()[language].value(0));
        EXPECT_EQ(information.highlightedText()->string, text);
        QString answeredLanguage;
        const QList<TSStyleClassRun> expected = referenceRuns(language, path, &answeredLanguage);
        EXPECT_EQ(answeredLanguage, language);
        // Without this, two empty lists would compare as equal and the fixture would test nothing.
        ASSERT_FALSE(expected.isEmpty());
        const std::vector<TSStyleClassRun> &runs = information.highlightedText()->runs;
        EXPECT_EQ(QList<TSStyleClassRun>(runs.begin(), runs.end()), expected);
    }
}

TEST(TSLSyntaxHighlighterTest, TextWithoutLanguageIsDetectedAndEmptyTypeKeepsCallersType)
{
    if (!helperAvailable())
        GTEST_SKIP() << "Node.js or the highlighter's highlight.js is not installed";
    const TSLSyntaxHighlightingInformation information = TSLSyntaxHighlighter::highlightWithString(
        QStringLiteral("#include <stdio.h>\nint main(void) { return 0; }\n"), QString(), QString(), QString());
    ASSERT_TRUE(information.highlightedText());
    // With no type or name given the language has to be detected, so just its presence is checked,
    // not which one it is.
    EXPECT_FALSE(information.syntaxName().isEmpty());
    EXPECT_GE(TSLSyntaxHighlighter::idleWrapperCount(), 1);
}

// A stand-in helper that answers one request and then dies.
class TSLHighlighterProcessTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable(QStringLiteral("node")).isEmpty())
            GTEST_SKIP() << "Node.js is not installed";
        ASSERT_TRUE(m_folder.isValid());
        ASSERT_TRUE(QDir(m_folder.path()).mkpath(QStringLiteral("node_modules/highlight.js")));
        QFile script(m_folder.filePath(QStringLiteral("highlighter-helper.js")));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // The process exits from the callback of write, so the answer line has been handed over
        // before it dies. The script file is flushed when the QFile goes out of scope at the end
        // of SetUp, before a test starts the helper.
        script.write(
            "require('readline').createInterface({ input: process.stdin }).on('line', () => {\n"
            "  process.stdout.write(JSON.stringify({ language: 'x', html: 'a' }) + '\\n', () => process.exit(0));\n"
            "});\n");
    }

    QTemporaryDir m_folder;
};

TEST_F(TSLHighlighterProcessTest, ADeadHelperIsRestartedOnce)
{
    TSLHighlighterProcess process(m_folder.path());
    // The first call is answered and leaves the helper dead. The second restarts it and is
    // answered by the new process, which dies in turn; the third finds the one restart used up and
    // gets no answer.
    EXPECT_TRUE(process.highlight(QStringLiteral("a"), QString()));
    EXPECT_TRUE(process.highlight(QStringLiteral("a"), QString()));
    EXPECT_FALSE(process.highlight(QStringLiteral("a"), QString()));
}

TEST(TSLHighlighterProcessMissingTest, AMissingHelperAnswersNothing)
{
    // The folder holds no script, so there is no answer whether or not Node.js is installed, and
    // no skip is needed.
    QTemporaryDir empty;
    TSLHighlighterProcess process(empty.path());
    EXPECT_FALSE(process.highlight(QStringLiteral("int x;"), QStringLiteral("c")));
}

} // namespace
