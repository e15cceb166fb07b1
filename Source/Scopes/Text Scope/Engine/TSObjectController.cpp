/*
 * Stores the object first and then announces it, even when the value is unchanged.
 */
#include "TSObjectController.h"

void TSObjectController::setContent(const QVariant &content)
{
    m_content = content;
    emit contentChanged();
}
