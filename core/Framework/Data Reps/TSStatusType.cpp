/*
 * Looks up a status's name in a fixed table, with the unknown name for values outside it.
 */
#include "TSStatusType.h"

#include <array>

QString NSStringFromTSStatusType(TSStatusType status)
{
    // The position is the status value, so the order must follow the constants: 6 gives
    // TSStatus_Finished. The size in the type must grow with a new one.
    static const std::array<QString, 10> names{
        QStringLiteral("TSStatus_Unknown"),
        QStringLiteral("TSStatus_Ready"),
        QStringLiteral("TSStatus_Waiting"),
        QStringLiteral("TSStatus_Processing"),
        QStringLiteral("TSStatus_BasicStructureAvailable"),
        QStringLiteral("TSStatus_StructureContentAvailable"),
        QStringLiteral("TSStatus_Finished"),
        QStringLiteral("TSStatus_Unavailable"),
        QStringLiteral("TSStatus_Canceled"),
        QStringLiteral("TSStatus_Failed"),
    };
    return status < names.size() ? names[status] : names[TSStatus_Unknown];
}
