#pragma once

#include <QString>
#include <QVariantMap>

#include <optional>

// Where the analytics client hands its events. Nothing here leaves the
// machine: the application installs the silent sink, tests a recording one.
// The client serialises every call, so a sink needs no lock of its own.
class TSLAnalyticsSink
{
public:
    virtual ~TSLAnalyticsSink() = default;
    // An event with exactly these properties; nullopt where the event has none.
    virtual void capture(const QString &event, const std::optional<QVariantMap> &properties) = 0;
    virtual void flush() = 0;
};

// The default: drops every event.
class TSLSilentAnalyticsSink final : public TSLAnalyticsSink
{
public:
    void capture(const QString &, const std::optional<QVariantMap> &) override { }
    void flush() override { }
};
