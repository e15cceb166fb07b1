#include "TSLWebContentViewModule.h"

#include <QCoreApplication>
#include <QOpenGLContext>
#include <QWebEnginePage>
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

class WebContentPage : public QWebEnginePage
{
public:
    WebContentPage(TSLWebContentClickedLink clickedLink, QObject *parent)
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
        if (type == NavigationTypeLinkClicked && isMainFrame && !m_clickedLink(url))
            return false;
        return isAllowedAddress(url);
    }

private:
    TSLWebContentClickedLink m_clickedLink;
};

} // namespace

extern "C" Q_DECL_EXPORT QWidget *TSLMakeWebContentViewInModule(QWidget *parent, TSLWebContentClickedLink clickedLink)
{
    // The engine's sandbox refuses to run as root; only there it is turned off,
    // the way the engine documents, before its first page starts it.
    if (geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    shareOpenGLContexts();
    auto *view = new QWebEngineView(parent);
    view->setPage(new WebContentPage(std::move(clickedLink), view));
    view->setContextMenuPolicy(Qt::NoContextMenu);
    return view;
}
