/*
 * Prints a document's active text scope through a print view installed from outside, either to a
 * printer or to a PDF file. Both ways end in printDocumentWithSettings(): the print command may
 * first show a dialog, while saveToPDF() asks for a destination and then prints without one. The
 * font size and logo options are held per document, start from the user defaults and are written
 * back there after a successful print.
 */
#include "TSDocumentPrinting.h"

#include "TSDocument.h"
#include "TSDocumentCommands.h"

#include "TSDocumentAlert.h"
#include "TSFileArrayController.h"
#include "TSScopeViewControlling.h"
#include "TSWindowController.h"

#include "PLUserDefaults.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QSpinBox>

static const QString FontSizeOptionKey = QStringLiteral("FontSize");
static const QString ShowLogoOptionKey = QStringLiteral("ShowLogo");
static const QString PrintFontSizeDefaultsKey = QStringLiteral("PrintFontSize");
static const QString PrintShowLogoDefaultsKey = QStringLiteral("PrintShowLogo");
static constexpr qint64 RegisteredPrintFontSize = 8;

// One view serves all documents; it is created empty at first use and replaced as a whole by
// setPrintView().
static TSDocumentPrinting::PrintView &installedPrintView()
{
    static TSDocumentPrinting::PrintView view;
    return view;
}

void TSDocumentPrinting::setPrintView(PrintView view)
{
    installedPrintView() = std::move(view);
}

bool TSDocumentPrinting::scopeCanBePrinted(const TSDocument &document)
{
    const TSScopeViewControlling *scope = document.windows().activeScopeViewController();
    const TSFileArrayController *files = document.windows().activeFileArrayController();
    const PrintView &view = installedPrintView();
    // A text scope, at least two selected files and both callbacks are required. The view's own
    // canPrintScope comes last, once the scope is known to exist and the callback to be installed.
    return scope && scope->scopeIdentifier() == TSScopeViewControlling::TSTextScopeIdentifier && files
        && files->selectedFiles().size() >= 2 && view.canPrintScope && view.print && view.canPrintScope(*scope);
}

TSDocumentPrinting::TSDocumentPrinting(TSDocument &document)
    : m_document(&document)
{
}

QVariantMap &TSDocumentPrinting::pdfOptions()
{
    // The defaults are read once per document; after that the document keeps its own options, even
    // when another document's print changes the defaults.
    if (!m_pdfOptions) {
        const PLUserDefaults &defaults = PLUserDefaults::standardUserDefaults();
        const QVariant fontSize = defaults.objectForKey(PrintFontSizeDefaultsKey);
        const QVariant showLogo = defaults.objectForKey(PrintShowLogoDefaultsKey);
        // Each key falls back on its own: a stored logo choice without a stored size gives that
        // choice with size 8, and a missing logo choice means true.
        m_pdfOptions
            = QVariantMap{{FontSizeOptionKey, fontSize.isValid() ? fontSize.toLongLong() : RegisteredPrintFontSize},
                          {ShowLogoOptionKey, showLogo.isValid() ? showLogo.toBool() : true}};
    }
    return *m_pdfOptions;
}

// The options tab of the print dialog; its values reach the document only
// when the dialog is accepted.
static QWidget *makePrintOptionsTab(const QVariantMap &options, QSpinBox *&fontSize, QCheckBox *&showLogo)
{
    auto *tab = new QWidget;
    tab->setWindowTitle(QObject::tr("Comparison"));
    auto *layout = new QFormLayout(tab);
    fontSize = new QSpinBox(tab);
    // The spin box clamps what it is given, so a stored size of 100 shows as 72 and is taken over
    // as 72 when the dialog is accepted.
    fontSize->setRange(4, 72);
    fontSize->setValue(int(options.value(FontSizeOptionKey).toLongLong()));
    showLogo = new QCheckBox(QObject::tr("Show logo"), tab);
    showLogo->setChecked(options.value(ShowLogoOptionKey).toBool());
    layout->addRow(QObject::tr("Font size:"), fontSize);
    layout->addRow(showLogo);
    return tab;
}

bool TSDocumentPrinting::printDocumentWithSettings(QPrinter &printer, bool showPrintPanel)
{
    TSScopeViewControlling *scope = m_document ? m_document->windows().activeScopeViewController() : nullptr;
    if (!scope || !m_document->commands().documentCanBePrinted())
        return false;
    printer.setDocName(m_document->names().generatedFileName());
    if (showPrintPanel) {
        TSWindowController *controller = m_document->windows().windowController();
        // Without a loaded window the dialog opens with no parent.
        QPrintDialog dialog(&printer, controller && controller->isWindowLoaded() ? controller->window() : nullptr);
        dialog.setOption(QAbstractPrintDialog::PrintShowPageSize);
        QSpinBox *fontSize = nullptr;
        QCheckBox *showLogo = nullptr;
        // makePrintOptionsTab() also fills in fontSize and showLogo, which point at the tab's
        // controls and are read after the dialog closes.
        dialog.setOptionTabs({makePrintOptionsTab(pdfOptions(), fontSize, showLogo)});
        if (dialog.exec() != QDialog::Accepted)
            return false;
        // Accepted values stay with the document even if the print then fails: a size of 10 is
        // offered again next time here, while the defaults keep the old one.
        pdfOptions().insert(FontSizeOptionKey, qint64(fontSize->value()));
        pdfOptions().insert(ShowLogoOptionKey, showLogo->isChecked());
    }
    if (!installedPrintView().print(printer, *scope, pdfOptions()))
        return false;
    // Only a finished print makes its options the next documents' defaults.
    PLUserDefaults &defaults = PLUserDefaults::standardUserDefaults();
    defaults.setObject(pdfOptions().value(FontSizeOptionKey).toLongLong(), PrintFontSizeDefaultsKey);
    defaults.setObject(pdfOptions().value(ShowLogoOptionKey).toBool(), PrintShowLogoDefaultsKey);
    return true;
}

void TSDocumentPrinting::saveToPDF()
{
    if (!m_document || !m_document->commands().documentCanBePrinted())
        return;
    // The sides' separator " | " is a character that shells treat as a pipe
    // and that FAT and SMB volumes refuse in a file name.
    QString name = m_document->names().generatedFileName();
    // The name "a.txt | b.txt" becomes "a.txt – b.txt", and then "a.txt – b.txt.pdf" with the
    // suffix.
    name.replace(QStringLiteral(" | "), QStringLiteral(" – "));
    name += QStringLiteral(".pdf");
    // The lambda refers to the local name, so it has to run before saveToPDF() returns.
    const auto prepare = [&name](QFileDialog &panel) {
        panel.setMimeTypeFilters({QStringLiteral("application/pdf")});
        panel.setDefaultSuffix(QStringLiteral("pdf"));
        panel.selectFile(name);
    };
    // The answer to the panel may come after the document is gone; the guarded pointer is then
    // null and nothing is printed. An empty URL means that no destination was chosen.
    QPointer<TSDocument> document = m_document;
    TSShowDocumentSavePanel(*document, prepare, [document](const QUrl &url) {
        if (!document || url.isEmpty())
            return;
        QPrinter printer;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(url.toLocalFile());
        // False skips the dialog, so the PDF uses the document's current options. Whether the
        // document can be printed is checked again there, since that may have changed while the
        // panel was open.
        document->commands().documentPrinting().printDocumentWithSettings(printer, false);
    });
}
