/*
 * Runs the support message flow from TSLSupportMailDelivery::deliver() to its end against a
 * recording desktop, which keeps what was composed, copied or reported as an error for the test to
 * read back. The delivery tests set up a provider and a desktop, answer the questions through the
 * delivery's model or panel, and check where the report ended up. Preparation goes on after
 * deliver() returns, so they wait for the ready title before they answer there. The last tests
 * take the model and the panel by themselves: one wait gets one answer, and the panel's buttons
 * follow the model.
 */
#include "SupportTestDesktop.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// With a mail program at hand and nothing to ask, the mail is composed before deliver() returns.
// The test therefore has no wait, and the delivery has no panel.
TEST(SupportMailDeliveryTest, FeedbackWithMailGoesStraightToTheMailProgram)
{
    SupportRecordedDesktop desktop;
    auto *delivery = TSLSupportMailDelivery::deliver(std::make_shared<SupportTestProvider>(),
                                                     SupportMessageKind::Feedback, desktop.services());
    ASSERT_NE(delivery, nullptr);
    EXPECT_EQ(delivery->panel(), nullptr);
    // An assertion, because front() on an empty list is undefined: a missing mail has to end the
    // test here.
    ASSERT_EQ(desktop.composed.size(), 1);
    EXPECT_EQ(desktop.composed.front().subject, QStringLiteral("Tessellarium Feedback"));
    EXPECT_TRUE(desktop.composed.front().body.endsWith(QStringLiteral("OS: Test\n\n")));
    EXPECT_TRUE(desktop.composed.front().attachments.isEmpty());
}

TEST(SupportMailDeliveryTest, WithoutAMailProgramTheFlowEndsOnTheClipboard)
{
    SupportRecordedDesktop desktop;
    desktop.canSend = false;
    auto *delivery = TSLSupportMailDelivery::deliver(std::make_shared<SupportTestProvider>(),
                                                     SupportMessageKind::Feedback, desktop.services());
    ASSERT_NE(delivery, nullptr);
    TSLSupportReportModel &model = *delivery->model();
    // The panel is already up and preparing when deliver() returns, so title and size are read
    // before the event loop turns.
    EXPECT_EQ(model.title(), QString::fromUtf8("Preparing Data\u2026"));
    EXPECT_GE(delivery->panel()->height(), TSLSupportReportPanel::FirstHeight);
    EXPECT_EQ(delivery->panel()->width(), TSLSupportReportPanel::ContentWidth);
    ASSERT_TRUE(supportWaitForQuestion(model, SupportTexts::ReadyTitle));
    EXPECT_EQ(model.message(), SupportTexts::ReadyMessageNoMail);
    EXPECT_EQ(supportOptionTitles(model), (QStringList{"Copy to Clipboard*", "Cancel"}));
    // Kept for the comparison after the copy: the panel must not change its height between the
    // ready question and the final one.
    const int readyHeight = delivery->panel()->height();
    // Clicks the real button where other tests select on the model, so the way from the button to
    // the answer is covered too.
    delivery->panel()->optionButtons().at(0)->click();
    ASSERT_EQ(desktop.clipboard.size(), 1);
    // The copied text is a complete mail: recipient, subject, an empty line, then the body.
    EXPECT_TRUE(desktop.clipboard.front().startsWith(
        QStringLiteral("To: support@example.org\nSubject: Tessellarium Feedback\n\nThanks for helping us make")));
    EXPECT_EQ(model.title(), SupportTexts::FinalTitle);
    EXPECT_EQ(model.message(), SupportTexts::FinalMessageCopied);
    EXPECT_EQ(delivery->panel()->height(), readyHeight);
    EXPECT_TRUE(desktop.composed.isEmpty());
    // Answers the final question as well, which ends the flow. A copy that worked must not have
    // reported an error on the way.
    model.select(0);
    EXPECT_TRUE(desktop.errors.isEmpty());
}

// No support address is configured: even with a mail program the panel
// offers only to save and copy, and nothing claims an address.
TEST(SupportMailDeliveryTest, WithoutAnAddressTheReportIsSavedAndCopiedWithoutOne)
{
    for (const SupportMessageKind kind : {SupportMessageKind::Feedback, SupportMessageKind::SupportRequest}) {
        // Both kinds go through the same steps, so a failure would not tell which pass it came
        // from without the trace.
        SCOPED_TRACE(int(kind));
        // Folder and desktop are new in each pass, so a file or clipboard text from the first pass
        // cannot satisfy a check in the second.
        QTemporaryDir folder;
        SupportRecordedDesktop desktop;
        desktop.savePath = folder.filePath(QStringLiteral("tessellarium.txt"));
        auto provider = std::make_shared<SupportTestProvider>();
        provider->address.clear();
        // The log is on offer in both passes, but only the support request asks about it.
        provider->offers = true;
        auto *delivery = TSLSupportMailDelivery::deliver(provider, kind, desktop.services());
        ASSERT_NE(delivery, nullptr);
        TSLSupportReportModel &model = *delivery->model();
        const bool withLog = kind == SupportMessageKind::SupportRequest;
        // Option 0 is "Include". Feedback has no such question and is already preparing at this
        // point.
        if (withLog)
            model.select(0);
        ASSERT_TRUE(supportWaitForQuestion(model, SupportTexts::ReadyTitle));
        EXPECT_EQ(model.message(), SupportTexts::ReadyMessageNoAddress);
        // With a log the first option saves it, without one it copies the text. Mailing is absent
        // from both lists although a mail program exists, since there is no address to send to.
        EXPECT_EQ(
            supportOptionTitles(model),
            (QStringList{withLog ? QString::fromUtf8("Save Log File\u2026*") : QStringLiteral("Copy to Clipboard*"),
                         "Cancel"}));
        // Saves in one pass and only copies in the other, but the text reaches the clipboard
        // either way.
        model.select(0);
        ASSERT_EQ(desktop.clipboard.size(), 1);
        // With an address the text would begin with "To: ". Without one that line is left out
        // altogether, so the subject comes first.
        EXPECT_TRUE(desktop.clipboard.front().startsWith(QStringLiteral("Subject: Tessellarium ")))
            << qPrintable(desktop.clipboard.front());
        EXPECT_EQ(model.message(),
                  withLog ? SupportTexts::FinalMessageSavedNoAddress : SupportTexts::FinalMessageCopiedNoAddress);
        EXPECT_EQ(QFile::exists(desktop.savePath), withLog);
        EXPECT_TRUE(desktop.composed.isEmpty());
        // Ends the flow while the folder and the desktop still exist; both go at the end of the
        // pass.
        model.select(0);
    }
}

// Follows the log all the way: include it, wait for the preparation, send the mail. The attachment
// has to equal the provider's log byte for byte.
TEST(SupportMailDeliveryTest, IncludedLogGoesWithTheMail)
{
    SupportRecordedDesktop desktop;
    auto provider = std::make_shared<SupportTestProvider>();
    provider->offers = true;
    auto *delivery = TSLSupportMailDelivery::deliver(provider, SupportMessageKind::SupportRequest, desktop.services());
    TSLSupportReportModel &model = *delivery->model();
    EXPECT_EQ(supportOptionTitles(model), (QStringList{"Include*", "Don't Include", "Cancel"}));
    model.select(0);
    ASSERT_TRUE(supportWaitForQuestion(model, SupportTexts::ReadyTitle));
    // With an address and a mail program, mailing is the first option and saving remains as the
    // second.
    EXPECT_EQ(supportOptionTitles(model),
              (QStringList{"Email Support*", QString::fromUtf8("Save Log File\u2026"), "Cancel"}));
    EXPECT_EQ(model.message(), SupportTexts::ReadyMessageMailWithLog);
    model.select(0);
    ASSERT_EQ(desktop.composed.size(), 1);
    ASSERT_EQ(desktop.composed.front().attachments.size(), 1);
    EXPECT_EQ(desktop.composed.front().attachments.front().data, provider->log);
    EXPECT_EQ(desktop.composed.front().subject, QStringLiteral("Tessellarium Support Request"));
}

TEST(SupportMailDeliveryTest, EscapeAtTheQuestionSendsNothing)
{
    SupportRecordedDesktop desktop;
    auto provider = std::make_shared<SupportTestProvider>();
    provider->offers = true;
    auto *delivery = TSLSupportMailDelivery::deliver(provider, SupportMessageKind::SupportRequest, desktop.services());
    bool finished = false;
    // Connected before reject(), because the signal comes during that call: the flag is read right
    // afterwards with no turn of the event loop between.
    QObject::connect(delivery, &TSLSupportMailDelivery::finished, [&] { finished = true; });
    // reject() is what a Qt dialog runs on Escape, here while the question about the log is still
    // open.
    delivery->panel()->reject();
    EXPECT_TRUE(finished);
    EXPECT_TRUE(desktop.composed.isEmpty());
    EXPECT_TRUE(desktop.clipboard.isEmpty());
}

// Tries the same save twice over a file that already exists, first with a writer that fails and
// then with one that works.
TEST(SupportMailDeliveryTest, AFailedSaveReportsAndKeepsTheFileThenASaveSucceeds)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("tessellarium.txt"));
    {
        // The block ends the life of this QFile, which flushes and closes it, so the bytes are on
        // disk before the flow looks at the path.
        QFile existing(path);
        ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
        existing.write("the user's file");
    }
    SupportRecordedDesktop desktop;
    desktop.canSend = false;
    desktop.savePath = path;
    desktop.failingWriter = [](QIODevice &, const QByteArray &) { return false; };
    auto provider = std::make_shared<SupportTestProvider>();
    provider->offers = true;
    auto *delivery = TSLSupportMailDelivery::deliver(provider, SupportMessageKind::SupportRequest, desktop.services());
    TSLSupportReportModel &model = *delivery->model();
    model.select(0);
    ASSERT_TRUE(supportWaitForQuestion(model, SupportTexts::ReadyTitle));
    EXPECT_EQ(supportOptionTitles(model), (QStringList{QString::fromUtf8("Save Log File\u2026*"), "Cancel"}));
    model.select(0);
    ASSERT_EQ(desktop.errors.size(), 1);
    // After the failure the ready question is still open for another try. Nothing was copied,
    // because the text goes to the clipboard only with a save that succeeded.
    EXPECT_EQ(model.title(), SupportTexts::ReadyTitle);
    EXPECT_TRUE(desktop.clipboard.isEmpty());
    QFile kept(path);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    // Opening the target itself for writing would have emptied it, so the old bytes show that it
    // stays untouched until a write has succeeded.
    EXPECT_EQ(kept.readAll(), QByteArray("the user's file"));
    // Closed so that the open below reads the new file; a handle kept open could still show the
    // old one if the save replaces the file.
    kept.close();

    desktop.failingWriter = nullptr;
    // The same option on the same model as before: the failed attempt must not have used up the
    // question.
    model.select(0);
    EXPECT_EQ(model.message(), SupportTexts::FinalMessageSaved);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), provider->log);
    ASSERT_EQ(desktop.clipboard.size(), 1);
    EXPECT_TRUE(desktop.clipboard.front().startsWith(
        QStringLiteral("To: support@example.org\nSubject: Tessellarium Support Request\n\n")));
    model.select(0);
}

// The mail program is there but refuses the mail. Feedback starts without a panel, so the flow has
// to bring one up after the refusal, and mailing is not offered again.
TEST(SupportMailDeliveryTest, ARefusedDirectMailOffersTheCopy)
{
    SupportRecordedDesktop desktop;
    desktop.composeSucceeds = false;
    auto *delivery = TSLSupportMailDelivery::deliver(std::make_shared<SupportTestProvider>(),
                                                     SupportMessageKind::Feedback, desktop.services());
    ASSERT_NE(delivery->model(), nullptr);
    ASSERT_TRUE(supportWaitForQuestion(*delivery->model(), SupportTexts::ReadyTitle));
    EXPECT_EQ(supportOptionTitles(*delivery->model()), (QStringList{"Copy to Clipboard*", "Cancel"}));
    // Option 1 is "Cancel", which ends the flow.
    delivery->model()->select(1);
}

TEST(SupportReportModelTest, AnAnswerIsGivenOnce)
{
    // Before the model: its end answers the wait still pending.
    QList<std::optional<qint64>> answers;
    TSLSupportReportModel model(QStringLiteral("T"));
    // Before the first showOptions() there is no list at all, which is different from an empty
    // list.
    EXPECT_FALSE(model.options().has_value());
    model.showOptions(QStringLiteral("T"), QString(),
                      {{QStringLiteral("A"), TSLSupportReportModel::Role::Preferred},
                       {QStringLiteral("B"), TSLSupportReportModel::Role::Standard}});
    // An option's id is its position: "A" has 0 and "B" has 1. This id is what select() takes and
    // what the wait receives.
    EXPECT_EQ(model.options()->at(1).id, 1);
    model.awaitSelection([&](std::optional<qint64> answer) { answers << answer; });
    model.select(1);
    // select(1) has used up the wait, so neither this second choice nor the cancellation reaches
    // the callback.
    model.select(0);
    model.cancelSelection();
    EXPECT_EQ(answers, (QList<std::optional<qint64>>{1}));
    model.awaitSelection([&](std::optional<qint64> answer) { answers << answer; });
    // A new wait pushes out the one before it, which is answered with nullopt. The answers go from
    // {1} to {1, nullopt}, and this wait is still pending when they are compared.
    model.awaitSelection([&](std::optional<qint64> answer) { answers << answer; });
    EXPECT_EQ(answers, (QList<std::optional<qint64>>{1, std::nullopt}));
}

// The flow changes the content of a panel already on screen, and its new
// buttons are shown only on the next turn of the event loop: they are the
// panel's buttons from the start all the same, and the old ones are not.
TEST(SupportReportPanelTest, ContentChangedWhileShownOffersItsNewButtonsAtOnce)
{
    TSLSupportReportModel model(QStringLiteral("First"));
    model.showOptions(QStringLiteral("First"), QString(),
                      {{QStringLiteral("A"), TSLSupportReportModel::Role::Preferred},
                       {QStringLiteral("B"), TSLSupportReportModel::Role::Standard}});
    TSLSupportReportPanel panel(&model);
    panel.present();
    ASSERT_TRUE(panel.isVisible());
    std::optional<qint64> answer;
    // Set up before the content changes and must outlast the change: showOptions() does not answer
    // it, the click on "E" does.
    model.awaitSelection([&](std::optional<qint64> selection) { answer = selection; });

    model.showOptions(QStringLiteral("Second"), QString(),
                      {{QStringLiteral("C"), TSLSupportReportModel::Role::Standard},
                       {QStringLiteral("D"), TSLSupportReportModel::Role::Standard},
                       {QStringLiteral("E"), TSLSupportReportModel::Role::Preferred}});
    QStringList titles;
    for (const QPushButton *button : panel.optionButtons())
        titles << button->text();
    // The buttons stand in the order of the options, not of their roles: the preferred "E" stays
    // last.
    EXPECT_EQ(titles, (QStringList{"C", "D", "E"}));
    ASSERT_EQ(panel.optionButtons().size(), 3);
    panel.optionButtons().at(2)->click();
    // "E" is the third option, so its id is 2. The first content had only the ids 0 and 1, so this
    // answer cannot come from an old button.
    EXPECT_EQ(answer, 2);

    model.showProgress(QStringLiteral("Third"));
    EXPECT_TRUE(panel.optionButtons().isEmpty());
}

// A panel closed before the window system made it active can be made the
// active window afterwards, hidden, until its deletion. The next panel must
// not sit on it, or it goes with it in the middle of its flow.
TEST(SupportReportPanelTest, AHiddenActiveWindowIsNotTheNextPanelsFront)
{
    TSLSupportReportModel closedModel(QStringLiteral("Closed"));
    auto *closed = new TSLSupportReportPanel(&closedModel);
    closed->present();
    // Hides the panel without deleting it on the spot; the pointer is still used below.
    closed->close();
    QApplication::setActiveWindow(closed);
    // The case under test exists only if the hidden panel really is the active window; otherwise
    // the checks below would prove nothing.
    ASSERT_EQ(QApplication::activeWindow(), closed);

    TSLSupportReportModel model(QStringLiteral("Next"));
    // The QPointer becomes null when the panel is deleted, which shows whether it went together
    // with the closed one.
    const QPointer<TSLSupportReportPanel> next = new TSLSupportReportPanel(&model);
    next->present();
    EXPECT_NE(next->parentWidget(), closed);
    // Qt deletes children with their parent, so a next panel placed on this one would be gone
    // after this line.
    delete closed;
    ASSERT_FALSE(next.isNull());
    EXPECT_TRUE(next->isVisible());
    delete next;
}
