#pragma once

#include <TSLSoftwareUpdateManager.h>

#include <QDateTime>
#include <QUrl>

// Stands in for the software-update framework: it keeps the settings and
// schedule it is given and counts the checks it is asked for; the tests play
// the framework's callbacks on the manager themselves.
class TSFakeSoftwareUpdater : public TSLSoftwareUpdater
{
public:
    PLError start() override { return startError; }
    double updateCheckInterval() const override { return interval; }
    void setUpdateCheckInterval(double seconds) override { interval = seconds; }
    bool automaticallyChecksForUpdates() const override { return automaticChecks; }
    void setAutomaticallyChecksForUpdates(bool value) override { automaticChecks = value; }
    bool automaticallyDownloadsUpdates() const override { return automaticDownloads; }
    void setAutomaticallyDownloadsUpdates(bool value) override { automaticDownloads = value; }
    QDateTime lastUpdateCheckDate() const override { return lastCheck; }
    QUrl feedURL() const override { return feed; }
    bool sessionInProgress() const override { return inSession; }
    void checkForUpdates() override { ++explicitChecks; }
    void checkForUpdatesInBackground() override { ++backgroundChecks; }
    void checkForUpdateInformation() override { ++probes; }

    PLError startError;
    double interval = 0;
    bool automaticChecks = true;
    bool automaticDownloads = false;
    QDateTime lastCheck;
    QUrl feed{QStringLiteral("https://updates.example.org/prod/feed.json")};
    bool inSession = false;
    int explicitChecks = 0;
    int backgroundChecks = 0;
    int probes = 0;
};

// A manager over a fake framework that the test keeps a hand on.
struct TSManagerOverFakeUpdater
{
    explicit TSManagerOverFakeUpdater(TSLMainBundle bundle = TSLMainBundle::current())
        : manager(
            [this](TSLSoftwareUpdateManager *) {
                auto made = std::make_unique<TSFakeSoftwareUpdater>();
                updater = made.get();
                return std::unique_ptr<TSLSoftwareUpdater>(std::move(made));
            },
            std::move(bundle))
    {
    }
    TSFakeSoftwareUpdater *updater = nullptr;
    TSLSoftwareUpdateManager manager;
};
