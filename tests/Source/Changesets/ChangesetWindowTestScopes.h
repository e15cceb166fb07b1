#pragma once

#include "TSInitialChangeSelecting.h"
#include "TSLPixelInspectorScope.h"
#include "TSScopeLoadingViewController.h"
#include "TSScopeViewController.h"

// An image scope whose images load when the test says so.
class ChangesetWindowImageScope : public TSScopeViewController, public TSLPixelInspectorScope
{
public:
    ChangesetWindowImageScope()
        : TSScopeViewController(QStringLiteral("app.tessellarium.TSImageScope"))
    {
    }

    TSLPixelInspectorCoordinating *pixelInspectorCoordinator() const override { return nullptr; }
    bool hasPixelInspectorImage() const override { return loaded; }
    bool areImagesCurrentlyLoaded() const override { return loaded; }
    std::function<void()> imagesLoadedCallback() const override { return callback; }
    void setImagesLoadedCallback(std::function<void()> newCallback) override { callback = std::move(newCallback); }
    // What the image scope does when its last image arrives.
    void finishLoading()
    {
        loaded = true;
        if (auto pending = std::exchange(callback, nullptr))
            pending();
    }

    bool loaded = false;
    std::function<void()> callback;
};

// A text-like scope that records the change it was asked to select first.
class ChangesetWindowTextScope : public TSScopeViewController, public TSInitialChangeSelecting
{
public:
    ChangesetWindowTextScope()
        : TSScopeViewController(QStringLiteral("app.tessellarium.TSTextScope"))
    {
    }

    void setPendingInitialChangeSelection(qint64 value) override { pending = value; }
    void applyPendingInitialChangeSelectionIfReady() override
    {
        applied = pending;
        pending = 0;
    }

    qint64 pending = 0;
    qint64 applied = 0;
};

// A host for a scope, outside any document.
inline TSScopeLoadingViewController *changesetWindowHostWithScope(TSScopeViewControlling *scope, QObject *parent)
{
    auto *host = new TSScopeLoadingViewController(nullptr, parent);
    host->setScopeViewController(scope);
    return host;
}
