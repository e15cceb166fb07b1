#pragma once

#include <QObject>

#include <memory>

class LanguageModel;

// The name of the notification posted each time `isAvailable` changes value.
inline constexpr char TSLCommitSummaryAvailabilityDidChangeNotification[]
    = "TSLCommitSummaryAvailabilityDidChangeNotification";

// Owns the one language model of the process and follows its availability.
// No model is configured on this system: the shared monitor then has no
// model, observes nothing and never announces a change.
class CommitSummaryAvailabilityMonitor : public QObject
{
    Q_OBJECT

public:
    static CommitSummaryAvailabilityMonitor &shared();

    explicit CommitSummaryAvailabilityMonitor(std::shared_ptr<LanguageModel> model, QObject *parent = nullptr);

    const std::shared_ptr<LanguageModel> &model() const { return m_model; }
    bool isAvailable() const { return m_isAvailable; }

signals:
    // TSLCommitSummaryAvailabilityDidChangeNotification, on the main thread.
    void availabilityDidChange();

private:
    void observeAvailability();
    void refreshAvailability();

    std::shared_ptr<LanguageModel> m_model;
    bool m_isAvailable = false;
};
