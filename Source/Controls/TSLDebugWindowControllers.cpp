/*
 * Builds top-level windows around a read-only text view and an HTML view, and ties each
 * controller's life to its window. Content may be set before or after the window exists: the
 * setters store it and update the view if there is one, and windowDidLoad() fills a view made
 * later. A property on the window leads back to its controller.
 */
#include "TSLDebugWindowControllers.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QScreen>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QVariant>

static constexpr int DebugWindowWidth = 720;
static constexpr int DebugWindowHeight = 560;
static constexpr const char *DebugWindowControllerProperty = "TSLDebugWindowController";

// A top-level window with the view filling it; the window, and with it the
// controller, goes when it is closed.
static QWidget *makeDebugWindow(QKWindowController *controller, QWidget *content)
{
    auto *window = new QWidget(nullptr, Qt::Window);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->resize(DebugWindowWidth, DebugWindowHeight);
    auto *layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
    // Stored as QObject * because the lookup asks for exactly that type and then narrows it with
    // qobject_cast.
    window->setProperty(DebugWindowControllerProperty, QVariant::fromValue<QObject *>(controller));
    // Closing deletes the window, whose destroyed signal then frees the controller; deleteLater
    // puts that off to the event loop, after the window's destructor is done.
    QObject::connect(window, &QObject::destroyed, controller, &QObject::deleteLater);
    return window;
}

QKWindowController *TSLDebugWindowControllerForWindow(const QWidget *window)
{
    // A window without the property yields an invalid QVariant, whose value is a null pointer, and
    // qobject_cast passes null through.
    return window
        ? qobject_cast<QKWindowController *>(window->property(DebugWindowControllerProperty).value<QObject *>())
        : nullptr;
}

static void showDebugWindow(QWidget *window)
{
    window->show();
    window->raise();
    window->activateWindow();
}

TSLDebugAttributedStringWindowController::TSLDebugAttributedStringWindowController()
    : m_attributedText(new QTextDocument(this))
{
}

void TSLDebugAttributedStringWindowController::setAttributedText(const QTextDocument &text)
{
    delete m_attributedText;
    m_attributedText = text.clone(this);
    // The view gets a copy of its own, so the controller's text stays apart from the document the
    // view shows.
    if (m_textView)
        m_textView->setDocument(m_attributedText->clone(m_textView));
}

QTextEdit *TSLDebugAttributedStringWindowController::textView() const
{
    return m_textView;
}

void TSLDebugAttributedStringWindowController::loadWindow()
{
    m_textView = new QTextEdit;
    m_textView->setReadOnly(true);
    m_textView->setLineWrapMode(QTextEdit::WidgetWidth);
    setWindow(makeDebugWindow(this, m_textView));
}

void TSLDebugAttributedStringWindowController::windowDidLoad()
{
    QKWindowController::windowDidLoad();
    // The layout keeps the view as wide as the window.
    m_textView->setDocument(m_attributedText->clone(m_textView));
}

void TSLDebugAttributedStringWindowController::showWindow()
{
    showDebugWindow(window());
}

TSLDebugHTMLPreviewWindowController::TSLDebugHTMLPreviewWindowController() = default;

void TSLDebugHTMLPreviewWindowController::setHtmlSource(const QString &htmlSource)
{
    m_htmlSource = htmlSource;
    m_html = htmlSource;
    QGuiApplication::clipboard()->setText(m_html);
    loadHTML();
}

void TSLDebugHTMLPreviewWindowController::loadHTML()
{
    // No base address: a relative link or picture in the page names nothing.
    if (m_webView)
        m_webView->setHtml(m_html);
}

QTextBrowser *TSLDebugHTMLPreviewWindowController::webView() const
{
    return m_webView;
}

void TSLDebugHTMLPreviewWindowController::loadWindow()
{
    m_webView = new QTextBrowser;
    // A click on a link leaves the preview on its page.
    m_webView->setOpenLinks(false);
    setWindow(makeDebugWindow(this, m_webView));
}

void TSLDebugHTMLPreviewWindowController::windowDidLoad()
{
    QKWindowController::windowDidLoad();
    QWidget *preview = window();
    if (QScreen *screen = preview->screen() ? preview->screen() : QGuiApplication::primaryScreen()) {
        const QRect visible = screen->availableGeometry();
        // Keeps the window's x and width. With an available area that starts at y 30 and is 1050
        // high, the window gets y 30 and height 1050.
        preview->setGeometry(preview->x(), visible.y(), preview->width(), visible.height());
    }
    loadHTML();
}

void TSLDebugHTMLPreviewWindowController::showWindow()
{
    showDebugWindow(window());
}
