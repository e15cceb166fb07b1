#pragma once

#include "TSScopeLoadingViewController.h"

#include <QPointer>

#include <optional>

class TSLViewerContainerView;
class TSPlaceholderViewController;

// A scope host that always shows a placeholder, whatever files it lists: the
// changeset window's tab for an item no scope can show and for an empty
// changeset or selection, with a path bar above it when asked for one.
// Owned by its document view; main thread only.
class TSPlaceholderScopeLoadingViewController : public TSScopeLoadingViewController
{
    Q_OBJECT

public:
    static TSPlaceholderScopeLoadingViewController *
    newViewControllerWithDocumentViewController(TSDocumentViewController *documentViewController);
    explicit TSPlaceholderScopeLoadingViewController(TSDocumentViewController *documentViewController,
                                                     QObject *parent = nullptr);

    // Made and installed on first use.
    TSPlaceholderViewController *placeholderViewController();
    int placeholderMode() const;
    void setPlaceholderMode(int mode);
    // The listed files' names in a bar of the path bar layout, above the
    // placeholder from now on.
    void setPathBarLayout(int layoutType);

    // Changes of the listed files never replace the placeholder.
    void updateScopeViewController() override { }

protected:
    void loadView() override;
    void viewDidLoad() override;
    void updateUIForNewScopeViewController() override;
    void willRemoveScopeViewController(TSScopeViewControlling *controller) override;

private:
    void installPathBar();

    TSLViewerContainerView *m_containerView = nullptr;
    std::optional<int> m_pathBarLayout;
    QPointer<QKViewController> m_pathBarViewController;
};
