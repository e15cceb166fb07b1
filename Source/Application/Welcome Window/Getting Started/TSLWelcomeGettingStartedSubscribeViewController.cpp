/*
 * Checks a typed address, posts it to the newsletter service and ends the tour after a success.
 * Typing passes through setEmailAddress and validateEmailAddress, which settle validity at once
 * but leave the error text to a timer. subscribe either posts a valid address or shows and shakes
 * the error; the reply sets the status and, on success, starts a second timer that sends
 * finishGettingStarted. Hiding the page stops that second timer and clears the messages. A null
 * timer pointer means that nothing is waiting, and a null address means that nothing is typed.
 */
#include "TSLWelcomeGettingStartedSubscribeViewController.h"

#include "TSLResponderChain.h"
#include "TSLSymbolImage.h"
#include "TSLWelcomeGettingStartedContentViewController.h"
#include "TSLWelcomeWebLinks.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <utility>

namespace {

// The error line under the address; a refused sign-up shakes it: enlarged by
// 5 % and moved 5 points left and 1 point down, then back.
class GettingStartedShakingLabel : public QLabel
{
public:
    using QLabel::QLabel;

    // 0 is the label at rest and 1 the furthest point of the shake. Only a repaint follows, so the
    // layout around the label stays still.
    void setShakeProgress(qreal progress)
    {
        m_shakeProgress = progress;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // Scaling happens around the label's centre: the origin moves there, shifted by the shake,
        // and back after the scale. At progress 0.5 the text is 1.025 times its size, 2.5 points
        // left and half a point down.
        const QPointF centre = QRectF(rect()).center();
        const qreal scale = 1 + 0.05 * m_shakeProgress;
        painter.translate(centre.x() - 5 * m_shakeProgress, centre.y() + m_shakeProgress);
        painter.scale(scale, scale);
        painter.translate(-centre);
        // Takes the colour from the palette, which is how the red set in loadView reaches this
        // custom painting.
        painter.setPen(palette().color(foregroundRole()));
        painter.drawText(contentsRect(), int(alignment()) | Qt::TextWordWrap, text());
    }

private:
    qreal m_shakeProgress = 0;
};

struct GettingStartedLinkButton
{
    const char *title;
    TSLWelcomeGettingStartedSubscribeViewController::LinkTag tag;
    TSLWelcomeWebLinks::Page page;
};

// Buttons appear in this order, while an address is found by tag. linkButtonAction accepts tags
// from BlogLink to XLink, so a new tag outside that range needs its check changed too.
constexpr GettingStartedLinkButton GettingStartedLinkButtons[] = {
    {"Blog", TSLWelcomeGettingStartedSubscribeViewController::BlogLink, TSLWelcomeWebLinks::BlogHome},
    {"Bluesky", TSLWelcomeGettingStartedSubscribeViewController::BlueskyLink, TSLWelcomeWebLinks::BlueskyProfile},
    {"Mastodon", TSLWelcomeGettingStartedSubscribeViewController::MastodonLink, TSLWelcomeWebLinks::MastodonProfile},
    {"YouTube", TSLWelcomeGettingStartedSubscribeViewController::YouTubeLink, TSLWelcomeWebLinks::YouTubeChannel},
    {"X", TSLWelcomeGettingStartedSubscribeViewController::XLink, TSLWelcomeWebLinks::XProfile},
};

const char *const GettingStartedLinkTagProperty = "TSLGettingStartedLinkTag";

// An unknown tag gives an empty URL, the same result loadView takes as the sign to hide a button.
QUrl gettingStartedLinkURL(int tag)
{
    for (const GettingStartedLinkButton &button : GettingStartedLinkButtons)
        if (button.tag == tag)
            return TSLWelcomeWebLinks::urlForPage(button.page);
    return QUrl();
}

} // namespace

// The service settings are read once here, so whether the address row is offered stays the same
// for the life of the page.
TSLWelcomeGettingStartedSubscribeViewController::TSLWelcomeGettingStartedSubscribeViewController(
    TSLWelcomeGettingStartedContentItem item, QObject *parent)
    : QKViewController(parent)
    , m_item(std::move(item))
    , m_service(TSLNewsletterService::configured())
    , m_emailRegex(AddressPattern, QRegularExpression::CaseInsensitiveOption)
    , m_linkOpener([](LinkTag link) { return TSLWelcomeWebLinks::openInBrowser(gettingStartedLinkURL(link)); })
{
}

void TSLWelcomeGettingStartedSubscribeViewController::loadView()
{
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    column->addStretch();
    auto *description = new QLabel(m_item.localizedDescription, page);
    description->setWordWrap(true);
    description->setAlignment(Qt::AlignCenter);
    QFont descriptionFont = description->font();
    descriptionFont.setPointSizeF(descriptionFont.pointSizeF() * 1.2);
    description->setFont(descriptionFont);
    column->addWidget(description);
    column->addSpacing(12);

    // The field, the messages and the consent text share this one parent, so hiding it removes the
    // whole form and leaves the links in place.
    m_emailRow = new QWidget(page);
    auto *emailColumn = new QVBoxLayout(m_emailRow);
    auto *fieldRow = new QHBoxLayout;
    m_emailField = new QLineEdit(m_emailRow);
    m_emailField->setPlaceholderText(QStringLiteral("name@example.com"));
    m_emailField->setMinimumWidth(260);
    m_subscribeButton = new QPushButton(QStringLiteral("Subscribe"), m_emailRow);
    m_checkImageView = new QLabel(m_emailRow);
    m_checkImageView->setPixmap(TSLSymbolImage::iconForSymbol(QStringLiteral("checkmark.circle.fill")).pixmap(20, 20));
    m_checkImageView->hide();
    fieldRow->addStretch();
    fieldRow->addWidget(m_emailField);
    fieldRow->addWidget(m_subscribeButton);
    fieldRow->addWidget(m_checkImageView);
    fieldRow->addStretch();
    emailColumn->addLayout(fieldRow);
    // shakeErrorLabel casts m_errorLabel to this type without a check, so the label must stay a
    // GettingStartedShakingLabel.
    m_errorLabel = new GettingStartedShakingLabel(m_emailRow);
    m_errorLabel->setAlignment(Qt::AlignCenter);
    m_errorLabel->setContentsMargins(12, 2, 12, 2);
    QPalette errorPalette = m_errorLabel->palette();
    errorPalette.setColor(QPalette::WindowText, QColor(0xd7, 0x2c, 0x2c));
    m_errorLabel->setPalette(errorPalette);
    emailColumn->addWidget(m_errorLabel);
    m_statusLabel = new QLabel(m_emailRow);
    m_statusLabel->setAlignment(Qt::AlignCenter);
    emailColumn->addWidget(m_statusLabel);
    // Pressing the button is the consent the form reports.
    auto *consent = new QLabel(
        QStringLiteral("By subscribing you agree to receive the newsletter; every issue has a link to unsubscribe."),
        m_emailRow);
    consent->setWordWrap(true);
    consent->setAlignment(Qt::AlignCenter);
    consent->setForegroundRole(QPalette::PlaceholderText);
    emailColumn->addWidget(consent);
    column->addWidget(m_emailRow);
    m_emailRow->setVisible(m_service.isAvailable());

    auto *links = new QHBoxLayout;
    links->addStretch();
    for (const GettingStartedLinkButton &link : GettingStartedLinkButtons) {
        auto *button = new QPushButton(QString::fromLatin1(link.title), page);
        button->setFlat(true);
        button->setCursor(Qt::PointingHandCursor);
        // linkButtonAction reads the tag back from this property to learn which link was pressed.
        button->setProperty(GettingStartedLinkTagProperty, int(link.tag));
        // A profile without an address offers no link.
        button->setVisible(!gettingStartedLinkURL(link.tag).isEmpty());
        connect(button, &QPushButton::clicked, this, [this, button] { linkButtonAction(button); });
        links->addWidget(button);
    }
    links->addStretch();
    column->addSpacing(12);
    column->addLayout(links);
    column->addStretch();

    // textEdited reports only the user's edits, so the setText call in setEmailAddress does not
    // come back here and validate a second time.
    connect(m_emailField, &QLineEdit::textEdited, this,
            &TSLWelcomeGettingStartedSubscribeViewController::setEmailAddress);
    // Return takes the same path as a click and names the button as sender in both cases.
    connect(m_emailField, &QLineEdit::returnPressed, this, [this] { subscribe(m_subscribeButton); });
    connect(m_subscribeButton, &QPushButton::clicked, this, [this] { subscribe(m_subscribeButton); });
    page->installEventFilter(this);
    setView(page);
}

bool TSLWelcomeGettingStartedSubscribeViewController::eventFilter(QObject *watched, QEvent *event)
{
    // Compares with the view only if it is loaded, so the filter never causes the page to be made.
    if (event->type() == QEvent::Hide && watched == TS_viewIfLoaded(this))
        viewWillDisappear();
    return QKViewController::eventFilter(watched, event);
}

void TSLWelcomeGettingStartedSubscribeViewController::setEmailAddress(const QString &address)
{
    // An emptied field holds no address, as before anything was typed.
    m_emailAddress = address.isEmpty() ? QString() : address;
    // While the user types, the field already holds this text and is left alone; setting it again
    // would move the cursor to the end. The call matters when the address is set from code.
    if (m_emailField && m_emailField->text() != address)
        m_emailField->setText(address);
    // Passes the member rather than the argument, so that an emptied field arrives as null and
    // counts as untyped instead of invalid.
    validateEmailAddress(m_emailAddress);
}

void TSLWelcomeGettingStartedSubscribeViewController::validateEmailAddress(const QString &proposedAddress)
{
    // Clearing first also drops a waiting timer, so every edit starts the 2 s wait afresh.
    setValidationErrorMessage(QString());
    if (proposedAddress.isNull()) {
        m_emailAddressValid = false;
        return;
    }
    m_emailAddressValid = m_emailRegex.match(proposedAddress).hasMatch();
    if (!m_emailAddressValid)
        setValidationErrorMessage(InvalidAddressMessage);
}

// Takes the pointer by reference so that the member itself becomes null. deleteLater is needed
// because the timers' own timeout handlers call this, and a timer must not be destroyed while it
// is still emitting.
void TSLWelcomeGettingStartedSubscribeViewController::dropTimer(QTimer *&timer)
{
    if (!timer)
        return;
    timer->stop();
    timer->deleteLater();
    timer = nullptr;
}

void TSLWelcomeGettingStartedSubscribeViewController::setValidationErrorMessage(const QString &message)
{
    // One timer at most is waiting. With invalid edits at 0 s and 1.5 s, the first timer is
    // dropped and the error appears at 3.5 s.
    dropTimer(m_validationTimer);
    if (message.isEmpty()) {
        updateUIToErrorMessage(QString());
        return;
    }
    m_pendingValidationError = message;
    m_validationTimer = new QTimer(this);
    m_validationTimer->setSingleShot(true);
    m_validationTimer->setInterval(ValidationDelayMilliseconds);
    connect(m_validationTimer, &QTimer::timeout, this,
            &TSLWelcomeGettingStartedSubscribeViewController::showPendingValidationError);
    m_validationTimer->start();
}

// Runs when the wait is over, or earlier when subscribe is pressed during it. Dropping the timer
// keeps the same error from being set again later.
void TSLWelcomeGettingStartedSubscribeViewController::showPendingValidationError()
{
    dropTimer(m_validationTimer);
    updateUIToErrorMessage(m_pendingValidationError);
}

void TSLWelcomeGettingStartedSubscribeViewController::updateUIToErrorMessage(const QString &message)
{
    setValidationError(message);
}

void TSLWelcomeGettingStartedSubscribeViewController::setValidationError(const QString &message)
{
    m_emailAddressValidationError = message;
    // The label is null until loadView has run; the message is kept in the member either way.
    if (m_errorLabel)
        m_errorLabel->setText(message);
}

void TSLWelcomeGettingStartedSubscribeViewController::setStatusMessage(const QString &message)
{
    m_emailSubscribeStatusMessage = message;
    if (m_statusLabel)
        m_statusLabel->setText(message);
    // The check mark follows the flag and not the text, so a caller that changes
    // m_subscriptionSuccessful must do so before calling this.
    if (m_checkImageView)
        m_checkImageView->setVisible(m_subscriptionSuccessful);
}

void TSLWelcomeGettingStartedSubscribeViewController::subscribe(QObject *sender)
{
    if (m_emailAddressValid) {
        // The sender may be gone by the time the reply arrives or the 3 s are over; the QPointer
        // then passes on null instead of a dangling pointer.
        const QPointer<QObject> source(sender);
        subscribeEmailAddressToNewsletter(m_emailAddress, [this, source](bool success) {
            if (!success)
                return;
            // Another success replaces the waiting timer, so the tour is finished once, 3 s after
            // the latest one.
            dropTimer(m_successAdvanceTimer);
            m_successAdvanceTimer = new QTimer(this);
            m_successAdvanceTimer->setSingleShot(true);
            m_successAdvanceTimer->setInterval(SuccessAdvanceMilliseconds);
            connect(m_successAdvanceTimer, &QTimer::timeout, this, [this, source] {
                dropTimer(m_successAdvanceTimer);
                sendAction(QByteArrayLiteral("finishGettingStarted"), nullptr, source, TS_viewIfLoaded(this));
            });
            m_successAdvanceTimer->start();
        });
        return;
    }
    // A waiting error is shown now instead of after its delay, and an untyped address gets its own
    // message. In the remaining case the label keeps the text it has, and the shake draws
    // attention to it.
    if (m_validationTimer)
        showPendingValidationError();
    else if (m_emailAddress.isNull())
        setValidationError(MissingAddressMessage);
    shakeErrorLabel();
}

// Null before the first shake and again after one has ended, because the animation deletes itself
// and the QPointer clears.
QVariantAnimation *TSLWelcomeGettingStartedSubscribeViewController::shakeAnimation() const
{
    return m_shakeAnimation;
}

void TSLWelcomeGettingStartedSubscribeViewController::shakeErrorLabel()
{
    auto *label = static_cast<GettingStartedShakingLabel *>(m_errorLabel);
    if (!label)
        return;
    // Ends a shake still under way, which also deletes it; otherwise two animations would write
    // their progress to the same label.
    if (m_shakeAnimation)
        m_shakeAnimation->stop();
    auto *shake = new QVariantAnimation(this);
    // Out in the first 0.2 s, back in the next, each eased in and out.
    shake->setDuration(2 * ShakeMilliseconds);
    shake->setStartValue(0.0);
    shake->setKeyValueAt(0.5, 1.0);
    shake->setEndValue(0.0);
    // Progress must stay linear here because the easing is applied to each value below; a curve
    // over the whole run would not ease the way out and the way back separately.
    shake->setEasingCurve(QEasingCurve::Linear);
    connect(shake, &QVariantAnimation::valueChanged, label, [label](const QVariant &value) {
        // At 0.05 s the value is 0.25, a quarter of the way out, and the curve turns it into
        // 0.125, so the label is then enlarged by 0.625 %.
        const qreal linear = value.toReal();
        label->setShakeProgress(QEasingCurve(QEasingCurve::InOutQuad).valueForProgress(linear));
    });
    m_shakeAnimation = shake;
    shake->start(QAbstractAnimation::DeleteWhenStopped);
}

void TSLWelcomeGettingStartedSubscribeViewController::subscribeEmailAddressToNewsletter(
    const QString &address, std::function<void(bool)> completion)
{
    setStatusMessage(SubscribingMessage);
    // Without a service the completion runs before this method returns; with one it runs later,
    // from the reply. Callers must cope with both.
    if (!m_service.isAvailable()) {
        m_subscriptionSuccessful = false;
        setStatusMessage(FailedMessage);
        completion(false);
        return;
    }
    // Made at the first sign-up and kept for later ones; the controller owns it.
    if (!m_network)
        m_network = new QNetworkAccessManager(this);
    QNetworkRequest request(m_service.subscribeURL());
    // Said by us: the service reads the body as a form, and Qt would only guess.
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    // The country comes from the application's default locale, not from anything the user entered.
    const QString country = QLocale::territoryToCode(QLocale().territory());
    QNetworkReply *reply = m_network->post(
        request, TSLNewsletterService::formBody(m_service.apiKey, m_service.listIdentifier, country, address));
    // With the controller as context, the handler is not run once the controller is destroyed, so
    // its captured `this` stays valid.
    connect(reply, &QNetworkReply::finished, this, [this, reply, completion = std::move(completion)] {
        reply->deleteLater();
        const bool success = TSLNewsletterService::isSuccessfulAnswer(reply->readAll());
        // The flag is set before the status so that the check mark matches the message, and both
        // are in place when the completion runs.
        m_subscriptionSuccessful = success;
        setStatusMessage(success ? SubscribedMessage : FailedMessage);
        completion(success);
    });
}

// Dropping the timer keeps the tour from finishing by itself after the user has moved to another
// page. The typed address and its validity are kept for a return.
void TSLWelcomeGettingStartedSubscribeViewController::viewWillDisappear()
{
    dropTimer(m_successAdvanceTimer);
    m_subscriptionSuccessful = false;
    setStatusMessage(QString());
    setValidationError(QString());
}

// Sends the same action as the timer after a success, but at once and without needing a sign-up.
void TSLWelcomeGettingStartedSubscribeViewController::finish(QObject *sender)
{
    sendAction(QByteArrayLiteral("finishGettingStarted"), nullptr, sender, TS_viewIfLoaded(this));
}

void TSLWelcomeGettingStartedSubscribeViewController::backward(QObject *sender)
{
    // Going back is left to the content controller, which holds the page stack; under any other
    // parent nothing happens.
    if (auto *content = qobject_cast<TSLWelcomeGettingStartedContentViewController *>(parentViewController()))
        content->backward(sender);
}

void TSLWelcomeGettingStartedSubscribeViewController::linkButtonAction(QObject *sender)
{
    auto *button = qobject_cast<QPushButton *>(sender);
    // A sender that is not a push button counts as the blog link, and so does a button without the
    // property, whose missing value reads as 0.
    const int tag = button ? button->property(GettingStartedLinkTagProperty).toInt() : BlogLink;
    // The range check comes before the cast to LinkTag, and the opener is tested because
    // setLinkOpener can leave it empty and calling an empty std::function throws.
    if (tag < BlogLink || tag > XLink || !m_linkOpener)
        return;
    m_linkOpener(LinkTag(tag));
}
