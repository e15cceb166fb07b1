/*
 * Scripts a fake language model so that the real view model ends up in a chosen state of the
 * popover. A scene is made from a name, which selects the model's replies, delays, context size
 * and quota; starting it asks the controller for the summary, and the state then follows from how
 * the model answers. Callers poll to learn when the state has been reached. The name is compared
 * again in each of these steps, so a new scene needs a branch in all of them.
 */
#include "CommitSummaryDemoScene.h"

#include "CommitSummaryViewModel.h"
#include "FakeLanguageModel.h"
#include "TSLCommitSummarySectionController.h"
#include "TSLGitCommit.h"

#include <QDateTime>
#include <QTimer>

namespace {

// Long enough to look at: the reply never comes while the demo runs.
constexpr int unansweredDelayMilliseconds = 24 * 3600 * 1000;
// Long enough to see the generating state go by.
constexpr int answeredDelayMilliseconds = 400;
// The summary is read for a moment before the question.
constexpr int questionDelayMilliseconds = 300;
// 120 characters a part: the eight commits' lines take five parts.
constexpr int multiPartContextSize = 100;

// A range that runs past the end of the list gives fewer hashes, not an error, because mid()
// clamps it.
QStringList shortHashes(const QList<std::shared_ptr<TSLGitCommit>> &commits, qsizetype from, qsizetype count)
{
    QStringList hashes;
    for (const std::shared_ptr<TSLGitCommit> &commit : commits.mid(from, count))
        hashes.append(commit->shortHash());
    return hashes;
}

// The first bullet cites five commits, so that its chips collapse.
CommitHistorySummary demoSummary(const QList<std::shared_ptr<TSLGitCommit>> &commits)
{
    // The three ranges, 0 to 4, 5 and 6, and 7, cite each of the eight demo commits exactly once.
    return {
        QStringLiteral("The folder scan skips **ignored** items early and reads each item's metadata once."),
        {{QStringLiteral("Fewer `stat` calls per item: one result is reused and symbolic links are not read twice"),
          shortHashes(commits, 0, 5)},
         {QStringLiteral("Ignore patterns match paths relative to the compared folder"), shortHashes(commits, 5, 2)},
         {QStringLiteral("The progress panel counts items as they are found"), shortHashes(commits, 7, 1)}},
        {QStringLiteral("#212"), QStringLiteral("#240")}};
}

// Reads indexes 5 and 6 directly, so the list must hold at least seven commits. The scene's
// factory builds this answer for every valid name, even for scenes that ask no question.
CommitQuestionAnswer demoAnswer(const QList<std::shared_ptr<TSLGitCommit>> &commits)
{
    return {QStringLiteral("Two commits change how ignore patterns match: paths are now taken relative to the "
                           "compared folder, and a trailing slash limits a pattern to folders."),
            {{commits.at(5)->shortHash(), QStringLiteral("Matches patterns against relative paths.")},
             {commits.at(6)->shortHash(), QStringLiteral("Makes `build/` match folders only.")}}};
}

// Leaves the reply's first two members empty and fills only the failure; the case name tells one
// service failure from another.
LanguageModelReply serviceFailure(const QString &caseName)
{
    return {{}, {}, LanguageModelFailure{LanguageModelFailure::Domain::service, caseName, {}}};
}

// Answers a summary with the summary, a question with the answer and a part with a line.
FakeLanguageModel::Responder answeringResponder(const QList<std::shared_ptr<TSLGitCommit>> &commits)
{
    // Both replies are built once and kept in the closure, so it does not need the commit list
    // afterwards. The schema name of a request picks the reply; a request with any other schema
    // name, or none, gets the plain line of text.
    return [summary = demoSummary(commits), answer = demoAnswer(commits)](const FakeLanguageModel::Request &request) {
        if (request.schemaName == QLatin1String("CommitHistorySummary"))
            return LanguageModelReply{{}, summary.generatedContent(), {}};
        if (request.schemaName == QLatin1String("CommitQuestionAnswer"))
            return LanguageModelReply{{}, answer.generatedContent(), {}};
        return LanguageModelReply{QStringLiteral("The scan reads less per item."), {}, {}};
    };
}

// Looks only at the last exchange, and only the Answered alternative counts: an exchange in
// another state gives false, as does an empty list.
bool hasAnswer(const CommitSummaryViewModel &viewModel)
{
    const QList<CommitSummaryViewModel::Exchange> &exchanges = viewModel.exchanges();
    return !exchanges.isEmpty()
        && std::holds_alternative<CommitSummaryViewModel::Answered>(exchanges.last().answerState);
}

} // namespace

const QStringList &CommitSummaryDemoScene::names()
{
    static const QStringList names
        = {QStringLiteral("generating"), QStringLiteral("progress"), QStringLiteral("error"),
           QStringLiteral("quota"),      QStringLiteral("ready"),    QStringLiteral("answered")};
    return names;
}

QString CommitSummaryDemoScene::question()
{
    return QStringLiteral("Which commits change how ignore patterns match?");
}

CommitSummaryDemoScene::CommitSummaryDemoScene(QString name, std::shared_ptr<FakeLanguageModel> model)
    : m_name(std::move(name))
    , m_model(std::move(model))
{
}

std::optional<CommitSummaryDemoScene> CommitSummaryDemoScene::make(const QString &name,
                                                                   const QList<std::shared_ptr<TSLGitCommit>> &commits)
{
    // Rejecting unknown names here lets the last branch below stand for "ready" and "answered"
    // alone.
    if (!names().contains(name))
        return std::nullopt;
    auto model = std::make_shared<FakeLanguageModel>();
    // The default for all scenes; the two failure scenes replace it further down.
    model->responder = answeringResponder(commits);
    if (name == QLatin1String("generating")) {
        model->delayMilliseconds = unansweredDelayMilliseconds;
    } else if (name == QLatin1String("progress")) {
        // The first part is summarised at once; the others never are.
        model->contextSize = multiPartContextSize;
        // The count lives in the closure, hence mutable. Request 1 gets a delay of 0 and request 2
        // onwards 86400000 milliseconds, so progress stops after the first part.
        model->delayForRequest = [requestCount = 0](const FakeLanguageModel::Request &) mutable {
            return ++requestCount == 1 ? 0 : unansweredDelayMilliseconds;
        };
    } else if (name == QLatin1String("error")) {
        model->responder
            = [](const FakeLanguageModel::Request &) { return serviceFailure(QStringLiteral("networkFailure")); };
    } else if (name == QLatin1String("quota")) {
        // The time is counted from the making of the scene, 18000 seconds ahead, so it lies in the
        // future whenever the demo is run.
        model->quota = LanguageModelQuotaUsage{true, true, QDateTime::currentDateTime().addSecs(5 * 3600)};
        model->responder
            = [](const FakeLanguageModel::Request &) { return serviceFailure(QStringLiteral("quotaLimitReached")); };
    } else {
        model->delayMilliseconds = answeredDelayMilliseconds;
    }
    return CommitSummaryDemoScene(name, std::move(model));
}

void CommitSummaryDemoScene::start(TSLCommitSummarySectionController &controller) const
{
    CommitSummaryViewModel &viewModel = controller.viewModel();
    // Connected before the summary is requested, so that no state change is missed. The handler
    // captures only the view model, which is also its context object: the scene may go away first,
    // and the connection ends with the view model.
    if (m_name == QLatin1String("answered")) {
        // Asked a moment after the summary shows, as someone reading it would.
        QObject::connect(&viewModel, &CommitSummaryViewModel::stateChanged, &viewModel, [&viewModel] {
            // Once an exchange exists, later state changes ask nothing more.
            if (viewModel.state().kind != CommitSummaryViewModel::State::Kind::ready
                || !viewModel.exchanges().isEmpty())
                return;
            QTimer::singleShot(questionDelayMilliseconds, &viewModel, [&viewModel] {
                // The question must be set first, since askQuestion() takes no argument.
                viewModel.setPendingQuestion(question());
                viewModel.askQuestion();
            });
        });
    }
    controller.presentSummary();
}

bool CommitSummaryDemoScene::isReached(const CommitSummaryViewModel &viewModel) const
{
    using Kind = CommitSummaryViewModel::State::Kind;
    const Kind kind = viewModel.state().kind;
    if (m_name == QLatin1String("generating"))
        return kind == Kind::generating;
    if (m_name == QLatin1String("progress")) {
        const std::optional<CommitSummarizationProgress> &progress = viewModel.progress();
        // One finished part of five passes and none of five does not; a summary made in a single
        // part never does.
        return kind == Kind::generating && progress && progress->totalParts >= 2 && progress->completedParts >= 1;
    }
    if (m_name == QLatin1String("error"))
        return kind == Kind::error;
    if (m_name == QLatin1String("quota"))
        return kind == Kind::quotaExceeded;
    if (m_name == QLatin1String("ready"))
        return kind == Kind::ready;
    // The state is already ready before the question is asked, so "answered" also waits for the
    // reply to it.
    return kind == Kind::ready && hasAnswer(viewModel);
}
