#pragma once

#include "TSInspectorPanelStates.h"
#include "TSInspectorSidebarHost.h"
#include "TSScopeLoadingViewController.h"

class QAction;
class TSInspectorSidebar;
class TSLPixelInspectorCoordinating;

// A scope host with the inspector sidebar on its trailing side, which holds
// the pixel inspector of an image scope: the part that the comparison of two
// files and the single-file viewer share. Subclasses place the sidebar.
// Owned by its document view; main thread only.
class TSInspectingScopeLoadingViewController : public TSScopeLoadingViewController, public TSInspectorSidebarHost
{
    Q_OBJECT

public:
    static inline const QString TSToolbarPixelInspectorItemIdentifier
        = QStringLiteral("TSToolbarPixelInspectorItemIdentifier");
    static inline const QString ShowPixelComparisonTitle = QStringLiteral("Show Pixel Comparison");
    static inline const QString HidePixelComparisonTitle = QStringLiteral("Hide Pixel Comparison");

    explicit TSInspectingScopeLoadingViewController(TSDocumentViewController *documentViewController,
                                                    QObject *parent = nullptr);
    ~TSInspectingScopeLoadingViewController() override;

    int pixelInspectorState() const { return m_panelStates.pixelInspectorState; }
    int fileHistoryState() const { return m_panelStates.fileHistoryState; }
    bool isInspectorSidebarVisible() const;
    TSInspectorSidebar *inspectorSidebar() const { return m_inspectorSidebar; }

    // The image scope's coordinator; null for other scopes.
    TSLPixelInspectorCoordinating *pixelInspectorCoordinator() const;
    bool canShowPixelInspector() const;
    bool shouldEnablePixelInspector() const;
    void showPixelInspectorWithAnimation(bool animated);
    void hidePixelInspectorWithAnimation(bool animated, std::function<void()> completionHandler);
    // Shows the inspector now when an image is there, else once the images have loaded.
    void autoShowPixelInspectorIfNeeded();
    Q_INVOKABLE void togglePixelInspector(QObject *sender);

    void showInspectorSidebarWithAnimation(bool animated);
    void hideInspectorSidebarWithAnimation(bool animated, std::function<void()> completionHandler);
    void setInspectorContentView(QWidget *view, bool animated);

    // TSInspectorSidebarHost
    bool canAnimateInspectorSidebar() const override;
    void setInspectorContentAnimationActive(bool active) override;
    void inspectorSidebarDidChange() override;

protected:
    TSInspectorPanelStates &panelStates() { return m_panelStates; }
    // Enables and titles the pixel inspector's menu item; false for any other item.
    bool validatePixelInspectorMenuItem(QAction *item) const;
    // Re-attaches the inspector to a new image scope, or closes it for another scope.
    void updatePixelInspectorForNewScope(bool animatedHide);
    // Gives an outgoing scope its inspector content back before the scope goes.
    void releaseInspectorContentOfScope(TSScopeViewControlling *scope);
    // The steps of a closing sidebar or a panel switch.
    void runSidebarStep(TSInspectorPanelStates::SidebarStep step, bool animated,
                        std::function<void()> completionHandler);

private:
    TSInspectorPanelStates m_panelStates;
    TSInspectorSidebar *m_inspectorSidebar = nullptr;
};
