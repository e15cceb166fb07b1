#pragma once

#include <QObject>
#include <QString>

#include <memory>

class QAction;
class TSDocument;
class TSDocumentPrinting;
class TSDocumentSharing;
class TSTextComparisonDevelopSettings;

// The menu commands of one document: save and revert, paste into its window,
// export, share, print, and the Develop menu's text comparison settings, with
// the enabling and check marks of their items. The window's responder chain
// sends the document's actions here. Owned by its document; main thread only.
class TSDocumentCommands : public QObject
{
    Q_OBJECT

public:
    explicit TSDocumentCommands(TSDocument &document);
    ~TSDocumentCommands() override;

    Q_INVOKABLE void saveDocument(QObject *sender);
    Q_INVOKABLE void saveDocumentAs(QObject *sender);
    Q_INVOKABLE void saveDocumentTo(QObject *sender);
    Q_INVOKABLE void revertDocumentToSaved(QObject *sender);
    Q_INVOKABLE void paste(QObject *sender);
    // The export command ("export" is a C++ keyword).
    Q_INVOKABLE void exportDocument(QObject *sender);
    Q_INVOKABLE void share(QObject *sender);
    Q_INVOKABLE void printDocument(QObject *sender);
    Q_INVOKABLE void saveDocumentToPDF(QObject *sender);
    // A developer's look at the text comparison's HTML export, in a new
    // window; nothing for other comparisons.
    Q_INVOKABLE void DEBUG_showExportHTMLPreview(QObject *sender);
    Q_INVOKABLE void selectLineFoldingContext(QObject *sender);
    Q_INVOKABLE void selectDiffingAlgorithm(QObject *sender);
    Q_INVOKABLE void selectDiffingTimeout(QObject *sender);
    Q_INVOKABLE void toggleShowTextInitially(QObject *sender);
    Q_INVOKABLE void toggleShowInterimResults(QObject *sender);
    Q_INVOKABLE bool validateMenuItem(QAction *item);
    Q_INVOKABLE bool validateToolbarItem(QAction *item);

    // The Develop menu's settings as the document compares with them.
    TSTextComparisonDevelopSettings developSettings() const;
    bool documentCanBeExported() const;
    // A merge is neither printed nor shared.
    bool documentCanBePrinted() const;
    bool documentCanBeShared() const;
    // The sharing and the printing of the document, each made on first use.
    TSDocumentSharing &documentSharing();
    TSDocumentPrinting &documentPrinting();

private:
    bool canPasteIntoDocument() const;

    TSDocument &m_document;
    TSDocumentSharing *m_documentSharing = nullptr;
    std::unique_ptr<TSDocumentPrinting> m_documentPrinting;
};
