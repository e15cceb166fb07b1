/*
 * Builds the sharing menu and carries out its commands for the comparison in the document's active
 * scope. What the menu offers depends on the scope's export type and the comparison settings, and
 * the patch commands test this again when they run. HTML export and mail both get their page from
 * exportPage(), which answers an empty array when there is none. Completions hold guarded pointers
 * and check them before using the document, which may be closed while a panel or an export is
 * still open. Export errors are shown on the document, but a cancel passes without a message.
 */
#include "TSDocumentSharing.h"

#include "TSDataType.h"
#include "TSDifference.h"
#include "TSDocument.h"
#include "TSDocumentAlert.h"
#include "TSDocumentCommands.h"
#include "TSDocumentComparisonSettings.h"
#include "TSDocumentFileWriting.h"
#include "TSExportOperationRequest.h"
#include "TSExportSheetController.h"
#include "TSExportWrapper.h"
#include "TSFile.h"
#include "TSFileArrayController.h"
#include "TSScopeViewControlling.h"
#include "TSWindowController.h"

#include "PLPrivateTemporaryDirectory.h"
#include "UTType.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QDir>
#include <QFileDialog>
#include <QMenu>
#include <QProcess>
#include <QStandardPaths>

// The export machinery's silent cancel.
static constexpr qint64 SharingExportCancelledCode = -128;

TSDocumentSharing::TSDocumentSharing(TSDocument *document)
    : QObject(document)
    , m_document(document)
{
}

bool TSDocumentSharing::documentCanBeShared(const TSDocument &document)
{
    const TSScopeViewControlling *scope = document.windows().activeScopeViewController();
    TSFileArrayController *files = document.windows().activeFileArrayController();
    const auto difference = files ? files->difference() : nullptr;
    // An empty export type means that the scope has nothing to share, whatever the files are.
    if (!scope || !difference || scope->exportDataType().isEmpty())
        return false;
    return difference->dataForDataTypeIfPresent(scope->exportDataType()).isValid();
}

QString TSDocumentSharing::sharingMessageFileName() const
{
    return m_document ? m_document->names().generatedFileName() : QString();
}

QString TSDocumentSharing::sharingMessageSubject() const
{
    return MessageSubjectFormat.arg(sharingMessageFileName());
}

QString TSDocumentSharing::sharingMessageText() const
{
    TSFileArrayController *files = m_document ? m_document->windows().activeFileArrayController() : nullptr;
    // A side without a file or a resource gets an empty name instead of ending the message.
    const auto nameOf = [](const std::shared_ptr<TSFile> &file) {
        const auto resource = file ? file->resource() : nullptr;
        return resource ? resource->displayName() : QString();
    };
    if (!files)
        return QString();
    const QString nameA = nameOf(files->selectionA());
    const QString nameB = nameOf(files->selectionB());
    // Equal names are said once: main.c on both sides gives "this comparison of main.c", while
    // old.c and new.c are both named. The two-argument arg() fills both places in one pass, so a
    // "%2" inside the first name stays as it is, where chained calls would replace it.
    return nameA == nameB ? OneNameMessageFormat.arg(nameA) : TwoNamesMessageFormat.arg(nameA, nameB);
}

// Tells whether there is a text difference to make a page from. Normalized text qualifies here,
// although offersPatch() takes plain text alone.
static bool exportsPage(const TSDocument &document)
{
    const TSScopeViewControlling *scope = document.windows().activeScopeViewController();
    TSFileArrayController *files = document.windows().activeFileArrayController();
    const QString dataType = scope ? scope->exportDataType() : QString();
    return files && files->difference() && (dataType == TSDataTypeTextPlain || dataType == TSDataTypeTextNormalized);
}

QUrl TSDocumentSharing::exportedFileURL() const
{
    if (!m_document || !exportsPage(*m_document))
        return {};
    // With no private folder the URL is empty, and mailPage() then sends its text without an
    // attachment.
    const QString folder = PLPrivateTemporaryDirectory::path();
    if (folder.isEmpty())
        return {};
    QString name = sharingMessageFileName();
    // filePath() would read a slash as a folder separator: "a/b" becomes the single file
    // "a:b.html".
    name.replace(QLatin1Char('/'), QLatin1Char(':'));
    return QUrl::fromLocalFile(QDir(folder).filePath(name + QStringLiteral(".html")));
}

// Asks more than a page does: plain text, and whitespace that counts in the comparison. A true
// answer also means that the document and its scope exist, which the patch commands rely on when
// they use both without a check.
bool TSDocumentSharing::offersPatch() const
{
    const TSScopeViewControlling *scope = m_document ? m_document->windows().activeScopeViewController() : nullptr;
    return scope && m_document->commands().documentCanBeExported() && scope->exportDataType() == TSDataTypeTextPlain
        && !m_document->comparisonSettings().ignoringWhitespace();
}

// The parent owns the actions and decides how long they live. The connections end with this
// object, so an action that outlives it does nothing when triggered.
QList<QAction *> TSDocumentSharing::sharingActions(QObject *parent)
{
    QList<QAction *> actions;
    const auto add = [&](const QString &title, void (TSDocumentSharing::*command)()) {
        auto *action = new QAction(title, parent);
        connect(action, &QAction::triggered, this, command);
        actions.append(action);
    };
    if (offersPatch()) {
        add(SavePatchFileTitle, &TSDocumentSharing::savePatchFile);
        add(CopyPatchTitle, &TSDocumentSharing::copyPatchToClipboard);
    }
    // Offered without a test: where the comparison has no page, exportPage() answers an empty
    // array and exportAsHTML() writes nothing.
    add(ExportAsHTMLTitle, &TSDocumentSharing::exportAsHTML);
    if (m_document && m_document->commands().documentCanBePrinted()) {
        auto *action = new QAction(ExportAsPDFTitle, parent);
        // This command belongs to the document's commands and takes an argument, so it cannot go
        // through add().
        connect(action, &QAction::triggered, this, [this] {
            if (m_document)
                m_document->commands().saveDocumentToPDF(this);
        });
        actions.append(action);
    }
    // The search covers the PATH; without the program there the menu has no mail entry.
    if (!QStandardPaths::findExecutable(MailProgram).isEmpty())
        add(MailTitle, &TSDocumentSharing::mailPage);
    return actions;
}

void TSDocumentSharing::share(QObject *sender)
{
    if (!m_document)
        return;
    // popup() returns at once, so the menu must outlive this method. It deletes itself on closing,
    // and its actions go with it as its children.
    auto *menu = new QMenu;
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addActions(sharingActions(menu));
    // The cursor is the last resort. A widget as sender puts the menu at its lower left corner;
    // otherwise a loaded window puts it at the middle of its top edge, x = 500 for a width of
    // 1000.
    QPoint at = QCursor::pos();
    if (auto *view = qobject_cast<QWidget *>(sender))
        at = view->mapToGlobal(QPoint(0, view->height()));
    else if (TSWindowController *controller = m_document->windows().windowController();
             controller && controller->isWindowLoaded())
        at = controller->window()->mapToGlobal(QPoint(controller->window()->width() / 2, 0));
    menu->popup(at);
}

static TSWindowController *presentingController(const TSDocument &document)
{
    return document.windows().windowController();
}

void TSDocumentSharing::savePatchFile()
{
    // The scope or the whitespace setting may have changed since the menu was built, so the test
    // is made again.
    if (!offersPatch())
        return;
    const TSScopeViewControlling *scope = m_document->windows().activeScopeViewController();
    auto *sheet = new TSExportSheetController(
        presentingController(*m_document), m_document->names().generatedFileName(),
        m_document->windows().activeFileArrayController()->difference(), scope->exportDataType(),
        {UTType::typeWithIdentifier(UTType::PatchFileIdentifier)});
    sheet->setExportOptions(scope->defaultExportSettings());
    sheet->showExportSheet();
}

void TSDocumentSharing::copyPatchToClipboard()
{
    if (!offersPatch())
        return;
    const TSScopeViewControlling *scope = m_document->windows().activeScopeViewController();
    // This sheet gets its file type and settings at once and no file name, as the patch goes to
    // the clipboard.
    auto *sheet = new TSExportSheetController(
        presentingController(*m_document), m_document->windows().activeFileArrayController()->difference(),
        scope->exportDataType(), UTType::typeWithIdentifier(UTType::PatchFileIdentifier),
        scope->defaultExportSettings());
    QPointer<TSDocumentSharing> self(this);
    sheet->exportWithCompletionHandler([self](const QByteArray &patch, const PLError &error) {
        // After an error or a cancel the clipboard keeps what it had.
        if (!error.isNull()) {
            if (error.code() != SharingExportCancelledCode && self && self->m_document)
                self->m_document->presentError(error);
            return;
        }
        // The clipboard belongs to the application, so the patch gets there even if the document
        // was closed meanwhile.
        QApplication::clipboard()->setText(QString::fromUtf8(patch));
    });
}

// An empty array stands for no page, a failure and a cancel alike. Callers need not report export
// errors, because they were shown here before the completion runs.
void TSDocumentSharing::exportPage(std::function<void(const QByteArray &page)> completion)
{
    if (!m_document || !exportsPage(*m_document)) {
        completion({});
        return;
    }
    const TSScopeViewControlling *scope = m_document->windows().activeScopeViewController();
    const auto request = TSExportOperationRequest::make(
        m_document->windows().activeFileArrayController()->difference(), scope->exportDataType(),
        UTType::typeWithIdentifier(UTType::HTMLIdentifier), scope->defaultExportSettings());
    if (!request) {
        completion({});
        return;
    }
    QPointer<TSDocumentSharing> self(this);
    TSExportWrapper::exportUsingRequest(request, [self, completion](const QByteArray &page, const PLError &error) {
        if (!error.isNull() && error.code() != SharingExportCancelledCode && self && self->m_document)
            self->m_document->presentError(error);
        // Runs even when this object is gone, so a completion must check its own guarded pointer
        // first.
        completion(error.isNull() ? page : QByteArray());
    });
}

void TSDocumentSharing::chooseHTMLLocation(std::function<void(const QUrl &)> chosen)
{
    // Answered like a cancel, so the caller has one case to handle.
    if (!m_document) {
        chosen({});
        return;
    }
    const QString name = m_document->names().generatedFileName();
    TSShowDocumentSavePanel(
        *m_document,
        [&name](QFileDialog &panel) {
            panel.setWindowTitle(HTMLPanelTitle);
            panel.setObjectName(HTMLPanelIdentifier);
            panel.setMimeTypeFilters({QStringLiteral("text/html")});
            // Added when the user types a name without a suffix: "report" is saved as
            // "report.html".
            panel.setDefaultSuffix(QStringLiteral("html"));
            panel.setLabelText(QFileDialog::FileName, HTMLPanelNameFieldLabel);
            panel.setLabelText(QFileDialog::Accept, HTMLPanelPrompt);
            panel.setToolTip(HTMLPanelMessage);
            panel.selectFile(name);
        },
        std::move(chosen));
}

// The page is made when the user has chosen where it goes: a page not yet
// made is never a file with nothing in it.
void TSDocumentSharing::exportAsHTML()
{
    QPointer<TSDocumentSharing> self(this);
    chooseHTMLLocation([self](const QUrl &url) {
        if (!self || url.isEmpty())
            return;
        self->exportPage([self, url](const QByteArray &page) {
            // Returning before the write leaves a file that already exists at the chosen place as
            // it was.
            if (page.isEmpty() || !self || !self->m_document)
                return;
            PLError error;
            // A short write counts as a failure: if 4096 of 5000 bytes are taken, the function
            // answers false and the error is shown.
            if (!TSWriteFileAtomically(
                    url.toLocalFile(), [&](QIODevice &file) { return file.write(page) == page.size(); }, &error))
                self->m_document->presentError(error);
        });
    });
}

void TSDocumentSharing::mailPage()
{
    // Taken before the export starts, so the file is named for the comparison the command was
    // given on.
    const QUrl pageURL = exportedFileURL();
    QPointer<TSDocumentSharing> self(this);
    exportPage([self, pageURL](const QByteArray &page) {
        if (!self || !self->m_document)
            return;
        QStringList arguments{QStringLiteral("--subject"), self->sharingMessageSubject()};
        QString body = self->sharingMessageText();
        // The mail goes out in either case: a page that could not be made or written costs only
        // the attachment and its path in the body.
        if (!page.isEmpty() && !pageURL.isEmpty()) {
            PLError error;
            if (TSWriteFileAtomically(
                    pageURL.toLocalFile(), [&](QIODevice &file) { return file.write(page) == page.size(); }, &error)) {
                arguments << QStringLiteral("--attach") << pageURL.toLocalFile();
                body += pageURL.toLocalFile() + QLatin1Char('\n');
            }
        }
        arguments << QStringLiteral("--body") << body;
        // The arguments go to the program as a list, without a shell, so names with spaces or
        // quotes need no escaping. The program runs detached, and its result is not awaited.
        QProcess::startDetached(MailProgram, arguments);
    });
}
