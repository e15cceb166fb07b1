/*
 * Links a content view to its document through a guarded pointer and presents the interaction
 * overlay in that view. The beep, for types that ask for one, comes before the overlay.
 */
#include "TSDocumentViewController.h"

#include "TSDocument.h"
#include "TSLInteractionOverlayViewController.h"

#include <QApplication>

TSDocumentViewController::TSDocumentViewController(QObject *parent)
    : TSViewController(parent)
{
}

TSDocumentViewController::~TSDocumentViewController() = default;

TSDocument *TSDocumentViewController::document() const
{
    return m_document;
}

void TSDocumentViewController::setDocument(TSDocument *document)
{
    m_document = document;
}

TSLInteractionOverlayViewController *TSDocumentViewController::interactionOverlayViewController()
{
    // The guarded pointer turns null if the overlay controller is deleted, and the next call then
    // makes a new one.
    if (!m_interactionOverlayViewController) {
        auto *overlay = new TSLInteractionOverlayViewController(this);
        addChildViewController(overlay);
        m_interactionOverlayViewController = overlay;
    }
    return m_interactionOverlayViewController;
}

void TSDocumentViewController::presentInteractionOverlayType(int type, const QString &filename)
{
    using Overlay = TSLInteractionOverlayViewController;
    // There is no haptic device to drive here; the beep is the one feedback left.
    if (Overlay::feedbackForOverlayType(type) == Overlay::Feedback::Beep)
        QApplication::beep();

    Overlay *overlay = interactionOverlayViewController();
    // A cross-file type without a name takes the looped form, so the overload without a file name
    // always ends there.
    if (Overlay::isCrossFileOverlayType(type) && !filename.isEmpty())
        overlay->presentCrossFileOverlayType(type, filename, view(), Overlay::CrossFileDisplayDuration);
    else
        overlay->presentDocumentLoopedOverlayType(type, view(), Overlay::LoopedDisplayDuration);
}
