#pragma once

#include "QKWindowController.h"

#include <QPointer>
#include <QString>

class QTextBrowser;
class QTextDocument;
class QTextEdit;

// Developer windows that show intermediate results of the comparison
// pipeline. Every request makes a new controller and window, which the
// program keeps no list of: closing the window deletes both. Main thread only.

// The debug window controller that made the window; null for other windows.
QKWindowController *TSLDebugWindowControllerForWindow(const QWidget *window);

// The styled text of a file: a read-only text view of the text with its
// formats, as wide as its window.
class TSLDebugAttributedStringWindowController : public QKWindowController
{
    Q_OBJECT

public:
    TSLDebugAttributedStringWindowController();

    // Shown at once when the window exists, else when it is made.
    void setAttributedText(const QTextDocument &text);
    const QTextDocument *attributedText() const { return m_attributedText; }
    QTextEdit *textView() const;
    // Shows the window in front and makes it key.
    void showWindow();

protected:
    void loadWindow() override;
    void windowDidLoad() override;

private:
    QTextDocument *m_attributedText = nullptr;
    QPointer<QTextEdit> m_textView;
};

// The HTML export of a comparison rendered as a page (no scripts, nothing
// fetched); the HTML handed in also replaces the clipboard's content as
// plain text. The window takes the full visible height of its screen.
class TSLDebugHTMLPreviewWindowController : public QKWindowController
{
    Q_OBJECT

public:
    TSLDebugHTMLPreviewWindowController();

    // The document whose export is shown; not owned.
    void setDocument(QObject *document) { m_document = document; }
    QObject *document() const { return m_document; }
    void setHtmlSource(const QString &htmlSource);
    const QString &htmlSource() const { return m_htmlSource; }
    const QString &html() const { return m_html; }
    void loadHTML();
    QTextBrowser *webView() const;
    void showWindow();

protected:
    void loadWindow() override;
    void windowDidLoad() override;

private:
    QPointer<QObject> m_document;
    QString m_htmlSource;
    QString m_html;
    QPointer<QTextBrowser> m_webView;
};
