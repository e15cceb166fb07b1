#pragma once

#include "PLError.h"
#include "TSTextLayoutMarkerPair.h"
#include "VLTextEditGenerator.h"

#include <QFont>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <mutex>
#include <optional>

class TSCancelableTask;

// The resources of the page, in the library's "Export" resource folder
// (":/TSCore/Export/<name>.<extension>").
inline const QString VLHTMLExportResourceFolderURL = QStringLiteral("qrc:/TSCore/Export/");
// The page frame (placeholders CSS, HEAD, BODY) and, with the extension
// "css", the style sheet (FONT, ADDITIONAL_CSS).
inline const QString VLHTMLExportTemplateResourceName = QStringLiteral("HTMLExportTemplate");
// HTML put after the comparison in a full page.
inline const QString VLHTMLExportFooterResourceName = QStringLiteral("HTMLExportFooter");

// Turns a two-way text comparison into one HTML page: a header with the two
// file names and a summary of the changes, and a side-by-side table of the two
// texts with line numbers, change markers, word highlights and invisible
// characters, whose look lives in the page's style sheet resource.
//
// Options (keys of TSPluginProcessingRequestOptions.h and
// TSTextScopeExportKeys.h): the display components (a QVariantList of
// QVariantMap, see TSExportFormatHelpers), the suggested label, the preferred
// font (a QFont), and the booleans show line numbers, compact page, hide all
// invisibles and show invisibles in changes only.
//
// Made for one export, given its options and asked on one thread (options()
// may be set from another). Fonts are resolved, so a QGuiApplication must
// exist. The owning task is not owned: it must outlive the call and is polled
// once per region of the table.
class VLHTMLDiffRepresentationGenerator
{
public:
    // The font of the code when the options name none: the text view kit's
    // text editor font, handed in by the application.
    using TextEditorFontProvider = std::function<QFont()>;

    VLHTMLDiffRepresentationGenerator(const TSCancelableTask *owningTask, TextEditorFontProvider textEditorFont);

    const TSCancelableTask *cancelableOwner() const { return m_cancelableOwner; }
    bool isCancelled() const;
    QVariantMap options() const;
    void setOptions(const QVariantMap &options);

    // The whole page for the comparison's layout marker pairs and edit pairs
    // over the two merged texts (to which the markers' merged ranges refer).
    // Nothing when cancelled (error untouched), or when a template cannot be
    // read or the output cannot be written (the reason in error). File names
    // are escaped wherever they go, the title included.
    std::optional<QString> HTMLRepresentationForLayoutMarkerPairs(const TSTextLayoutMarkerPairList &layoutMarkerPairs,
                                                                  const VLTextEditPairList &editPairs,
                                                                  const QString &stringA, const QString &stringB,
                                                                  PLError *error = nullptr);

    // The side-by-side table alone, with the two column headings; nothing
    // when cancelled, or when the output cannot be written (the reason in error).
    std::optional<QString> tableHTMLForLayoutMarkerPairs(const TSTextLayoutMarkerPairList &layoutMarkerPairs,
                                                         const VLTextEditPairList &editPairs, const QString &stringA,
                                                         const QString &stringB, const QString &headerA,
                                                         const QString &headerB, PLError *error = nullptr);

private:
    QFont codeFont(const QVariantMap &options) const;

    const TSCancelableTask *m_cancelableOwner;
    const TextEditorFontProvider m_textEditorFont;
    mutable std::mutex m_optionsLock;
    QVariantMap m_options;
};
