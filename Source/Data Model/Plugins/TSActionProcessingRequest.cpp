/*
 * Gives each new action request its own upper-case UUID; copies keep it.
 */
#include "TSActionProcessingRequest.h"

#include <QUuid>

TSActionProcessingRequest::TSActionProcessingRequest(const QString &dataType, QObject *document)
    : TSProcessingRequest({FixedInputObject}, dataType, document, QVariant())
    , m_guid(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper())
{
}
