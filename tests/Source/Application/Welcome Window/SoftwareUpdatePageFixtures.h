/*
 * Builds the fixed values that software update tests share; a caller may replace the displayed
 * version, but the build stays 312, above the running bundle's 300, so the item still has the
 * higher build.
 */
#pragma once

#include "TSFakeSoftwareUpdater.h"

#include <TSLSoftwareUpdateManager.h>

// Running version 4.0, build 300; the found update is 4.1 (312).
inline TSLMainBundle softwareUpdateTestBundle()
{
    return {QStringLiteral("Tessellarium"), QStringLiteral("4.0"), QStringLiteral("300")};
}

inline TSLUpdateItem softwareUpdateTestItem(const QString &displayVersion = QStringLiteral("4.1"))
{
    return {displayVersion,
            QStringLiteral("312"),
            52'428'800,
            QUrl(QStringLiteral("https://updates.example.org/Tessellarium-4.1-312.tar.gz")),
            QUrl(QStringLiteral("https://updates.example.org/notes/312.html")),
            {}};
}
