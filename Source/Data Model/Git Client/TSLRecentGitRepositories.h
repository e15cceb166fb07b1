#pragma once

#include <QList>

#include <functional>
#include <memory>

class TSLGitRepository;

// Where opened repositories are recorded as recent, and the list of recent
// repositories: filled in by the application's recent-repositories manager
// when it exists; until then nothing is recorded and the list is empty. Any thread.
namespace TSLRecentGitRepositories {

using AddToRecents = std::function<void(const std::shared_ptr<TSLGitRepository> &)>;
using RecentRepositories = std::function<QList<std::shared_ptr<TSLGitRepository>>()>;

void install(AddToRecents addToRecents, RecentRepositories recentRepositories);
void addToRecents(const std::shared_ptr<TSLGitRepository> &repository);
QList<std::shared_ptr<TSLGitRepository>> recentRepositories();

} // namespace TSLRecentGitRepositories
