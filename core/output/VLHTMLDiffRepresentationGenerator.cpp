/*
 * Assembles the comparison page around the table that tableHTMLForLayoutMarkerPairs() makes. The
 * display components and the change summary become three labels: two column headings for the table
 * and a headline for the page header. Header and table form the body, the font and line-number
 * options fill the style sheet, and both go into either the full page template or the compact one.
 * A failure in the table, header or style sheet ends the work with nothing returned, while a
 * missing footer is only logged. The options are the state shared between threads and sit behind a
 * lock.
 */
#include "VLHTMLDiffRepresentationGenerator.h"

#include "QDWHTMLWriter.h"
#include "TSCancelableTask.h"
#include "TSExportFormatHelpers.h"
#include "TSPluginProcessingRequestOptions.h"
#include "TSTextScopeExportKeys.h"
#include "VLErrorAdditions.h"

#include <QDebug>
#include <QFontInfo>
#include <QUrl>

namespace {

// Both lists end in their own semicolon because fontRules() puts them last in the --font-code
// declaration. A change here must keep it, or the next declaration would run into this one.
const QString MonospaceFontList
    = QStringLiteral("ui-monospace, Menlo, Monaco, 'Segoe UI Mono', 'Roboto Mono', monospace;");
const QString ProportionalFontList
    = QStringLiteral("-apple-system, system-ui, 'Segoe UI', Roboto, 'Helvetica Neue', Helvetica, sans-serif;");

// The placeholder names must match the keys that HTMLRepresentationForLayoutMarkerPairs() hands
// over for the compact page.
const QString CompactPageTemplate = QStringLiteral("<style>{{ $CSS }}</style>{{ $BODY }}");

// Hides the line numbers and narrows their columns.
const QString HiddenLineNumbersCSS = QStringLiteral("div.file table td.blob-num::before {\n"
                                                    "  display: none;\n"
                                                    "}\n"
                                                    "div.file table tbody tr td:nth-child(1),\n"
                                                    "div.file table tbody tr td:nth-child(4) {\n"
                                                    "  min-width: 2pt;\n"
                                                    "  width: 2pt;\n"
                                                    "}\n"
                                                    "div.file table tbody tr td:nth-child(5),\n"
                                                    "div.file table tbody tr td:nth-child(2) {\n"
                                                    "  max-width: calc((90vw - 10pt) / 2);\n"
                                                    "  width: calc((90vw - 10pt) / 2);\n"
                                                    "}\n"
                                                    "col.col-num {\n"
                                                    "  width: 20pt;\n"
                                                    "}\n");

// The name "HTMLExportTemplate" with "css" gives "qrc:/TSCore/Export/HTMLExportTemplate.css".
QUrl resourceURL(const QString &name, const QString &extension)
{
    return QUrl(VLHTMLExportResourceFolderURL + name + QLatin1Char('.') + extension);
}

// Returns at least two components, which lets the caller read the first two without a check.
QList<QVariantMap> displayComponents(const QVariantMap &options)
{
    QList<QVariantMap> components;
    for (const QVariant &component : options.value(TSPluginProcessingRequestOptionsKeyDisplayComponents).toList())
        components.append(component.toMap());
    // A single component is dropped as well: the pair then becomes "A" and "B", not the given name
    // and "B".
    if (components.size() >= 2)
        return components;
    const auto letterComponent = [](const QString &letter) {
        return QVariantMap{{TSDisplayComponentKey_fullPath, letter}, {TSDisplayComponentKey_filename, letter}};
    };
    return {letterComponent(QStringLiteral("A")), letterComponent(QStringLiteral("B"))};
}

// The FONT value of the style sheet: family, size in whole pixels (cut
// toward zero) and weight. Sizes are in points, which are device-independent
// pixels here; a font set in pixels gives its pixel size.
QString fontRules(const QFont &font)
{
    // QFontInfo describes the font that the system really matched, while family() below is the
    // name that was asked for. The fallback list therefore follows the matched font's pitch.
    const QString genericList = QFontInfo(font).fixedPitch() ? MonospaceFontList : ProportionalFontList;
    const QString family = font.family();
    // A family whose name contains "System" is left out and the generic list stands alone. Another
    // one, say Menlo, is quoted and put in front: "--font-code: 'Menlo', ui-monospace, ...".
    const QString familyRule = family.contains(QLatin1String("System"))
        ? QStringLiteral("  --font-code: %1").arg(genericList)
        : QStringLiteral("  --font-code: '%1', %2").arg(family, genericList);
    const double size = font.pointSizeF() > 0 ? font.pointSizeF() : font.pixelSize();
    // A size of 12.7 is written as 12px. The weight is 400 whatever the font's own weight is.
    return QStringList{familyRule, QStringLiteral("  --font-code-size: %1px;").arg(static_cast<qint64>(size)),
                       QStringLiteral("  --font-code-weight: %1;").arg(400)}
        .join(QLatin1Char('\n'));
}

// Wraps the finished table in the page header. The names and the headline are passed as text and
// the table as HTML, since it is already marked up and would be spoilt by escaping. An empty
// result can mean a failed write, so callers go by the error.
QString headerBody(const QString &filenameA, const QString &filenameB, const QString &headline,
                   const QString &tableHTML, PLError *error)
{
    QDWHTMLWriter writer(QDWHTMLWriterOptionPrettyPrint | QDWHTMLWriterOptionSortAttributes);
    const QString classKey = QStringLiteral("class");
    const QString colspanKey = QStringLiteral("colspan");
    const QString th = QStringLiteral("th");
    writer.divContentBlock({QStringLiteral("diff")}, [&] {
        writer.divContentBlock({QStringLiteral("diff-header")}, [&] {
            writer.tagContentBlock(QStringLiteral("table"), [&] {
                writer.tagContentBlock(QStringLiteral("tr"), [&] {
                    // Equal names share one cell across both columns. The return leaves only this
                    // row's block; the headline row is still written after it.
                    if (filenameA == filenameB) {
                        writer.tagContentText(th, {{classKey, QStringLiteral("fullWidth")}, {colspanKey, 2}},
                                              filenameA);
                        return;
                    }
                    writer.tagContentText(th, filenameA);
                    writer.tagContentText(th, filenameB);
                });
                writer.tagContentBlock(QStringLiteral("tr"), [&] {
                    writer.tagContentText(QStringLiteral("td"), {{colspanKey, 2}}, headline);
                });
            });
        });
        writer.divContentBlock({QStringLiteral("diff-container")},
                               [&] { writer.divContentHTML({QStringLiteral("file")}, tableHTML); });
    });
    if (!writer.error().isNull() && error)
        *error = writer.error();
    return writer.error().isNull() ? writer.outputString() : QString();
}

// A footer that cannot be read is left out; the page does not need it.
QString footerHTML()
{
    PLError error;
    const std::optional<QString> footer = QDWHTMLWriter::htmlSourceForUTF8TemplateURL(
        resourceURL(VLHTMLExportFooterResourceName, QStringLiteral("html")), {}, &error);
    // The reader's message goes to the log instead of the caller's error, because the export
    // carries on without the footer.
    if (!footer)
        qWarning().noquote() << fullDescription(error);
    return footer.value_or(QString());
}

} // namespace

VLHTMLDiffRepresentationGenerator::VLHTMLDiffRepresentationGenerator(const TSCancelableTask *owningTask,
                                                                     TextEditorFontProvider textEditorFont)
    : m_cancelableOwner(owningTask)
    , m_textEditorFont(std::move(textEditorFont))
{
    Q_ASSERT_X(m_textEditorFont, "VLHTMLDiffRepresentationGenerator", "a text editor font provider is needed");
}

bool VLHTMLDiffRepresentationGenerator::isCancelled() const
{
    // Without an owning task the export cannot be cancelled.
    return m_cancelableOwner && m_cancelableOwner->isCancelled();
}

QVariantMap VLHTMLDiffRepresentationGenerator::options() const
{
    // The copy is made before the lock is released, so the caller can read it while another thread
    // sets new options.
    std::lock_guard lock(m_optionsLock);
    return m_options;
}

void VLHTMLDiffRepresentationGenerator::setOptions(const QVariantMap &options)
{
    std::lock_guard lock(m_optionsLock);
    m_options = options;
}

QFont VLHTMLDiffRepresentationGenerator::codeFont(const QVariantMap &options) const
{
    const QVariant preferred = options.value(TSTextScopeExportKeyPreferredFont);
    // The type must be exactly QFont; a font given in another form, such as a string, is passed
    // over in favour of the text editor's font.
    if (preferred.typeId() == QMetaType::QFont)
        return preferred.value<QFont>();
    // The constructor's assertion is not compiled into release builds, so a missing provider still
    // has to be handled here, with the default font.
    return m_textEditorFont ? m_textEditorFont() : QFont();
}

std::optional<QString> VLHTMLDiffRepresentationGenerator::HTMLRepresentationForLayoutMarkerPairs(
    const TSTextLayoutMarkerPairList &layoutMarkerPairs, const VLTextEditPairList &editPairs, const QString &stringA,
    const QString &stringB, PLError *error)
{
    // One copy serves this whole method, but the table method takes its own. The two agree only
    // when the options are not changed during the call.
    const QVariantMap options = this->options();
    const QList<QVariantMap> components = displayComponents(options);
    const QString suggestedLabel = options.value(TSPluginProcessingRequestOptionsKeySuggestedLabel).toString();
    const bool compact = options.value(TSTextScopeExportKeyCompactHTML).toBool();

    const QString summary
        = TSTextLayoutMarkerPair::niceChangeSummaryStringForLayoutMarkerPairs(layoutMarkerPairs, true);
    // Three entries are relied on below: 0 and 1 head the table's columns, 2 is the headline of
    // the page header.
    const QStringList labels
        = TSExportFormatHelpers::augmentedFilenamesAndSummaryForDisplayComponents(components, summary, suggestedLabel);
    // A component without a file name reads as an empty string. Two such components count as equal
    // names, in the header as in the title.
    const QString filenameA = components[0].value(TSDisplayComponentKey_filename).toString();
    const QString filenameB = components[1].value(TSDisplayComponentKey_filename).toString();

    // On failure this call has already dealt with the error: left as it was after a cancel, filled
    // when the output could not be written.
    const std::optional<QString> table
        = tableHTMLForLayoutMarkerPairs(layoutMarkerPairs, editPairs, stringA, stringB, labels[0], labels[1], error);
    if (!table)
        return std::nullopt;
    // A separate error is needed because the caller may have passed null, and headerBody() reports
    // failure by its error rather than by its result.
    PLError bodyError;
    QString body = headerBody(filenameA, filenameB, labels[2], *table, &bodyError);
    if (!bodyError.isNull()) {
        if (error)
            *error = bodyError;
        return std::nullopt;
    }
    const QString footer = footerHTML();
    if (!compact)
        body += footer;

    // File names are outside text: escaped, they cannot end the title element.
    const QDWHTMLWriter escaper;
    // The two-name title passes both names in one arg() call, so a file called "a%2.txt" does not
    // have its "%2" replaced by the other name.
    const QString title = filenameA == filenameB
        ? QStringLiteral("<title>Comparison of %1</title>").arg(escaper.HTMLEscapedStringFromString(filenameA))
        : QStringLiteral("<title>Comparison of %1 and %2</title>")
              .arg(escaper.HTMLEscapedStringFromString(filenameA), escaper.HTMLEscapedStringFromString(filenameB));

    const bool showLineNumbers = options.value(TSTextScopeExportKeyShowLineNumbers).toBool();
    // The style sheet is filled before the page, since it goes into the page as the value of a
    // placeholder. With line numbers shown, ADDITIONAL_CSS is replaced by nothing.
    const std::optional<QString> css = QDWHTMLWriter::htmlSourceForUTF8TemplateURL(
        resourceURL(VLHTMLExportTemplateResourceName, QStringLiteral("css")),
        {{QStringLiteral("FONT"), fontRules(codeFont(options))},
         {QStringLiteral("ADDITIONAL_CSS"), showLineNumbers ? QString() : HiddenLineNumbersCSS}},
        error);
    if (!css)
        return std::nullopt;
    // The compact page has no place for a title, so only the style sheet and the body are used.
    if (compact) {
        return QDWHTMLWriter::htmlSourceForUTF8TemplateString(
            CompactPageTemplate, {{QStringLiteral("CSS"), *css}, {QStringLiteral("BODY"), body}});
    }
    return QDWHTMLWriter::htmlSourceForUTF8TemplateURL(
        resourceURL(VLHTMLExportTemplateResourceName, QStringLiteral("html")),
        {{QStringLiteral("CSS"), *css}, {QStringLiteral("HEAD"), title}, {QStringLiteral("BODY"), body}}, error);
}
