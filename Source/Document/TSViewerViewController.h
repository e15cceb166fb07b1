#pragma once

#include "TSInspectingScopeLoadingViewController.h"

#include <QPointer>

class QAction;
class QHBoxLayout;
class TSLViewerContainerView;
class TSScopePluginDescriptor;

// Hosts the single-file viewer of a scope: one file with no counterpart.
// Like the comparison it picks and swaps the scope (through its base); it
// has a path bar and the inspector sidebar with the pixel inspector, and
// nothing else. The sidebar takes its room from the container. Made by the
// changeset window for each item that is not a change; main thread only.
// Without a path bar of its own when its view loads, it makes one through
// the installed maker.
class TSViewerViewController : public TSInspectingScopeLoadingViewController
{
    Q_OBJECT

public:
    static constexpr int MinimumContentWidth = 640;
    static constexpr int MinimumContentHeight = 450;

    static TSViewerViewController *
    newViewControllerWithDocumentViewController(TSDocumentViewController *documentViewController);
    explicit TSViewerViewController(TSDocumentViewController *documentViewController, QObject *parent = nullptr);
    ~TSViewerViewController() override;

    TSLViewerContainerView *containerView() const { return m_containerView; }
    QKViewController *pathBarViewController() const { return m_pathBarViewController; }
    void setPathBarViewController(QKViewController *controller);

    Q_INVOKABLE bool validateMenuItem(QAction *item);
    // The item's identifier is its object name; a toolbar item is tinted by being checked.
    bool validateToolbarItem(QAction *item);

    // TSInspectorSidebarHost
    void placeInspectorSidebar(QWidget *sidebar) override;
    void removeInspectorSidebar(QWidget *sidebar) override { }

protected:
    void viewDidLoad() override;
    TSScopeViewControlling *scopeViewControllerForPluginDescriptor(const TSScopePluginDescriptor &descriptor) override;
    void updateUIForNewScopeViewController() override;
    void willRemoveScopeViewController(TSScopeViewControlling *controller) override;

private:
    void makePathBarViewController();

    TSLViewerContainerView *m_containerView = nullptr;
    QHBoxLayout *m_row = nullptr;
    QPointer<QKViewController> m_pathBarViewController;
};
