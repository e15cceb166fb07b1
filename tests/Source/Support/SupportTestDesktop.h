/*
 * Supplies the doubles and helpers that run the support flow without a real mail program, save
 * dialog or clipboard. The provider answers from public fields that a test sets beforehand. The
 * desktop hands out a set of callbacks that read its settings and append to its lists, which the
 * test inspects afterwards. The two free functions look at the report model from outside, one as a
 * list of titles and one by running the event loop until a question is up.
 */
#pragma once

#include "TSLSupportMailClient.h"
#include "TSLSupportMailDelivery.h"
#include "TSLSupportReportPanel.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSemaphore>

#include <gtest/gtest.h>

// A provider with fixed answers and a desktop that records what the support
// flow asks of it, shared by the delivery's tests and its screen tests.
class SupportTestProvider : public TSLSupportProvider
{
public:
    bool offers = false;
    QByteArray log = "[2024-05-01T09:30:12Z] [General] hello";
    QString address = QStringLiteral("support@example.org");

    SupportConfiguration configuration() const override
    {
        return {QStringLiteral("Tessellarium"), QStringLiteral("Tessellarium"), address};
    }
    SupportMessageContext messageContext(SupportMessageKind) const override
    {
        return {QStringLiteral("1.0 (1)"), QStringLiteral("OS: Test\n")};
    }
    bool offersAttachments(SupportMessageKind kind) const override
    {
        return offers && kind == SupportMessageKind::SupportRequest;
    }
    // When set, the preparation waits for a release, so that its state can be seen.
    QSemaphore *preparationGate = nullptr;

    QList<SupportMailAttachment> attachments(SupportMessageKind) const override
    {
        // This blocks the calling thread until a permit is there, so the thread that releases the
        // gate must not be the one that prepares the attachments.
        if (preparationGate)
            preparationGate->acquire();
        return {{log, SupportTexts::LogAttachmentMimeType, SupportTexts::LogAttachmentFileName}};
    }
    QString applicationPath() const override { return QStringLiteral("/usr/bin/Tessellarium"); }
};

// Records what the flow asks of the desktop.
struct SupportRecordedDesktop
{
    bool canSend = true;
    bool composeSucceeds = true;
    QString savePath;
    std::function<bool(QIODevice &, const QByteArray &)> failingWriter;
    QList<SupportPreparedMessage> composed;
    QStringList clipboard;
    QStringList errors;

    // The callbacks capture this, so the struct must stay alive and in place for as long as the
    // returned services are in use. They read the settings when called, so a test may change
    // canSend or savePath after handing them over.
    TSLSupportMailDelivery::Services services()
    {
        TSLSupportMailDelivery::Services services;
        services.canSendEmail = [this] { return canSend; };
        services.compose = [this](const QString &address, const SupportPreparedMessage &message,
                                  const std::function<void(bool, const QString &)> &finished) {
            EXPECT_EQ(address, QStringLiteral("support@example.org"));
            composed << message;
            // The answer comes before compose returns, and the message is recorded even when
            // composeSucceeds is false.
            finished(composeSucceeds, composeSucceeds ? QString() : QStringLiteral("no mail program"));
        };
        services.chooseSavePath = [this](QWidget *, const QString &suggestedName) {
            EXPECT_EQ(suggestedName, QStringLiteral("tessellarium.txt"));
            return savePath;
        };
        services.saveFile = [this](const QString &path, const QByteArray &data, QString *error) {
            // Only the choice of path is faked. The real saveFile writes to disk, so savePath has
            // to lie in a folder the test may write to.
            return SupportMailClient::saveFile(path, data, error, failingWriter);
        };
        services.copyToClipboard = [this](const QString &text) { clipboard << text; };
        services.showError = [this](QWidget *, const QString &message) { errors << message; };
        return services;
    }
};

inline QStringList supportOptionTitles(const TSLSupportReportModel &model)
{
    QStringList titles;
    // A model without options gives an empty list. The preferred option is marked with a star, so
    // "Email Support" becomes "Email Support*" and one comparison covers titles, order and
    // preference.
    for (const auto &option : model.options().value_or(QList<TSLSupportReportModel::Option>{}))
        titles << option.title
                + (option.role == TSLSupportReportModel::Role::Preferred ? QStringLiteral("*") : QString());
    return titles;
}

// Runs events until the model asks a question with this title.
inline bool supportWaitForQuestion(const TSLSupportReportModel &model, const QString &title)
{
    // The model is checked before events run, so a question already up returns at once. An empty
    // event queue ends processEvents early, so the loop polls until the ten seconds are over.
    QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired()) {
        if (model.isWaiting() && model.title() == title)
            return true;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return false;
}
