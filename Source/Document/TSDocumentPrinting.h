#pragma once

#include <QPointer>
#include <QVariantMap>

#include <functional>
#include <optional>

class QPrinter;
class TSDocument;
class TSScopeViewControlling;

// Prints a comparison and saves it as PDF: the print dialog with paper size,
// orientation and the page's options (font size, logo), which a finished
// print keeps as the next documents' defaults. The pages themselves come from
// the print view the text scope installs. Owned by its document; main thread
// only.
class TSDocumentPrinting
{
public:
    // What prints a scope's pages; installed by the print views, none before.
    struct PrintView
    {
        std::function<bool(const TSScopeViewControlling &scope)> canPrintScope;
        // False when the pages could not be painted (a PDF that cannot be written).
        std::function<bool(QPrinter &printer, TSScopeViewControlling &scope, const QVariantMap &options)> print;
    };
    static void setPrintView(PrintView view);
    // A text comparison of two selected files whose scope the print view can print.
    static bool scopeCanBePrinted(const TSDocument &document);

    explicit TSDocumentPrinting(TSDocument &document);

    // The print options ("FontSize", "ShowLogo"), read from the defaults once per document.
    QVariantMap &pdfOptions();
    // Prints on the printer, after the print dialog with paper size,
    // orientation and the options when asked. False when nothing printed.
    bool printDocumentWithSettings(QPrinter &printer, bool showPrintPanel);
    // Asks where to write the PDF, named after the comparison, and prints it there.
    void saveToPDF();

private:
    QPointer<TSDocument> m_document;
    std::optional<QVariantMap> m_pdfOptions;
};
