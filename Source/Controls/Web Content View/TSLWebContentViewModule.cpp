#include "TSLWebContentViewModule.h"

#include <QCoreApplication>
#include <QEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QOpenGLContext>
#include <QVBoxLayout>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <unistd.h>

// Qt GUI's setter of the context every OpenGL context shares with (what
// QOpenGLContext::globalShareContext() answers); it has no public header.
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext *context);

namespace {

// The engine hands its pictures to the view through a context shared with
// every other. The application would have to ask for that before its first
// window (and pay for an OpenGL context at every start); the module loads
// long after, so it makes the shared context itself, as the engine does
// when it starts first.
void shareOpenGLContexts()
{
    if (QOpenGLContext::globalShareContext())
        return;
    auto *context = new QOpenGLContext(QCoreApplication::instance());
    context->create();
    qt_gl_set_global_share_context(context);
}

bool isAllowedAddress(const QUrl &url)
{
    return url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("qrc");
}

// A string as a JavaScript literal: quotes, backslashes and line breaks in
// it stay text.
QString javaScriptString(const QString &text)
{
    return QString::fromUtf8(QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact)) + QStringLiteral("[0]");
}

const QString AppearanceScriptName = QStringLiteral("appearance");

class WebContentPage : public QWebEnginePage
{
public:
    WebContentPage(std::function<bool(const QUrl &url)> clickedLink, QObject *parent)
        : QWebEnginePage(parent)
        , m_clickedLink(std::move(clickedLink))
    {
        // Pages of our own resources read nothing else of the computer's.
        settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
        settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    }

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override
    {
        if (type == NavigationTypeLinkClicked && isMainFrame && m_clickedLink && !m_clickedLink(url))
            return false;
        return isAllowedAddress(url);
    }

private:
    std::function<bool(const QUrl &url)> m_clickedLink;
};

class WebContentView : public TSLWebContentView
{
public:
    WebContentView(QWidget *parent, TSLWebContentViewHandlers handlers)
        : TSLWebContentView(parent)
        , m_view(new QWebEngineView(this))
    {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_view);
        m_view->setPage(new WebContentPage(std::move(handlers.clickedLink), m_view));
        m_view->setContextMenuPolicy(Qt::NoContextMenu);
        if (handlers.loadFinished)
            connect(m_view, &QWebEngineView::loadFinished, this,
                    [finished = std::move(handlers.loadFinished)] { finished(); });
        followPalette();
    }

    void load(const QUrl &url) override { m_view->setUrl(url); }
    QUrl url() const override { return m_view->url(); }
    QString title() const override { return m_view->title(); }
    bool canGoBack() const override { return m_view->history()->canGoBack(); }
    void goBack() override { m_view->back(); }

    void addStyleSheet(const QString &styleSheet) override
    {
        addScript(QString(),
                  QStringLiteral("(function() { var style = document.createElement('style');"
                                 " style.textContent = %1;"
                                 " (document.head || document.documentElement).appendChild(style); })();")
                      .arg(javaScriptString(styleSheet)));
    }

protected:
    void changeEvent(QEvent *event) override
    {
        TSLWebContentView::changeEvent(event);
        if (event->type() == QEvent::PaletteChange)
            followPalette();
    }

private:
    // Scripts of the program's own world, run once each page's document is read.
    void addScript(const QString &name, const QString &source)
    {
        QWebEngineScript script;
        script.setName(name);
        script.setSourceCode(source);
        script.setInjectionPoint(QWebEngineScript::DocumentReady);
        script.setWorldId(QWebEngineScript::ApplicationWorld);
        script.setRunsOnSubFrames(false);
        m_view->page()->scripts().insert(script);
    }

    // The window's background behind the page from its first paint, and the
    // appearance on the page's root, for this page and those to come.
    void followPalette()
    {
        const QPalette colours = palette();
        m_view->page()->setBackgroundColor(colours.color(QPalette::Window));
        const bool dark = colours.color(QPalette::Window).lightness() < colours.color(QPalette::WindowText).lightness();
        const QString source = QStringLiteral("document.documentElement.dataset.appearance = '%1';")
                                   .arg(dark ? QStringLiteral("dark") : QStringLiteral("light"));
        QWebEngineScriptCollection &scripts = m_view->page()->scripts();
        for (const QWebEngineScript &old : scripts.find(AppearanceScriptName))
            scripts.remove(old);
        addScript(AppearanceScriptName, source);
        m_view->page()->runJavaScript(source, QWebEngineScript::ApplicationWorld);
    }

    QWebEngineView *m_view;
};

} // namespace

extern "C" Q_DECL_EXPORT TSLWebContentView *TSLMakeWebContentViewInModule(QWidget *parent,
                                                                          TSLWebContentViewHandlers handlers)
{
    // The engine's sandbox refuses to run as root; only there it is turned off,
    // the way the engine documents, before its first page starts it.
    if (geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    shareOpenGLContexts();
    return new WebContentView(parent, std::move(handlers));
}
