// The text size commands of the View menu: this scope's font, one point a
// step within 8 to 36 points.

#include "TSTextScopeViewController.h"

#include "TSTextScopeFontController.h"

#include <QFont>

#include <algorithm>

double TSTextScopeViewController::clampedTextSize(double points)
{
    return std::max(std::min(points, MaximumTextSize), MinimumTextSize);
}

QFont TSTextScopeViewController::currentFont() const
{
    const QVariant own = m_dataController->fontObjectController().content();
    return own.canConvert<QFont>() && !own.isNull() ? own.value<QFont>()
                                                    : TSTextScopeFontController::defaultController().font();
}

double TSTextScopeViewController::currentTextSize() const
{
    return TSTextScopeFontController::sizeOfFont(currentFont());
}

void TSTextScopeViewController::setFontSizeOfTextViews(double points)
{
    m_dataController->fontDidChange(QVariant::fromValue(TSTextScopeFontController::fontOfSize(currentFont(), points)));
    applyFontSettingsToPanes();
    triggerRelayout();
}

void TSTextScopeViewController::changeTextSizeByPointAmount(double points)
{
    setFontSizeOfTextViews(clampedTextSize(currentTextSize() + points));
}

void TSTextScopeViewController::resetTextSizeAction(QObject *)
{
    setFontSizeOfTextViews(TSTextScopeFontController::defaultController().pointSize());
}

std::optional<bool> TSTextScopeViewController::validateTextSizeItem(const QByteArray &action) const
{
    if (action == "increaseTextSizeAction")
        return currentTextSize() + 1 <= MaximumTextSize;
    if (action == "decreaseTextSizeAction")
        return currentTextSize() - 1 >= MinimumTextSize;
    if (action == "resetTextSizeAction")
        return currentTextSize() != TSTextScopeFontController::defaultController().pointSize();
    return std::nullopt;
}
