#pragma once

#include "TSLSupportComposer.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class QWidget;
class TSLSupportReportModel;
class TSLSupportReportPanel;

// What a product tells the support flow. `attachments` runs off the main
// thread and must not touch the user interface; the rest run on it.
class TSLSupportProvider
{
public:
    virtual ~TSLSupportProvider() = default;
    virtual SupportConfiguration configuration() const = 0;
    virtual SupportMessageContext messageContext(SupportMessageKind kind) const = 0;
    virtual bool supportsMessageKind(SupportMessageKind) const { return true; }
    virtual bool offersAttachments(SupportMessageKind) const { return false; }
    virtual QList<SupportMailAttachment> attachments(SupportMessageKind) const { return {}; }
    // The running program's path, for the body's "Path: " line.
    virtual QString applicationPath() const;
};

// Takes a feedback message or a support request to the user's mail program,
// or through the report panel: the question whether to attach the log, the
// preparation, and the ready state's choices (mail, save the log and copy the
// message, or copy it). A mail program that refuses the message brings the
// other choices up instead of ending silently. Without a support address the
// mail program is not offered and no text claims an address. Main thread; each delivery
// deletes itself when its flow ends.
class TSLSupportMailDelivery : public QObject
{
    Q_OBJECT

public:
    // The desktop's services, replaceable in tests.
    struct Services
    {
        std::function<bool()> canSendEmail;
        std::function<void(const QString &address, const SupportPreparedMessage &message,
                           const std::function<void(bool sent, const QString &errorMessage)> &finished)>
            compose;
        // A file path chosen by the user, empty when cancelled.
        std::function<QString(QWidget *parent, const QString &suggestedName)> chooseSavePath;
        std::function<bool(const QString &path, const QByteArray &data, QString *errorMessage)> saveFile;
        std::function<void(const QString &text)> copyToClipboard;
        std::function<void(QWidget *parent, const QString &message)> showError;

        static Services desktop();
    };

    // Starts a delivery; returns the delivery while it runs (null when the
    // kind is not supported or the mail went out at once).
    static TSLSupportMailDelivery *deliver(std::shared_ptr<TSLSupportProvider> provider, SupportMessageKind kind,
                                           Services services = Services::desktop());

    TSLSupportReportModel *model() const { return m_model; }
    TSLSupportReportPanel *panel() const;

signals:
    void finished();

private:
    TSLSupportMailDelivery(std::shared_ptr<TSLSupportProvider> provider, SupportMessageKind kind, Services services);
    void runPanel(bool canSend);
    bool hasAddress() const { return !m_configuration.supportEmailAddress.isEmpty(); }
    void prepare(bool includeAttachments);
    void showReady();
    void act(SupportReadyChoice choice);
    void exportLog();
    void showDone(const QString &message);
    void finish();

    std::shared_ptr<TSLSupportProvider> m_provider;
    SupportMessageKind m_kind;
    Services m_services;
    bool m_canSend = false;
    SupportConfiguration m_configuration;
    SupportPreparedMessage m_message;
    TSLSupportReportModel *m_model = nullptr;
    QPointer<TSLSupportReportPanel> m_panel;
};
