#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

class QAction;
class QMenu;
class TSDocument;

// Hands a comparison to other programs and people: as a patch file, a patch
// on the clipboard, an HTML page, a PDF, or by mail with the page attached
// (the desktop's mail program through xdg-email). There is no system share
// picker here: the Share command shows this menu. Only text comparisons
// have a page. Owned by its document; main thread only.
class TSDocumentSharing : public QObject
{
    Q_OBJECT

public:
    static inline const QString SavePatchFileTitle = QStringLiteral("Save Patch File…");
    static inline const QString CopyPatchTitle = QStringLiteral("Copy Patch to Clipboard");
    static inline const QString ExportAsHTMLTitle = QStringLiteral("Export as HTML…");
    static inline const QString ExportAsPDFTitle = QStringLiteral("Export as PDF…");
    static inline const QString MailTitle = QStringLiteral("Mail");
    static inline const QString MessageSubjectFormat = QStringLiteral("File Comparison: %1");
    static inline const QString OneNameMessageFormat = QStringLiteral("Check out this comparison of %1:\n");
    static inline const QString TwoNamesMessageFormat = QStringLiteral("Check out the comparison between %1 and %2:\n");
    static inline const QString HTMLPanelIdentifier = QStringLiteral("app.tessellarium.export.html");
    static inline const QString HTMLPanelTitle = QStringLiteral("Export as HTML");
    static inline const QString HTMLPanelNameFieldLabel = QStringLiteral("Export As:");
    static inline const QString HTMLPanelPrompt = QStringLiteral("Export");
    static inline const QString HTMLPanelMessage = QStringLiteral("Choose a location to export the difference.");
    static inline const QString MailProgram = QStringLiteral("xdg-email");

    explicit TSDocumentSharing(TSDocument *document);

    // A difference whose data of the scope's export type is loaded already.
    static bool documentCanBeShared(const TSDocument &document);
    QString sharingMessageFileName() const;
    QString sharingMessageSubject() const;
    QString sharingMessageText() const;
    // Where the page is written for a mail: the private temporary folder,
    // named from sharingMessageFileName() ("/" → ":") with ".html"; empty
    // when the comparison has no page.
    QUrl exportedFileURL() const;

    // The own commands, in order, each an action whose trigger runs it.
    QList<QAction *> sharingActions(QObject *parent);
    // Shows the menu of sharingActions() at the sender, or under the window's title.
    void share(QObject *sender);

    // The commands themselves.
    void savePatchFile();
    void copyPatchToClipboard();
    void exportAsHTML();
    void mailPage();

    // Exports the page; the completion gets its bytes (empty on failure; an
    // error other than a cancel is shown).
    void exportPage(std::function<void(const QByteArray &page)> completion);

private:
    bool offersPatch() const;
    // Asks where to put the page; an empty URL is a cancel.
    void chooseHTMLLocation(std::function<void(const QUrl &)> chosen);

    QPointer<TSDocument> m_document;
};
