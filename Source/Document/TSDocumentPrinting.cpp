// Printing a comparison and saving it as PDF: the print dialog with paper
// size, orientation and the options of the page (font size, logo).
#include "TSDocument.h"

#include "TSDocumentAlert.h"
#include "TSFileArrayController.h"
#include "TSWindowController.h"
#include "TSScopeViewControlling.h"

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

static TSDocument::PrintView &installedPrintView()
{
    static TSDocument::PrintView view;
    return view;
}

void TSDocument::setPrintView(PrintView view)
{
    installedPrintView() = std::move(view);
}

bool TSDocument::documentCanBePrinted() const
{
    const TSScopeViewControlling *scope = activeScopeViewController();
    const TSFileArrayController *files = activeFileArrayController();
    const PrintView &view = installedPrintView();
    return scope && scope->scopeIdentifier() == TSScopeViewControlling::TSTextScopeIdentifier && files
        && files->selectedFiles().size() >= 2 && view.canPrintScope && view.print && view.canPrintScope(*scope);
}

QVariantMap &TSDocument::pdfOptions()
{
    if (!m_pdfOptions) {
        const PLUserDefaults &defaults = PLUserDefaults::standardUserDefaults();
        const QVariant fontSize = defaults.objectForKey(PrintFontSizeDefaultsKey);
        const QVariant showLogo = defaults.objectForKey(PrintShowLogoDefaultsKey);
        m_pdfOptions = QVariantMap {{FontSizeOptionKey, fontSize.isValid() ? fontSize.toLongLong() : RegisteredPrintFontSize},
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
    fontSize->setRange(4, 72);
    fontSize->setValue(int(options.value(FontSizeOptionKey).toLongLong()));
    showLogo = new QCheckBox(QObject::tr("Show logo"), tab);
    showLogo->setChecked(options.value(ShowLogoOptionKey).toBool());
    layout->addRow(QObject::tr("Font size:"), fontSize);
    layout->addRow(showLogo);
    return tab;
}

bool TSDocument::printDocumentWithSettings(QPrinter &printer, bool showPrintPanel)
{
    TSScopeViewControlling *scope = activeScopeViewController();
    if (!documentCanBePrinted() || !scope)
        return false;
    printer.setDocName(generatedFileName());
    if (showPrintPanel) {
        TSWindowController *controller = windowController();
        QPrintDialog dialog(&printer, controller && controller->isWindowLoaded() ? controller->window() : nullptr);
        dialog.setOption(QAbstractPrintDialog::PrintShowPageSize);
        QSpinBox *fontSize = nullptr;
        QCheckBox *showLogo = nullptr;
        dialog.setOptionTabs({makePrintOptionsTab(pdfOptions(), fontSize, showLogo)});
        if (dialog.exec() != QDialog::Accepted)
            return false;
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

void TSDocument::printDocument(QObject *)
{
    QPrinter printer;
    printDocumentWithSettings(printer, true);
}

void TSDocument::saveDocumentToPDF(QObject *)
{
    if (!documentCanBePrinted())
        return;
    // The sides' separator " | " is a character that shells treat as a pipe
    // and that FAT and SMB volumes refuse in a file name.
    QString name = generatedFileName();
    name.replace(QStringLiteral(" | "), QStringLiteral(" – "));
    name += QStringLiteral(".pdf");
    const auto prepare = [&name](QFileDialog &panel) {
        panel.setMimeTypeFilters({QStringLiteral("application/pdf")});
        panel.setDefaultSuffix(QStringLiteral("pdf"));
        panel.selectFile(name);
    };
    QPointer<TSDocument> self(this);
    TSShowDocumentSavePanel(*this, prepare, [self](const QUrl &url) {
        if (!self || url.isEmpty())
            return;
        QPrinter printer;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(url.toLocalFile());
        self->printDocumentWithSettings(printer, false);
    });
}
