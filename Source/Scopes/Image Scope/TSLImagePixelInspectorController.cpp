/*
 * Ties a transparency background controller to the pixel inspector's view controller: each brush
 * the former reports is remembered and passed on as the swatches' background. Reports are taken
 * from construction until the destructor stops them.
 */
#include "TSLImagePixelInspectorController.h"

#include "TSLImagePixelInspectorViewController.h"

TSLImagePixelInspectorController::TSLImagePixelInspectorController(
    TSLImageTransparencyBackgroundController::CheckerSizeProvider checkerSizeProvider)
    : m_viewController(std::make_unique<TSLImagePixelInspectorViewController>())
    , m_backgroundController(std::make_unique<TSLImageTransparencyBackgroundController>(std::move(checkerSizeProvider)))
{
    m_backgroundController->setUpdateHandler([this](const QBrush &brush) {
        m_lastBackgroundColor = brush;
        // NoBrush goes on as no value, while m_lastBackgroundColor keeps the brush as it came.
        m_viewController->updateSwatchBackgroundColor(brush.style() == Qt::NoBrush ? std::optional<QBrush>()
                                                                                   : std::optional<QBrush>(brush));
    });
    m_backgroundController->start();
}

TSLImagePixelInspectorController::~TSLImagePixelInspectorController()
{
    m_backgroundController->stop();
}

TSLImagePixelInspectorViewController *TSLImagePixelInspectorController::viewController() const
{
    return m_viewController.get();
}
