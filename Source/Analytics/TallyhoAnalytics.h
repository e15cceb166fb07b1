#pragma once

#include <QString>
#include <QVariantMap>

#include <optional>

// The thin wrapper through which the facade's events and flushes reach the
// shared analytics client. It adds no properties and sets no identity.
class TallyhoAnalytics
{
public:
    void track(const QString &event, const std::optional<QVariantMap> &eventProperties);
    void flush();
};
