/*
 * Checks how a command, given by name, finds the object that carries it out. A responder may
 * answer it itself or name another performer, and the sender has to arrive unchanged at whichever
 * object performs it. The recording classes keep the senders, so a test can see who was called and
 * who was not.
 */
#include "TSLActionPerforming.h"
#include "TSLResponderChain.h"

#include <QObject>

#include <gtest/gtest.h>

namespace {

// A job that carries out one command and records who sent it.
class RecordingJob : public QObject
{
    Q_OBJECT

public:
    // Q_INVOKABLE puts the method in the meta-object, which is what lets it be found by name.
    Q_INVOKABLE void chooseAMenuItemAction(QObject *sender) { senders << sender; }

    QList<QObject *> senders;
};

// A responder that answers one command itself and hands the job's to the job.
class DelegatingResponder : public QObject, public TSLActionPerforming
{
    Q_OBJECT

public:
    Q_INVOKABLE void undo(QObject *sender) { undoSenders << sender; }

    // For undo the job does not answer, so this returns null and the responder performs the
    // command itself.
    QObject *performerForAction(const QByteArray &action) const override
    {
        return respondsToAction(&job, action) ? &job : nullptr;
    }

    // Mutable because the const method above has to hand out a non-const pointer to it.
    mutable RecordingJob job;
    QList<QObject *> undoSenders;
};

} // namespace

TEST(TSLActionPerforming, TheResponderAnswersItsJobsCommandsAndTheJobPerformsThem)
{
    DelegatingResponder responder;
    QObject sender;
    EXPECT_TRUE(respondsToAction(&responder, "chooseAMenuItemAction"));
    EXPECT_TRUE(respondsToAction(&responder, "undo"));
    EXPECT_FALSE(respondsToAction(&responder, "chooseBMenuItemAction"));
    EXPECT_FALSE(respondsToAction(&responder, ""));

    EXPECT_EQ(performerOfAction(&responder, "chooseAMenuItemAction"), &responder.job);
    EXPECT_EQ(performerOfAction(&responder, "undo"), &responder);

    ASSERT_TRUE(sendAction("chooseAMenuItemAction", &responder, &sender));
    EXPECT_EQ(responder.job.senders, QList<QObject *>{&sender});
    EXPECT_TRUE(responder.undoSenders.isEmpty());

    ASSERT_TRUE(performAction(&responder, "undo", &sender));
    EXPECT_EQ(responder.undoSenders, QList<QObject *>{&sender});
    EXPECT_EQ(responder.job.senders.size(), 1) << "the responder's own command stays its own";
}

TEST(TSLActionPerforming, NothingPerformsACommandNoOneAnswers)
{
    DelegatingResponder responder;
    QObject plain;
    EXPECT_FALSE(performAction(&responder, "chooseBMenuItemAction", nullptr));
    // A plain QObject without the method, and then a null target, must both report false and not
    // crash.
    EXPECT_FALSE(performAction(&plain, "chooseAMenuItemAction", nullptr));
    EXPECT_FALSE(performAction(nullptr, "chooseAMenuItemAction", nullptr));
    EXPECT_FALSE(sendAction("chooseBMenuItemAction", &responder, nullptr));
    EXPECT_TRUE(responder.job.senders.isEmpty());
}

#include "TSLActionPerformingTest.moc"
