#pragma once

#include "TSLImagePixelInspectorCoordinator.h"
#include "TSLImageTransparencyBackgroundController.h"

#include <QBrush>
#include <QPointer>

#include <memory>

class TSLImagePixelInspectorViewController;

// Holds the pixel inspector's view controller for its coordinator and keeps
// the inspector's swatches on the image views' transparency pattern.
// Main thread.
class TSLImagePixelInspectorController : public TSLImagePixelInspectorControlling
{
public:
    explicit TSLImagePixelInspectorController(
        TSLImageTransparencyBackgroundController::CheckerSizeProvider checkerSizeProvider = {});
    ~TSLImagePixelInspectorController() override;

    TSLImagePixelInspectorViewController *viewController() const override;
    QBrush lastBackgroundColor() const { return m_lastBackgroundColor; }

private:
    std::unique_ptr<TSLImagePixelInspectorViewController> m_viewController;
    std::unique_ptr<TSLImageTransparencyBackgroundController> m_backgroundController;
    QBrush m_lastBackgroundColor;
};
