#pragma once

#include "QKViewController.h"
#include "TSLNewsletterService.h"
#include "TSLWelcomeGettingStartedContentItem.h"

#include <QPointer>
#include <QRegularExpression>
#include <QString>

#include <functional>

class QLabel;
class QLineEdit;
class QNetworkAccessManager;
class QPushButton;
class QTimer;
class QVariantAnimation;

// The tour's last page: signs the user's address up for the newsletter,
// leads to the blog and the social profiles, and finishes the tour. An
// invalid address shows its error after 2 s without typing; a refused
// sign-up shows it at once and shakes it. A sign-up is one form post to the
// newsletter service; a successful one finishes the tour 3 s later unless
// the page is left first. Without a newsletter service the address row is
// hidden; the links and Finish stay. Main thread only.
class TSLWelcomeGettingStartedSubscribeViewController : public QKViewController
{
    Q_OBJECT

public:
    static inline const QString AddressPattern = QStringLiteral("^[A-Z0-9a-z._%+-]+@[A-Za-z0-9.-]+\\.[A-Za-z]{2,64}$");
    static inline const QString InvalidAddressMessage = QStringLiteral("Please provide a valid email address.");
    static inline const QString MissingAddressMessage = QStringLiteral("Please enter your email address.");
    static inline const QString SubscribingMessage = QStringLiteral("Subscribing\u2026");
    static inline const QString SubscribedMessage = QStringLiteral("Thank you for subscribing!");
    static inline const QString FailedMessage = QStringLiteral("Error. Please try again.");
    static constexpr int ValidationDelayMilliseconds = 2000;
    static constexpr int SuccessAdvanceMilliseconds = 3000;
    static constexpr int ShakeMilliseconds = 200;
    // The links by tag: the blog (with the tracking parameters), then the profiles.
    enum LinkTag : int { BlogLink, BlueskyLink, MastodonLink, YouTubeLink, XLink };

    explicit TSLWelcomeGettingStartedSubscribeViewController(TSLWelcomeGettingStartedContentItem item,
                                                             QObject *parent = nullptr);

    const QRegularExpression &emailRegex() const { return m_emailRegex; }
    // A null string while nothing is typed.
    const QString &emailAddress() const { return m_emailAddress; }
    // Typing into the field: the address changes and is validated.
    void setEmailAddress(const QString &address);
    bool emailAddressValid() const { return m_emailAddressValid; }
    bool subscriptionSuccessful() const { return m_subscriptionSuccessful; }
    const QString &emailAddressValidationError() const { return m_emailAddressValidationError; }
    const QString &emailSubscribeStatusMessage() const { return m_emailSubscribeStatusMessage; }
    QTimer *validationTimer() const { return m_validationTimer; }
    QTimer *successAdvanceTimer() const { return m_successAdvanceTimer; }
    QLabel *errorLabel() const { return m_errorLabel; }
    QLineEdit *emailField() const { return m_emailField; }
    QPushButton *subscribeButton() const { return m_subscribeButton; }
    QWidget *emailRow() const { return m_emailRow; }
    // The running shake of the error label (its steps: enlarged and shifted, then back).
    QVariantAnimation *shakeAnimation() const;

    Q_INVOKABLE void subscribe(QObject *sender);
    Q_INVOKABLE void finish(QObject *sender);
    Q_INVOKABLE void backward(QObject *sender);
    Q_INVOKABLE void linkButtonAction(QObject *sender);
    // Clears any error at once; an invalid address gets its error after the wait.
    void validateEmailAddress(const QString &proposedAddress);
    void setValidationErrorMessage(const QString &message);
    void updateUIToErrorMessage(const QString &message);
    // One form post; `completion` gets whether the address is on the list.
    void subscribeEmailAddressToNewsletter(const QString &address, std::function<void(bool success)> completion);

    // Where the links go (the application's web links by default, http and https only).
    using LinkOpener = std::function<bool(LinkTag link)>;
    void setLinkOpener(LinkOpener opener) { m_linkOpener = std::move(opener); }

protected:
    void loadView() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void viewWillDisappear();
    void setStatusMessage(const QString &message);
    void setValidationError(const QString &message);
    void showPendingValidationError();
    void shakeErrorLabel();
    void dropTimer(QTimer *&timer);

    TSLWelcomeGettingStartedContentItem m_item;
    TSLNewsletterService m_service;
    const QRegularExpression m_emailRegex;
    QString m_emailAddress;
    bool m_emailAddressValid = false;
    bool m_subscriptionSuccessful = false;
    QString m_emailAddressValidationError;
    // What the validation timer shows when it fires.
    QString m_pendingValidationError;
    QString m_emailSubscribeStatusMessage;
    QTimer *m_successAdvanceTimer = nullptr;
    QTimer *m_validationTimer = nullptr;
    QNetworkAccessManager *m_network = nullptr;
    LinkOpener m_linkOpener;
    QWidget *m_emailRow = nullptr;
    QLineEdit *m_emailField = nullptr;
    QPushButton *m_subscribeButton = nullptr;
    QLabel *m_errorLabel = nullptr;
    QLabel *m_statusLabel = nullptr;
    QLabel *m_checkImageView = nullptr;
    QPointer<QVariantAnimation> m_shakeAnimation;
};
