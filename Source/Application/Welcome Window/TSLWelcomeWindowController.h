#pragma once

#include "TSMenuUpdating.h"
#include "TSWindowController.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <functional>

class QAction;
class QKViewController;
class QVBoxLayout;
class TSLToolbar;
class TSLWelcomeMainTabChildViewController;
class TSLWelcomeMainTabViewController;
class TSLWelcomeSidebarViewController;
class TSLWelcomeSplitViewController;
class TSLWelcomeWindowDragOverlayViewController;
class TSLWelcomeWindowContext;

// The welcome window's controller: opens the window on the page the user
// chose last, gives the title and toolbar to the page shown, lists the pages
// in the View menu, keeps the window's frame under "WelcomeWindow", and
// closes the window when a document opens from one of its list pages, as the
// context's closing rule says. It lives while its window is open and deletes
// itself when the window closes; the application holds it weakly. Main
// thread only.
class TSLWelcomeWindowController : public TSWindowController, public TSMenuUpdating
{
    Q_OBJECT

public:
    static inline const QString WelcomeWindowFrameName = QStringLiteral("WelcomeWindow");
    // Where the frame is kept in the user defaults.
    static inline const QString WelcomeWindowFrameKey = QStringLiteral("NSWindow Frame WelcomeWindow");
    static inline const QString TSLWelcomeGettingStartedDidEnd = QStringLiteral("TSLWelcomeGettingStartedDidEnd");
    static constexpr int VisibleSelectionAnimationMilliseconds = 250;
    static constexpr int DefaultWidth = 960;
    static constexpr int DefaultHeight = 620;

    // Whether a new update waits to be shown; none until an updater exists.
    using UpdateInstalledQuery = std::function<bool()>;
    static void setUpdateInstalledQuery(UpdateInstalledQuery query);

    // A new window for the usual opening; for the New command newDocument is true.
    static TSLWelcomeWindowController *showWelcomeWindowNewDocument(bool newDocument);
    // A new window opened on one page, as an initial welcome.
    static TSLWelcomeWindowController *showWithIdentifier(const QString &identifier);
    static TSLWelcomeWindowController *showRepositories();
    static TSLWelcomeWindowController *showGettingStarted();
    static TSLWelcomeWindowController *showSoftwareUpdate();

    // The page a usual opening chooses.
    static QString openingIdentifier(bool newDocument, bool newUpdateInstalled);
    // Whether a document opening now closes a window showing the page; the
    // drop decides for any page (and consumes the context's one-shot flag again).
    static bool shouldCloseForDocumentOpen(TSLWelcomeWindowContext &context, bool dropInside);

    ~TSLWelcomeWindowController() override;

    TSLWelcomeWindowContext *welcomeContext();
    TSLWelcomeSplitViewController *splitViewController() const { return m_split; }
    TSLWelcomeMainTabViewController *tabViewController() const;
    TSLWelcomeSidebarViewController *sidebarViewController() const;
    bool markedToClose() const { return m_markedToClose; }

    void configureForNewDocument(bool newDocument, bool showWindow);
    void configureForRepositories();
    void configureForSoftwareUpdate();
    void selectItemWithIdentifier(const QString &identifier, bool moveFirstResponder);
    void updateTitlebarForChildViewController(TSLWelcomeMainTabChildViewController &page);
    // Shows the window, unless a document's opening already marked it to close.
    void showWindow();

    // The drop zone over the content; a document opened while a drop is
    // inside it closes the window as the closing rule says.
    TSLWelcomeWindowDragOverlayViewController *dragOverlayViewController() const { return m_dragOverlay; }
    bool isDragInside() const;
    // Counts as a drop inside the zone (for callers that open documents for a drop).
    void setDragInside(bool inside) { m_dragInside = inside; }
    void documentWillOpen();

    // Actions of the pages and the View menu.
    Q_INVOKABLE void enterGettingStarted(QObject *sender);
    Q_INVOKABLE void exitGettingStarted(QObject *sender);
    Q_INVOKABLE void finishGettingStarted(QObject *sender);
    Q_INVOKABLE void backButtonAction(QObject *sender);

    // The View menu's items, one per page.
    QList<QAction *> itemsForMenuWithIdentifier(const QString &identifier) override;
    void windowWillClose(TSWindow *window) override;

    QStringList toolbarDefaultItemIdentifiers() const;

signals:
    void gettingStartedDidEnd(TSLWelcomeWindowController *controller);

protected:
    void loadWindow() override;
    void windowDidLoad() override;

private:
    TSLWelcomeWindowController();
    static TSLWelcomeWindowController *instantiate();
    void saveFrame();
    void setTitleAndSidebarVisible(bool visible);
    void installToolbar(TSLToolbar *toolbar);
    TSLToolbar *makeToolbar(const QString &identifier);
    QKViewController *currentViewController() const;

    TSLWelcomeWindowContext *m_context = nullptr;
    TSLWelcomeSplitViewController *m_split = nullptr;
    TSLWelcomeWindowDragOverlayViewController *m_dragOverlay = nullptr;
    QVBoxLayout *m_layout = nullptr;
    QPointer<TSLToolbar> m_toolbar;
    bool m_markedToClose = false;
    bool m_dragInside = false;
    bool m_closing = false;
};
