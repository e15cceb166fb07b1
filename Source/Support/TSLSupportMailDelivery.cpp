/*
 * Carries one support message from a provider to the mail program, or to a panel that offers other
 * ways out. deliver() picks the route; on the panel route control runs from runPanel() through
 * prepare(), showReady() and act() to showDone(), moved on by the model's answers and by
 * callbacks. These steps share m_configuration, m_message and m_canSend, which must be set before
 * showReady() builds its choices. A started flow ends in finish(), which emits finished() and
 * schedules the object's deletion.
 */
#include "TSLSupportMailDelivery.h"

#include "TSLSupportMailClient.h"
#include "TSLSupportReportPanel.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFutureWatcher>
#include <QMessageBox>
#include <QtConcurrent/QtConcurrentRun>

namespace {

using SupportRole = TSLSupportReportModel::Role;

// Keeps the order of the actions, because the model numbers options by position and showReady()
// uses the chosen id as an index into the same action list: id 2 means the third action.
QList<TSLSupportReportModel::OptionSpec> supportDeliveryOptions(const QList<SupportSheetAction> &actions)
{
    QList<TSLSupportReportModel::OptionSpec> options;
    for (const SupportSheetAction &action : actions)
        options << TSLSupportReportModel::OptionSpec{
            action.title, action.isPreferred ? SupportRole::Preferred : SupportRole::Standard};
    return options;
}

const QList<TSLSupportReportModel::OptionSpec> SupportDeliveryDoneOptions{
    {SupportTexts::DoneButtonTitle, SupportRole::Preferred}};

} // namespace

QString TSLSupportProvider::applicationPath() const
{
    return QCoreApplication::applicationFilePath();
}

TSLSupportMailDelivery::Services TSLSupportMailDelivery::Services::desktop()
{
    Services services;
    services.canSendEmail = SupportMailClient::canSendEmail;
    services.compose = SupportMailClient::compose;
    services.chooseSavePath = [](QWidget *parent, const QString &suggestedName) {
        return QFileDialog::getSaveFileName(parent, QString(), QDir::home().filePath(suggestedName));
    };
    services.saveFile = [](const QString &path, const QByteArray &data, QString *errorMessage) {
        return SupportMailClient::saveFile(path, data, errorMessage);
    };
    services.copyToClipboard = SupportMailClient::copyToClipboard;
    services.showError
        = [](QWidget *parent, const QString &message) { QMessageBox::warning(parent, QString(), message); };
    return services;
}

TSLSupportMailDelivery::TSLSupportMailDelivery(std::shared_ptr<TSLSupportProvider> provider, SupportMessageKind kind,
                                               Services services)
    : m_provider(std::move(provider))
    , m_kind(kind)
    , m_services(std::move(services))
{
}

TSLSupportReportPanel *TSLSupportMailDelivery::panel() const
{
    return m_panel;
}

TSLSupportMailDelivery *TSLSupportMailDelivery::deliver(std::shared_ptr<TSLSupportProvider> provider,
                                                        SupportMessageKind kind, Services services)
{
    if (!provider->supportsMessageKind(kind))
        return nullptr;
    auto *delivery = new TSLSupportMailDelivery(std::move(provider), kind, std::move(services));
    // hasAddress() reads m_configuration, so it has to be loaded before the next line. With an
    // empty address the mail client is not even asked.
    delivery->m_configuration = delivery->m_provider->configuration();
    const bool canSend = delivery->hasAddress() && delivery->m_services.canSendEmail();
    // The direct route needs both a usable mail program and nothing to ask about attachments. A
    // kind without attachments but with no mail program still gets the panel, which then starts
    // with the spinner.
    if (delivery->m_provider->offersAttachments(kind) || !canSend) {
        delivery->runPanel(canSend);
        return delivery;
    }
    delivery->m_message
        = SupportComposer::prepareMessage(kind, delivery->m_configuration, delivery->m_provider->messageContext(kind),
                                          delivery->m_provider->applicationPath(), false, {});
    delivery->m_services.compose(delivery->m_configuration.supportEmailAddress, delivery->m_message,
                                 [delivery](bool sent, const QString &) {
                                     if (sent) {
                                         delivery->finish();
                                         return;
                                     }
                                     // The handler went away: offer the copy instead of nothing.
                                     delivery->runPanel(false);
                                 });
    return delivery;
}

void TSLSupportMailDelivery::runPanel(bool canSend)
{
    m_canSend = canSend;
    const bool offered = m_provider->offersAttachments(m_kind);
    const SupportAttachmentPromptContent &prompt = SupportComposer::defaultAttachmentPromptContent();
    m_model = new TSLSupportReportModel(prompt.title, this);
    if (offered)
        m_model->showOptions(prompt.title, prompt.message,
                             {{prompt.includeButtonTitle, SupportRole::Preferred},
                              {prompt.excludeButtonTitle, SupportRole::Standard},
                              {prompt.cancelButtonTitle, SupportRole::Standard}});
    else
        m_model->showProgress(prompt.preparingTitle);

    // Has no parent and deletes itself on close, so m_panel is a QPointer: it turns null by itself
    // and showReady() can test it.
    m_panel = new TSLSupportReportPanel(m_model);
    m_panel->setAttribute(Qt::WA_DeleteOnClose);
    // Space for later states is reserved before present(), so that the visible window need not
    // grow.
    for (const bool hasLogFile : offered ? QList<bool>{true, false} : QList<bool>{false})
        m_panel->reserveHeight(SupportTexts::ReadyTitle,
                               SupportComposer::readyMessage(canSend, hasLogFile, hasAddress()),
                               supportDeliveryOptions(SupportComposer::sheetActions(canSend, hasLogFile)));
    for (const bool savedLog : {true, false})
        m_panel->reserveHeight(SupportTexts::FinalTitle, SupportComposer::finalMessage(savedLog, hasAddress()),
                               SupportDeliveryDoneOptions);
    m_panel->present();

    if (!offered) {
        prepare(false);
        return;
    }
    m_model->awaitSelection([this, prompt](std::optional<qint64> selection) {
        // An empty optional differs from both numbers, so Escape or a closed window ends the flow
        // here together with the cancel button, whose id is 2. Ids 0 and 1 are include and
        // exclude.
        if (selection != 0 && selection != 1) {
            finish();
            return;
        }
        m_model->showProgress(prompt.preparingTitle);
        prepare(*selection == 0);
    });
}

void TSLSupportMailDelivery::prepare(bool includeAttachments)
{
    // Read afresh, since time may have passed while the question was open. The mail and clipboard
    // steps later use this same copy, so their address agrees with the prepared message.
    m_configuration = m_provider->configuration();
    const SupportMessageContext context = m_provider->messageContext(m_kind);
    const QString applicationPath = m_provider->applicationPath();
    auto *watcher = new QFutureWatcher<SupportPreparedMessage>(this);
    // Connected before setFuture(), so that a worker that finishes at once cannot go unnoticed.
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        m_message = watcher->result();
        watcher->deleteLater();
        showReady();
    });
    // The worker gets copies and a shared pointer instead of this, so the provider stays alive and
    // no member is read from the other thread.
    watcher->setFuture(QtConcurrent::run([provider = m_provider, kind = m_kind, configuration = m_configuration,
                                          context, applicationPath, includeAttachments] {
        const QList<SupportMailAttachment> attachments = includeAttachments && provider->supportsMessageKind(kind)
            ? provider->attachments(kind)
            : QList<SupportMailAttachment>();
        return SupportComposer::prepareMessage(kind, configuration, context, applicationPath, includeAttachments,
                                               attachments);
    }));
}

// Reached after the preparation, after a mail program failed and after a save was cancelled or
// failed, so it builds the choices anew from the current m_canSend and m_message.
void TSLSupportMailDelivery::showReady()
{
    // The window manager closed the panel while it prepared: nobody is left to answer.
    if (!m_panel) {
        finish();
        return;
    }
    const bool hasLogFile = !m_message.attachments.isEmpty();
    const QList<SupportSheetAction> actions = SupportComposer::sheetActions(m_canSend, hasLogFile);
    m_model->showOptions(SupportTexts::ReadyTitle, SupportComposer::readyMessage(m_canSend, hasLogFile, hasAddress()),
                         supportDeliveryOptions(actions));
    m_model->awaitSelection([this, actions](std::optional<qint64> selection) {
        if (!selection || *selection < 0 || *selection >= actions.size()) {
            finish();
            return;
        }
        act(actions.at(*selection).choice);
    });
}

void TSLSupportMailDelivery::act(SupportReadyChoice choice)
{
    const QString clipboardText
        = SupportComposer::clipboardText(m_configuration.supportEmailAddress, m_message.subject, m_message.body);
    switch (choice) {
    case SupportReadyChoice::Cancel:
        finish();
        return;
    case SupportReadyChoice::OpenInMail:
        // Hidden, not closed: closing would delete the panel, and it is needed again if the mail
        // program fails.
        if (m_panel)
            m_panel->hide();
        m_services.compose(m_configuration.supportEmailAddress, m_message, [this](bool sent, const QString &error) {
            if (sent) {
                finish();
                return;
            }
            m_services.showError(nullptr, error);
            // The mail program is gone; the copy and save choices still reach us.
            m_canSend = false;
            if (m_panel)
                m_panel->show();
            showReady();
        });
        return;
    case SupportReadyChoice::CopyDetails:
        m_services.copyToClipboard(clipboardText);
        showDone(SupportComposer::finalMessage(false, hasAddress()));
        return;
    case SupportReadyChoice::ExportLog:
        exportLog();
        return;
    }
}

// Leaves the loop at the first attachment that is not saved and returns to the ready choices.
// Files written before it stay, and a new attempt asks again from the first one.
void TSLSupportMailDelivery::exportLog()
{
    // Saved straight from the prepared data: no copy in a shared temporary folder.
    for (const SupportMailAttachment &attachment : std::as_const(m_message.attachments)) {
        const QString path = m_services.chooseSavePath(m_panel, attachment.fileName);
        QString error;
        if (path.isEmpty() || !m_services.saveFile(path, attachment.data, &error)) {
            if (!path.isEmpty())
                m_services.showError(m_panel, error);
            showReady();
            return;
        }
    }
    m_services.copyToClipboard(
        SupportComposer::clipboardText(m_configuration.supportEmailAddress, m_message.subject, m_message.body));
    showDone(SupportComposer::finalMessage(true, hasAddress()));
}

void TSLSupportMailDelivery::showDone(const QString &message)
{
    m_model->showOptions(SupportTexts::FinalTitle, message, SupportDeliveryDoneOptions);
    m_model->awaitSelection([this](std::optional<qint64>) { finish(); });
}

void TSLSupportMailDelivery::finish()
{
    if (m_panel) {
        m_panel->disconnect(this);
        // Closing cancels a pending question in the model, but the routes to this point have
        // already used theirs, so finish() is not entered a second time.
        m_panel->close();
    }
    emit finished();
    // Deferred, because finish() can run inside a handler called by m_model, a child of this
    // object; deleting at once would destroy the model while its own method is still running.
    deleteLater();
}
