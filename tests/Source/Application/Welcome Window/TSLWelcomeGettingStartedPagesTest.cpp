// The tour's own pages: the intro's staged entrance and the first welcome's
// glow on a hand-moved clock, the newsletter form against a loopback server,
// and the annotated page view's layout and callout rotation on a hand-driven
// clock.
#include "TSLGettingStartedPageHostingController.h"
#include "TSLGettingStartedPageView.h"
#include "TSLGradientView.h"
#include "TSLNewsletterService.h"
#include "TSLResponderChain.h"
#include "TSLWelcomeGettingStartedContentItem.h"
#include "TSLWelcomeGettingStartedContentViewController.h"
#include "TSLWelcomeGettingStartedIntroViewController.h"
#include "TSLWelcomeGettingStartedSubscribeViewController.h"
#include "TSLWelcomeGettingStartedViewController.h"
#include "TSLWelcomeWindowContext.h"
#include "TSShownContrast.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVariantAnimation>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using Item = TSLWelcomeGettingStartedContentItem;
using Side = TSLGettingStartedTooltipSide;
using Alignment = TSLGettingStartedTooltipAlignment;

// Looks the item up among the tour's items by its identifier. An identifier that matches none
// gives the first item instead of failing, so a mistyped one makes a test run with that item's
// content.
Item gettingStartedPagesItem(const QString &identifier)
{
    for (const Item &item : Item::tourItems())
        if (item.identifier == identifier)
            return item;
    return Item::tourItems().first();
}

// The timeline is paused straight after it starts and then set to absolute times, so the expected
// opacities do not depend on how fast the machine runs. A second show with the flag cleared covers
// the later visits.
TEST(TSLWelcomeGettingStartedIntroTest, FirstWelcomeFadesThePartsInOneAfterAnother)
{
    TSLWelcomeWindowContext context;
    // The flag has to be set before the view is shown: showing is what starts the timeline, and
    // with the flag off it does not start.
    context.setInitialWelcome(true);
    TSLWelcomeGettingStartedIntroViewController intro(gettingStartedPagesItem(Item::RootIdentifier));
    intro.setWelcomeContext(&context);
    intro.view()->resize(460, 360);
    intro.view()->show();
    ASSERT_EQ(intro.timeline()->state(), QAbstractAnimation::Running);
    intro.timeline()->pause();

    // Logo, welcome line, product name, description, continue button; -1 is "on its way".
    constexpr double Fading = -1;
    // The parts are listed by position, not by the time they appear. The continue button, last in
    // each row, is already full at 7500 ms, while the description before it is still at 0 at 9500
    // ms and only arrives at 10500 ms.
    const struct
    {
        int milliseconds;
        QList<double> opacities;
    } rows[] = {
        {0, {0, 0, 0, 0, 0}},
        {3400, {0, 0, 0, 0, 0}},
        {4500, {Fading, 0, 0, 0, 0}},
        {5500, {1, 0, 0, 0, 0}},
        {6500, {1, Fading, Fading, 0, Fading}},
        {7500, {1, 1, Fading, 0, 1}},
        {9500, {1, 1, 1, 0, 1}},
        {10000, {1, 1, 1, Fading, 1}},
        {10500, {1, 1, 1, 1, 1}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.milliseconds);
        // Setting the time of a paused animation updates its values within the call, so the
        // opacities can be read on the next line without an event loop.
        intro.timeline()->setCurrentTime(row.milliseconds);
        const QList<qreal> opacities = intro.contentOpacities();
        // Stops the test here if the number of parts changes, because the loop below indexes both
        // lists up to 4.
        ASSERT_EQ(opacities.size(), 5);
        for (qsizetype part = 0; part < 5; ++part) {
            // An exact comparison is fine, since the marker is stored and compared unchanged and
            // no opacity is negative. A part on its way only has to be clearly between the ends;
            // its exact value depends on the easing and is left open.
            if (row.opacities[part] == Fading) {
                EXPECT_GT(opacities[part], 0.01) << "part " << part;
                EXPECT_LT(opacities[part], 0.99) << "part " << part;
            } else {
                EXPECT_NEAR(opacities[part], row.opacities[part], 1e-6) << "part " << part;
            }
        }
    }

    // Any later visit shows everything at once.
    intro.view()->hide();
    // Cleared while the view is hidden, so that the next show is the first to see the new value.
    context.setInitialWelcome(false);
    intro.view()->show();
    EXPECT_NE(intro.timeline()->state(), QAbstractAnimation::Running);
    // Compared exactly, unlike the rows above: the parts must be set to 1, not left a rounding
    // error short by an animation.
    EXPECT_EQ(intro.contentOpacities(), QList<qreal>({1, 1, 1, 1, 1}));
}

// Follows one fade from its start to its end by setting its time by hand, then lets a feature page
// interrupt it. A second controller without a context shows the state the fade would otherwise
// lead to.
TEST(TSLWelcomeGettingStartedViewControllerGlowTest, FirstWelcomeSpreadsTheGlowUntilAPageTakesOver)
{
    // Each alpha list has seven entries, as many as the list of locations, so a change in the
    // number of stops has to be made in all of them.
    const QList<qreal> initialAlphas = {1.0, 0.85, 0, 0, 0, 0, 0};
    const QList<qreal> middleAlphas = {0.6, 0.5, 0.3, 0, 0, 0.5, 1};
    const QList<qreal> otherAlphas = {0, 0.3, 0.3, 0, 0, 0, 0.1};
    const QList<qreal> middleLocations = {0, 0.08, 0.1, 0.16, 0.3, 0.5, 0.85};

    TSLWelcomeWindowContext context;
    context.setInitialWelcome(true);
    TSLWelcomeGettingStartedViewController frame;
    frame.setWelcomeContext(&context);
    frame.view()->resize(900, 700);
    frame.view()->show();
    QVariantAnimation *fade = frame.whiteGradientFade();
    ASSERT_EQ(fade->state(), QAbstractAnimation::Running);
    fade->pause();
    EXPECT_EQ(frame.whiteGradientView()->alphaValues(), initialAlphas);
    fade->setCurrentTime(5000);
    EXPECT_EQ(frame.whiteGradientView()->alphaValues(), initialAlphas) << "still for 5 s";
    // Halfway between the end of the still phase at 5000 ms and the final state at 14000 ms: (5000
    // + 14000) / 2 = 9500. The alphas must therefore equal neither end.
    fade->setCurrentTime(9500);
    EXPECT_NE(frame.whiteGradientView()->alphaValues(), initialAlphas);
    EXPECT_NE(frame.whiteGradientView()->alphaValues(), middleAlphas);
    fade->setCurrentTime(14000);
    EXPECT_EQ(frame.whiteGradientView()->alphaValues(), middleAlphas);
    EXPECT_EQ(frame.whiteGradientView()->locations(), middleLocations);
    EXPECT_EQ(frame.colorGradientView()->alphaValue(), 1.0);

    // A feature page dims the wheel and sets its own glow; the welcome's fade is over.
    fade->setCurrentTime(6000);
    fade->resume();
    frame.forward(nullptr);
    EXPECT_EQ(fade->state(), QAbstractAnimation::Stopped);
    // No event loop runs between forward() and these checks, so the page's glow and the dimmed
    // wheel have to be in place when the call returns.
    EXPECT_EQ(frame.whiteGradientView()->alphaValues(), otherAlphas);
    EXPECT_EQ(frame.colorGradientView()->alphaValue(), 0.25);

    // Without a first welcome the glow waits for nothing.
    TSLWelcomeGettingStartedViewController usual;
    // No context is set on this controller, which counts as no first welcome. It starts with the
    // alphas that the fade reaches at 14000 ms.
    usual.view()->resize(900, 700);
    usual.view()->show();
    EXPECT_NE(usual.whiteGradientFade()->state(), QAbstractAnimation::Running);
    EXPECT_EQ(usual.whiteGradientView()->alphaValues(), middleAlphas);
}

TEST(TSLNewsletterServiceTest, SignsUpOnlyOverHttpsOrToThisMachine)
{
    // Address, key and list must all be filled in, and the scheme must be https in either case.
    // Plain http passes only for the loopback addresses, which the sign-up tests below rely on,
    // since their server speaks http on 127.0.0.1.
    const struct
    {
        const char *address;
        const char *key;
        const char *list;
        bool available;
    } rows[] = {
        {"https://news.example", "K", "L", true},
        {"HTTPS://news.example/base/", "K", "L", true},
        {"http://127.0.0.1:8080", "K", "L", true},
        {"http://[::1]:8080", "K", "L", true},
        {"http://news.example", "K", "L", false},
        {"ftp://news.example", "K", "L", false},
        {"https://news.example", "", "L", false},
        {"https://news.example", "K", "", false},
        {"", "K", "L", false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.address);
        const TSLNewsletterService service{QUrl(QString::fromLatin1(row.address)), QString::fromLatin1(row.key),
                                           QString::fromLatin1(row.list)};
        EXPECT_EQ(service.isAvailable(), row.available);
    }
    // The last path part is appended to the base whether or not that ends in a slash: "/base/"
    // gives "/base/subscribe" and an empty path gives "/subscribe". Key and list are empty here,
    // so the URL can be built even for a service that is not available.
    EXPECT_EQ(TSLNewsletterService({QUrl(QStringLiteral("https://news.example/base/")), {}, {}}).subscribeURL(),
              QUrl(QStringLiteral("https://news.example/base/subscribe")));
    EXPECT_EQ(TSLNewsletterService({QUrl(QStringLiteral("https://news.example")), {}, {}}).subscribeURL(),
              QUrl(QStringLiteral("https://news.example/subscribe")));

    // The address is encoded once, with "+" as %2B; "@" and the dots stay as they are.
    EXPECT_EQ(
        TSLNewsletterService::formBody(QStringLiteral("Key20"), QStringLiteral("List22"), QStringLiteral("GB"),
                                       QStringLiteral("first+last%x@mail.example.org"))
            .toStdString(),
        "api_key=Key20&list=List22&country=GB&gdpr=true&hp=&boolean=true&email=first%2Blast%25x@mail.example.org");
    // The answer is compared as a whole, with its case and without trimming. "1" is a success but
    // "1\n" is not, and "Already subscribed." is one only with its capital letter and full stop.
    for (const char *answer : {"1", "Already subscribed."})
        EXPECT_TRUE(TSLNewsletterService::isSuccessfulAnswer(answer)) << answer;
    for (const char *answer : {"0", "", "1\n", "already subscribed.", "Error"})
        EXPECT_FALSE(TSLNewsletterService::isSuccessfulAnswer(answer)) << answer;
}

// Answers every request with one body and keeps what it was sent.
class NewsletterLoopbackServer : public QObject
{
public:
    // Starts listening at once and answers from signal handlers, so it only works while the event
    // loop of its thread runs. A test has to wait with something that processes events; a blocking
    // wait would keep the server from ever answering.
    explicit NewsletterLoopbackServer(QByteArray answer)
        : m_answer(std::move(answer))
    {
        // Without a port argument the system picks a free one, so tests do not collide over a
        // fixed number. It is known only from here on, and address() reads it from the server.
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            QTcpSocket *socket = m_server.nextPendingConnection();
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
                // A request can arrive in several pieces, so they are collected until it is
                // complete. The buffer belongs to the server, not to the connection, and is never
                // emptied: a second request would be appended to the first. The tests therefore
                // use a new server for each sign-up.
                m_request += socket->readAll();
                const qsizetype headerEnd = m_request.indexOf("\r\n\r\n");
                if (headerEnd < 0)
                    return;
                const QByteArray lengthLine = "content-length:";
                // Header names may come in any case, so the search runs on a lowered copy. The
                // stored request keeps its spelling for the tests to compare.
                const QByteArray lowered = m_request.left(headerEnd).toLower();
                const qsizetype at = lowered.indexOf(lengthLine);
                // For "content-length: 103" the text after the colon up to the carriage return is
                // " 103", which trims to 103. A request without that header counts as having no
                // body.
                const int length
                    = at < 0 ? 0 : lowered.mid(at + lengthLine.size()).split('\r').first().trimmed().toInt();
                // The 4 is the length of the blank line's "\r\n\r\n" that separates header and
                // body. Answering before the whole body is in would let a test read a request that
                // is cut short.
                if (m_request.size() < headerEnd + 4 + length)
                    return;
                socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: "
                              + QByteArray::number(m_answer.size()) + "\r\nConnection: close\r\n\r\n" + m_answer);
                // Closes only after the answer written above has been sent, which matches the
                // "Connection: close" it announces.
                socket->disconnectFromHost();
            });
        });
    }

    QUrl address() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort())); }
    QByteArray request() const { return m_request; }
    // Meaningful only once a request has arrived, because it cuts after the first blank line it
    // finds. The tests call it after the page has shown its result.
    QByteArray body() const { return m_request.mid(m_request.indexOf("\r\n\r\n") + 4); }

private:
    QTcpServer m_server;
    QByteArray m_answer;
    QByteArray m_request;
};

// Stands at the end of the responder chain and counts the tour's finishes.
class NewsletterFinishRecorder : public QObject
{
    Q_OBJECT

public:
    int finishes = 0;
    // Q_INVOKABLE makes the method callable by its name through the meta-object, with no common
    // base class needed. Having Q_OBJECT in a .cpp file is also why this file includes its own
    // .moc at the end.
    Q_INVOKABLE void finishGettingStarted(QObject *) { ++finishes; }
};

// The default locale, the configured service and the responders are global to the process.
// TearDown puts all three back, also after a failed assertion, so that no test sees what another
// one left.
class TSLWelcomeGettingStartedSubscribeTest : public testing::Test
{
protected:
    // The United Kingdom is where the "country=GB" in the expected form body comes from; with the
    // machine's own locale the result would vary.
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom)); }
    void TearDown() override
    {
        TSLNewsletterService::setConfigured(std::nullopt);
        QLocale::setDefault(QLocale::c());
        // The recorders are locals of the test bodies and are already gone when this runs, so the
        // registered pointer must not stay behind for the next test.
        setApplicationResponders(nullptr, nullptr);
    }
    // Delivers the timeout at once instead of waiting for it. QTimer's signal is private and
    // cannot be emitted from outside, hence the call by name. It runs the connected slots but does
    // not itself stop the timer.
    static void fire(QTimer *timer) { QMetaObject::invokeMethod(timer, "timeout"); }
};

// One page goes through all the rows, so each address is also checked as a change from the one
// before. The two-second wait is never sat out: the timer's interval is checked and its timeout
// delivered by hand.
TEST_F(TSLWelcomeGettingStartedSubscribeTest, AddressesAreCheckedAsTypedAndTheErrorWaitsTwoSeconds)
{
    TSLWelcomeGettingStartedSubscribeViewController page(gettingStartedPagesItem(Item::SubscribeIdentifier));
    page.view()->show();
    // The longest top-level part that is accepted. With one more letter, 65 in all, the address is
    // invalid, and so is one with the single letter "c".
    const QString topLevel64(64, QLatin1Char('a'));
    const struct
    {
        QString address;
        bool valid;
    } rows[] = {
        {QStringLiteral("name@example.com"), true},
        {QStringLiteral("NAME.SURNAME@EXAMPLE.COM"), true},
        {QStringLiteral("first+last%tag@mail-1.example.org"), true},
        {QStringLiteral("name@example.") + topLevel64, true},
        {QStringLiteral("name@example.") + topLevel64 + QLatin1Char('a'), false},
        {QStringLiteral("name@example.c"), false},
        {QStringLiteral("name@localhost"), false},
        {QStringLiteral("name example@mail.org"), false},
        {QStringLiteral("@example.com"), false},
        {QStringLiteral("name@example.com "), false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.address.toStdString());
        page.setEmailAddress(row.address);
        EXPECT_EQ(page.emailAddressValid(), row.valid);
        // Holds for invalid addresses too. Where one invalid row follows another, it also shows
        // that a new address clears the message the previous one had brought up.
        EXPECT_TRUE(page.emailAddressValidationError().isEmpty()) << "never at once";
        if (row.valid) {
            // A valid address leaves no timer behind, so there is nothing to fire and the rest of
            // the loop is skipped.
            EXPECT_EQ(page.validationTimer(), nullptr);
            continue;
        }
        ASSERT_NE(page.validationTimer(), nullptr);
        EXPECT_TRUE(page.validationTimer()->isActive());
        EXPECT_EQ(page.validationTimer()->interval(), 2000);
        fire(page.validationTimer());
        EXPECT_EQ(page.emailAddressValidationError(), QStringLiteral("Please provide a valid email address."));
        EXPECT_EQ(page.errorLabel()->text(), page.emailAddressValidationError());
        // The timer is used once: after its timeout the page holds none, and the next invalid
        // address has to bring a new one.
        EXPECT_EQ(page.validationTimer(), nullptr);
    }
    // A dot and a top-level part clear the shown error at once.
    page.setEmailAddress(QStringLiteral("name@localhost"));
    // Brings the message up first; without it the check after the next change would pass with
    // nothing to clear.
    fire(page.validationTimer());
    page.setEmailAddress(QStringLiteral("name@localhost.ch"));
    EXPECT_TRUE(page.emailAddressValidationError().isEmpty());
    // Emptying the field is no address at all: invalid, without a message.
    page.setEmailAddress(QString());
    EXPECT_FALSE(page.emailAddressValid());
    EXPECT_EQ(page.validationTimer(), nullptr);
}

// Pressing the button does not wait for the two-second timer. An empty field and a malformed
// address have different messages, and both appear within the call to subscribe().
TEST_F(TSLWelcomeGettingStartedSubscribeTest, ARefusedSignUpShowsItsErrorAtOnceAndShakes)
{
    TSLWelcomeGettingStartedSubscribeViewController page(gettingStartedPagesItem(Item::SubscribeIdentifier));
    page.view()->show();
    page.subscribe(nullptr);
    EXPECT_EQ(page.emailAddressValidationError(), QStringLiteral("Please enter your email address."));
    ASSERT_NE(page.shakeAnimation(), nullptr);
    EXPECT_EQ(page.shakeAnimation()->duration(), 400);
    EXPECT_EQ(page.shakeAnimation()->state(), QAbstractAnimation::Running);

    page.setEmailAddress(QStringLiteral("name@nowhere"));
    // Typing removes the message about the empty field although the new address is invalid too;
    // its own message would come from the timer.
    EXPECT_TRUE(page.emailAddressValidationError().isEmpty());
    page.subscribe(nullptr);
    EXPECT_EQ(page.emailAddressValidationError(), QStringLiteral("Please provide a valid email address."));
    // The refusal takes over from the timer that the address had started, so the same message is
    // not set again two seconds later.
    EXPECT_EQ(page.validationTimer(), nullptr);
    // A request that is sent sets "Subscribing…" at once, so an empty status here shows that the
    // address was stopped before any request.
    EXPECT_TRUE(page.emailSubscribeStatusMessage().isEmpty()) << "nothing was sent";

    // Leaving the page clears the texts.
    page.view()->hide();
    EXPECT_TRUE(page.emailAddressValidationError().isEmpty());
}

// Runs the whole way from typed keys to the finished tour against a real socket, once for each
// kind of answer. Server, recorder and page are new in every row, so neither requests nor finishes
// add up between rows.
TEST_F(TSLWelcomeGettingStartedSubscribeTest, SignsUpWithOneFormPostAndFinishesThreeSecondsAfterSuccess)
{
    const struct
    {
        QByteArray answer;
        bool success;
    } rows[] = {{"1", true}, {"Already subscribed.", true}, {"0", false}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.answer.toStdString());
        NewsletterLoopbackServer server(row.answer);
        // Configured before the page is created, because the page shows its email row only when
        // the service is available.
        TSLNewsletterService::setConfigured(
            TSLNewsletterService{server.address(), QStringLiteral("Key20"), QStringLiteral("List22")});
        // Declared before the page, so it is destroyed after it and stays valid as a responder for
        // as long as the page exists.
        NewsletterFinishRecorder recorder;
        setApplicationResponders(&recorder, nullptr);
        TSLWelcomeGettingStartedSubscribeViewController page(gettingStartedPagesItem(Item::SubscribeIdentifier));
        page.view()->show();
        EXPECT_TRUE(page.emailRow()->isVisible());
        page.emailField()->setFocus();
        // Typed into the field instead of set on the page, which also tests that the field passes
        // its text on to the address check.
        QTest::keyClicks(page.emailField(), QStringLiteral("first+last@example.org"));
        ASSERT_TRUE(page.emailAddressValid());
        page.subscribeButton()->click();
        // Read straight after the click with no event processed in between, so the status has to
        // be set before the request gets any answer.
        EXPECT_EQ(page.emailSubscribeStatusMessage(), QStringLiteral("Subscribing\u2026"));
        // Waits for the status to change rather than for a certain text, so a failure ends the
        // wait as well. Meanwhile the event loop runs, which page and server share.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return page.emailSubscribeStatusMessage() != QStringLiteral("Subscribing\u2026"); }, 10000));

        const QByteArray request = server.request();
        EXPECT_TRUE(request.startsWith("POST /subscribe HTTP/1.1\r\n")) << request.left(40).toStdString();
        // Lowered because header names may come in any case. The line break in front makes the
        // match start at the beginning of a header line.
        EXPECT_TRUE(request.toLower().contains("\r\ncontent-type: application/x-www-form-urlencoded\r\n"));
        // The typed "+" must arrive as %2B: in a form body a bare "+" stands for a space, and the
        // service would store another address.
        EXPECT_EQ(server.body().toStdString(),
                  "api_key=Key20&list=List22&country=GB&gdpr=true&hp=&boolean=true&email=first%2Blast@example.org");
        EXPECT_EQ(page.subscriptionSuccessful(), row.success);
        EXPECT_EQ(page.emailSubscribeStatusMessage(),
                  row.success ? QStringLiteral("Thank you for subscribing!")
                              : QStringLiteral("Error. Please try again."));
        if (!row.success) {
            EXPECT_EQ(page.successAdvanceTimer(), nullptr);
            continue;
        }
        ASSERT_NE(page.successAdvanceTimer(), nullptr);
        EXPECT_EQ(page.successAdvanceTimer()->interval(), 3000);
        // Delivers the timeout instead of waiting three seconds; the interval was checked just
        // before.
        fire(page.successAdvanceTimer());
        EXPECT_EQ(recorder.finishes, 1);
    }
}

// The first half leaves the page between the successful answer and the finish it has scheduled.
// The second half calls the sending method directly and checks that a refused connection ends in
// the callback and the status text, not in silence.
TEST_F(TSLWelcomeGettingStartedSubscribeTest, LeavingThePageCancelsTheFinishAndAnUnreachableServiceFails)
{
    NewsletterLoopbackServer server("1");
    TSLNewsletterService::setConfigured(
        TSLNewsletterService{server.address(), QStringLiteral("K"), QStringLiteral("L")});
    NewsletterFinishRecorder recorder;
    setApplicationResponders(&recorder, nullptr);
    TSLWelcomeGettingStartedSubscribeViewController page(gettingStartedPagesItem(Item::SubscribeIdentifier));
    page.view()->show();
    page.setEmailAddress(QStringLiteral("name@example.org"));
    page.subscribe(nullptr);
    // Waiting for the timer, not for the status text, makes sure that there is a scheduled finish
    // to cancel when the view is hidden.
    ASSERT_TRUE(QTest::qWaitFor([&] { return page.successAdvanceTimer() != nullptr; }, 10000));
    page.view()->hide();
    EXPECT_EQ(page.successAdvanceTimer(), nullptr);
    EXPECT_FALSE(page.subscriptionSuccessful());
    EXPECT_TRUE(page.emailSubscribeStatusMessage().isEmpty());
    EXPECT_EQ(page.emailAddress(), QStringLiteral("name@example.org")) << "the address stays";
    // Gives calls that are already queued a chance to run. That the three-second timer itself is
    // gone is checked above.
    QTest::qWait(50);
    EXPECT_EQ(recorder.finishes, 0);

    // Nobody listens on the port of a closed server.
    QUrl closed;
    {
        // The server lives only for this block. Its port was free a moment ago and is closed again
        // at the brace, so connecting to it is refused.
        NewsletterLoopbackServer gone("1");
        closed = gone.address();
    }
    TSLNewsletterService::setConfigured(TSLNewsletterService{closed, QStringLiteral("K"), QStringLiteral("L")});
    TSLWelcomeGettingStartedSubscribeViewController unreachable(gettingStartedPagesItem(Item::SubscribeIdentifier));
    unreachable.view()->show();
    // Empty until the callback runs, which keeps "not called yet" apart from "called with false".
    std::optional<bool> result;
    unreachable.subscribeEmailAddressToNewsletter(QStringLiteral("name@example.org"),
                                                  [&result](bool success) { result = success; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 10000));
    EXPECT_FALSE(*result);
    EXPECT_EQ(unreachable.emailSubscribeStatusMessage(), QStringLiteral("Error. Please try again."));
}

// A default service has no address, key or list and so is not available. The page must then still
// offer its links and the way to finish the tour.
TEST_F(TSLWelcomeGettingStartedSubscribeTest, WithoutAServiceOnlyTheLinksAndFinishStay)
{
    TSLNewsletterService::setConfigured(TSLNewsletterService{});
    NewsletterFinishRecorder recorder;
    setApplicationResponders(&recorder, nullptr);
    TSLWelcomeGettingStartedSubscribeViewController page(gettingStartedPagesItem(Item::SubscribeIdentifier));
    page.view()->show();
    EXPECT_FALSE(page.emailRow()->isVisible());
    page.finish(nullptr);
    EXPECT_EQ(recorder.finishes, 1);

    QList<int> opened;
    // The opener stands in for the one that would open a link and only records the tag. Returning
    // true reports the link as opened.
    page.setLinkOpener([&opened](TSLWelcomeGettingStartedSubscribeViewController::LinkTag link) {
        opened.append(link);
        return true;
    });
    QPushButton button;
    // The tags 0 to 4 name links. 5 and -1 lie just outside that range and must open nothing.
    for (int tag : {0, 1, 2, 3, 4, 5, -1}) {
        button.setProperty("TSLGettingStartedLinkTag", tag);
        page.linkButtonAction(&button);
    }
    // Anything but a button counts as the blog's tag.
    page.linkButtonAction(&recorder);
    // Five entries from the buttons, none for 5 and -1, and the last 0 from the recorder, which is
    // no button.
    EXPECT_EQ(opened, QList<int>({0, 1, 2, 3, 4, 0}));
}

// Runs the page view's sleeps on a clock moved by hand.
class GettingStartedManualClock
{
public:
    // The returned function refers to this clock and queues each sleep instead of starting a
    // timer. It ignores the context object and offers no way to cancel, so a queued sleep still
    // runs after the rotation was stopped, and the view itself has to disregard it.
    TSLGettingStartedPageView::Sleeper sleeper()
    {
        return [this](qint64 nanoseconds, QObject *, std::function<void()> then) {
            m_pending.append({m_now + nanoseconds, m_sequence++, std::move(then)});
        };
    }
    // Runs every sleep that ends by `seconds`, in order of its end.
    void advanceTo(double seconds)
    {
        const auto target = qint64(seconds * 1e9);
        // Searches again after every callback, because a callback usually asks for the next sleep,
        // which may end before the target too. One call can thus run through several turns. A
        // callback that kept asking for sleeps of zero length would never let it end.
        for (;;) {
            const auto next = std::min_element(m_pending.begin(), m_pending.end(), [](const Sleep &a, const Sleep &b) {
                return a.due != b.due ? a.due < b.due : a.sequence < b.sequence;
            });
            // A sleep that ends exactly at the target still runs. This is why a callout due at 2 s
            // is shown in the row for 2 s but not in the one for 1.9 s.
            if (next == m_pending.end() || next->due > target)
                break;
            // Copied and removed before it is called: the callback may append to the list, which
            // would make the iterator invalid.
            const Sleep sleep = *next;
            m_pending.erase(next);
            // The clock stands at the end of the sleep while its callback runs, so a follow-up
            // sleep is counted from there and not from the target. Advancing from 25 s to 60 s in
            // one step keeps the same schedule as many small steps.
            m_now = sleep.due;
            sleep.then();
        }
        m_now = target;
    }
    qsizetype pendingCount() const { return m_pending.size(); }

private:
    struct Sleep
    {
        qint64 due;
        // Decides between sleeps that end at the same time: the one asked for first runs first,
        // which keeps the order fixed.
        quint64 sequence;
        std::function<void()> then;
    };
    qint64 m_now = 0;
    quint64 m_sequence = 0;
    QList<Sleep> m_pending;
};

// Without a duration the callout is shown for the page's default time.
GettingStartedCallout gettingStartedPagesCallout(QRectF rect, std::optional<double> duration = std::nullopt)
{
    GettingStartedCallout callout;
    callout.rect = rect;
    callout.durationSeconds = duration;
    callout.tooltip.title = QStringLiteral("Title");
    callout.tooltip.body = QStringLiteral("Some **body** text");
    return callout;
}

// Fills only the light standard picture, one pixel per point. A single colour makes it easy to
// tell from everything drawn over it.
GettingStartedPageImages gettingStartedPagesImages(QColor colour)
{
    GettingStartedPageImages images;
    images.light.size = QSizeF(400, 200);
    images.light.standard = QImage(400, 200, QImage::Format_RGB32);
    images.light.standard.fill(colour);
    return images;
}

// The worked timeline: idle 2 s, 4 s each, callout 1 for 6 s; the pointer
// rests on callout 1 from 16 s to 18 s.
TEST(TSLGettingStartedPageViewTest, CalloutsTakeTurnsAndThePointerPausesTheRotation)
{
    GettingStartedPage page;
    page.imageSize = QSizeF(400, 200);
    page.idleDelaySeconds = 2;
    page.defaultDurationSeconds = 4;
    page.callouts = {gettingStartedPagesCallout({10, 10, 40, 30}), gettingStartedPagesCallout({100, 10, 40, 30}, 6),
                     gettingStartedPagesCallout({200, 10, 40, 30})};
    TSLGettingStartedPageView view(page, gettingStartedPagesImages(Qt::white));
    GettingStartedManualClock clock;
    // Has to come before startRotation(), or the first sleep would not be on this clock.
    view.setSleeper(clock.sleeper());
    view.resize(640, 360);
    view.startRotation();

    // The rows show a pause of 1.5 s between callouts. Callout 0 runs from 2 s to 6 s, callout 1
    // from 7.5 s for its own 6 s to 13.5 s, and callout 2 from 15 s.
    const struct
    {
        double seconds;
        std::optional<int> shown;
    } beforeHover[] = {{1.9, {}}, {2, 0}, {5.9, 0}, {6, {}}, {7.4, {}}, {7.5, 1}, {13.4, 1}, {13.5, {}}, {15, 2}};
    for (const auto &row : beforeHover) {
        SCOPED_TRACE(row.seconds);
        clock.advanceTo(row.seconds);
        EXPECT_EQ(view.displayedIndex(), row.shown);
    }
    clock.advanceTo(16);
    view.hoverChanged(1, true);
    EXPECT_EQ(view.displayedIndex(), 1);
    // Two indexes are kept apart: the displayed one follows the pointer, while the active one
    // remembers where the rotation goes on afterwards.
    EXPECT_EQ(view.activeIndex(), 2) << "the rotation keeps its place";
    clock.advanceTo(17.9);
    EXPECT_EQ(view.displayedIndex(), 1) << "paused";
    clock.advanceTo(18);
    view.hoverChanged(1, false);
    // When the pointer leaves at 18 s, the 1.5 s pause comes first. Callout 2 then starts again at
    // 19.5 s and gets its full 4 s until 23.5 s, not just the 3 s it had left at 16 s. Callout 0
    // follows at 25 s.
    const struct
    {
        double seconds;
        std::optional<int> shown;
    } afterHover[] = {{18, {}}, {19.4, {}}, {19.5, 2}, {23.4, 2}, {23.5, {}}, {25, 0}};
    for (const auto &row : afterHover) {
        SCOPED_TRACE(row.seconds);
        clock.advanceTo(row.seconds);
        EXPECT_EQ(view.displayedIndex(), row.shown);
    }

    // Straight from one outline onto another, the leave arriving late: the second stays hovered and nothing runs.
    view.hoverChanged(2, true);
    view.hoverChanged(0, false);
    // A leave counts only for the outline that is hovered. Taking the late one for outline 0 at
    // face value would end the hover on outline 2 and start the rotation under the pointer.
    EXPECT_EQ(view.hoveredIndex(), 2);
    EXPECT_FALSE(view.isRotating());
    clock.advanceTo(60);
    EXPECT_EQ(view.displayedIndex(), 2);

    // Off screen the rotation stops where it is.
    view.hoverChanged(2, false);
    // The pointer left at 60 s, so the pause ends at 61.5 s. Callout 0 comes back because it was
    // the active one when the hover began at 25 s.
    clock.advanceTo(61.5);
    EXPECT_EQ(view.activeIndex(), 0);
    view.stopRotation();
    clock.advanceTo(200);
    // The clock still runs the sleeps queued before the stop, so this also checks that they no
    // longer move the rotation.
    EXPECT_EQ(view.activeIndex(), 0);
}

TEST(TSLGettingStartedPageViewTest, NoCalloutOrOneCalloutAfterTheIdleDelay)
{
    GettingStartedPage empty;
    empty.imageSize = QSizeF(400, 200);
    empty.idleDelaySeconds = 1;
    TSLGettingStartedPageView bare(empty, gettingStartedPagesImages(Qt::white));
    GettingStartedManualClock bareClock;
    bare.setSleeper(bareClock.sleeper());
    bare.startRotation();
    bareClock.advanceTo(1);
    // The index becomes 0 after the idle delay even though the page has no callout, so an active
    // index alone does not mean that there is a callout to draw.
    EXPECT_EQ(bare.activeIndex(), 0);
    EXPECT_FALSE(bare.isRotating());
    // No sleep is left behind: with nothing to show, the rotation ends instead of waking up for
    // ever.
    EXPECT_EQ(bareClock.pendingCount(), 0);

    GettingStartedPage single = empty;
    single.defaultDurationSeconds = 2;
    single.callouts = {gettingStartedPagesCallout({10, 10, 40, 30})};
    TSLGettingStartedPageView one(single, gettingStartedPagesImages(Qt::white));
    GettingStartedManualClock clock;
    one.setSleeper(clock.sleeper());
    one.startRotation();
    // A single callout takes turns with the pause: 1 s idle, 2 s shown until 3 s, a pause of 1.5 s
    // until 4.5 s, shown until 6.5 s, and again from 8 s.
    const struct
    {
        double seconds;
        std::optional<int> shown;
    } rows[] = {{1, 0}, {2.9, 0}, {3, {}}, {4.4, {}}, {4.5, 0}, {6.5, {}}, {8, 0}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.seconds);
        clock.advanceTo(row.seconds);
        EXPECT_EQ(one.displayedIndex(), row.shown);
    }
    // A renewed appearance waits for the idle delay again.
    one.startRotation();
    // Starting again clears the active callout at once. The clock stands at 8 s, so the idle delay
    // of 1 s ends at 9 s.
    EXPECT_EQ(one.activeIndex(), std::nullopt);
    clock.advanceTo(9);
    EXPECT_EQ(one.activeIndex(), 0);
}

TEST(TSLGettingStartedPageViewTest, TooltipsSitBesideTheirCalloutAndStayInsideThePage)
{
    const QRectF r(100, 100, 40, 20);
    const QSizeF s(60, 30);
    // The tooltip keeps 2 points from the callout, which spans 100 to 140 across and 100 to 120
    // down. Above gives y = 100 - 30 - 2 = 68 and Trailing x = 140 + 2 = 142. Centred above, x is
    // 120 - 60 / 2 = 90; aligned to the end it is 140 - 60 = 80.
    const struct
    {
        Side side;
        Alignment alignment;
        QPointF origin;
        QPointF anchor;
    } rows[] = {
        {Side::Above, Alignment::Start, {100, 68}, {0, 1}},
        {Side::Above, Alignment::Center, {90, 68}, {0.5, 1}},
        {Side::Above, Alignment::End, {80, 68}, {1, 1}},
        {Side::Below, Alignment::Start, {100, 122}, {0, 0}},
        {Side::Below, Alignment::Center, {90, 122}, {0.5, 0}},
        {Side::Below, Alignment::End, {80, 122}, {1, 0}},
        {Side::Leading, Alignment::Start, {38, 100}, {1, 0}},
        {Side::Leading, Alignment::Center, {38, 95}, {1, 0.5}},
        {Side::Leading, Alignment::End, {38, 90}, {1, 1}},
        {Side::Trailing, Alignment::Start, {142, 100}, {0, 0}},
        {Side::Trailing, Alignment::Center, {142, 95}, {0, 0.5}},
        {Side::Trailing, Alignment::End, {142, 90}, {0, 1}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(int(row.side) * 10 + int(row.alignment));
        GettingStartedTooltip tooltip;
        tooltip.side = row.side;
        tooltip.alignment = row.alignment;
        EXPECT_EQ(TSLGettingStartedPageView::tooltipOrigin(r, tooltip, s), row.origin);
        // The anchor is the point of the tooltip that faces the callout, in fractions of its size.
        // Above with Start gives (0, 1), the bottom left corner.
        EXPECT_EQ(TSLGettingStartedPageView::tooltipAnchor(row.side, row.alignment), row.anchor);
        // A frame of its own places it, whatever the side says.
        tooltip.frame = QRectF(7, 9, 1, 1);
        // Only the frame's top left corner is used here; its size of 1 by 1 does not affect the
        // origin.
        EXPECT_EQ(TSLGettingStartedPageView::tooltipOrigin(r, tooltip, s), QPointF(7, 9));
    }

    const QSizeF page(640, 360);
    // The largest offset is the page less the tooltip: 640 - 60 = 580 and 360 - 30 = 330. For a
    // tooltip larger than the page that would be negative, -60 and -40 here, and 0 wins, so its
    // top left corner stays visible.
    const struct
    {
        QPointF origin;
        QSizeF size;
        QPointF offset;
    } clamps[] = {
        {{100, 100}, {60, 30}, {100, 100}}, {{-20, -5}, {60, 30}, {0, 0}},    {{600, 350}, {60, 30}, {580, 330}},
        {{300, 100}, {700, 400}, {0, 0}},   {{-50, 340}, {60, 30}, {0, 330}},
    };
    for (const auto &row : clamps)
        EXPECT_EQ(TSLGettingStartedPageView::clampedTooltipOffset(row.origin, row.size, page), row.offset)
            << row.origin.x() << "," << row.origin.y();
}

TEST(TSLGettingStartedPageViewTest, DrawsTheFramedPictureTheOutlinesAndTheShownTooltip)
{
    GettingStartedPage page;
    page.imageSize = QSizeF(400, 200);
    // Without an idle delay the first callout is due at 0 s, so advancing the clock to 0 is enough
    // to show it.
    page.idleDelaySeconds = 0;
    page.defaultDurationSeconds = 10;
    // Near the right edge: its tooltip below would stick out and is moved in.
    page.callouts = {gettingStartedPagesCallout({560, 300, 60, 40}), gettingStartedPagesCallout({20, 20, 60, 40})};
    TSLGettingStartedPageView view(page, gettingStartedPagesImages(QColor(20, 60, 200)));
    GettingStartedManualClock clock;
    view.setSleeper(clock.sleeper());
    view.resize(640, 360);
    // The picture keeps its size and is centred in the view: (640 - 400) / 2 = 120 and (360 - 200)
    // / 2 = 80.
    EXPECT_EQ(view.pictureRect(), QRectF(120, 80, 400, 200));
    const QSizeF tooltip = view.tooltipSize(0);
    EXPECT_GT(tooltip.width(), 2 * TSLGettingStartedPageView::TooltipPadding);
    EXPECT_LE(tooltip.width(), GettingStartedTooltip::DefaultMaxWidth);
    EXPECT_GT(tooltip.height(), 2 * TSLGettingStartedPageView::TooltipPadding + 15);
    // The tooltip touches both the right and the bottom edge of the page, so it was moved in along
    // both axes.
    EXPECT_EQ(view.tooltipRect(0), QRectF(QPointF(640 - tooltip.width(), 360 - tooltip.height()), tooltip));

    view.startRotation();
    clock.advanceTo(0);
    ASSERT_EQ(view.displayedIndex(), 0);
    // The hand-moved clock replaces only the sleeps. The spring that brings the tooltip in takes
    // real time, so the test waits for its length and a margin before it grabs the view.
    QTest::qWait(TSLGettingStartedPageView::SpringMilliseconds + 100);
    const QImage image = view.grab().toImage();
    EXPECT_EQ(image.pixelColor(320, 180), QColor(20, 60, 200)) << "the picture in the middle";
    // Five points to the left of the picture, whose edge is at 120, and so within the frame around
    // it.
    const QColor frame = image.pixelColor(115, 180);
    EXPECT_GT(frame.blue(), 200) << "the violet frame outside the picture";
    EXPECT_GT(frame.red(), 120);
    // One point inside the left edge of the second callout, halfway down. Callout 0 is the one
    // shown, so this also checks that the outline of a callout not shown is drawn. The tolerance
    // below leaves room for blending at the edge.
    const QColor outline = image.pixelColor(21, 40);
    const QColor yellow = TSLGettingStartedPageView::highlightColor();
    EXPECT_NEAR(outline.red(), yellow.red(), 40);
    EXPECT_NEAR(outline.green(), yellow.green(), 40);
    EXPECT_LT(outline.blue(), 90);
    // The tooltip covers the callout's corner of the page.
    const QRect tip = view.tooltipRect(0).toRect();
    EXPECT_NE(image.pixelColor(tip.center()), QColor(20, 60, 200));
}

// The title takes the accent; in the dark appearance the selection blue
// (the light one's accent) read at 1.8:1 on the tooltip.
TEST(TSLGettingStartedPageViewTest, TheTooltipTitleStandsOutInBothAppearances)
{
    const struct
    {
        const char *appearance;
        QColor window;
        QColor text;
        QColor highlight;
        QColor link;
    } rows[] = {
        {"light", QColor(239, 239, 239), QColor(0, 0, 0), QColor(48, 140, 198), QColor(0, 0, 255)},
        {"dark", QColor(45, 45, 45), QColor(230, 230, 230), QColor(10, 95, 200), QColor(64, 156, 255)},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.appearance);
        GettingStartedPage page;
        page.imageSize = QSizeF(400, 200);
        page.idleDelaySeconds = 0;
        page.defaultDurationSeconds = 10;
        page.callouts = {gettingStartedPagesCallout({140, 100, 60, 40})};
        // Wide letters with many strokes, so that enough pixels carry the full title colour for
        // the search below.
        page.callouts[0].tooltip.title = QStringLiteral("WWWWWWWW");
        TSLGettingStartedPageView view(page, gettingStartedPagesImages(QColor(250, 250, 250)));
        QPalette palette = view.palette();
        palette.setColor(QPalette::Window, row.window);
        palette.setColor(QPalette::WindowText, row.text);
        palette.setColor(QPalette::Highlight, row.highlight);
        palette.setColor(QPalette::Link, row.link);
        view.setPalette(palette);
        GettingStartedManualClock clock;
        view.setSleeper(clock.sleeper());
        view.resize(640, 360);
        view.startRotation();
        clock.advanceTo(0);
        ASSERT_EQ(view.displayedIndex(), 0);
        QTest::qWait(TSLGettingStartedPageView::SpringMilliseconds + 100);
        const QImage image = view.grab().toImage();
        const QRect box = view.tooltipRect(0).toRect();
        // The tooltip's own fill: in its left padding, halfway down.
        const int padding = int(TSLGettingStartedPageView::TooltipPadding);
        // Nothing is written in the padding, so this pixel shows the fill that the title is read
        // against.
        const QColor background = image.pixelColor(box.left() + padding / 2, box.center().y());
        // The title's line: the padding in, one title height down.
        double best = 1;
        // Starts from 1, the lowest contrast there is: if no pixel passes the colour test below,
        // the check at the end fails instead of passing by default. Neither the greys of the
        // window nor those of the body text pass, as their blue does not exceed their red by more
        // than 60.
        for (int y = box.top() + padding; y < box.top() + padding + 18; ++y)
            for (int x = box.left() + padding; x < box.right() - padding; ++x) {
                const QColor pixel = image.pixelColor(x, y);
                // Only the title's own blue, not the antialiased edges.
                if (pixel.blue() > pixel.red() + 60)
                    best = std::max(best, contrastRatio(pixel.rgb(), background.rgb()));
            }
        EXPECT_GE(best, 3.0) << "the title's blue on the tooltip";
    }
}

TEST(TSLGettingStartedPageViewTest, TheSpringSettlesAndTheYellowComesFromDisplayP3)
{
    EXPECT_EQ(TSLGettingStartedPageView::springValue(0), 0);
    EXPECT_NEAR(TSLGettingStartedPageView::springValue(TSLGettingStartedPageView::SpringMilliseconds / 1000.0), 1,
                0.002);
    qreal peak = 0;
    // Samples every millisecond up to 600 ms. A spring with a damping ratio of 0.78 overshoots by
    // exp(-0.78π / √(1 - 0.78²)), about 2 %, which lies between the two limits below.
    for (int step = 0; step <= 600; ++step)
        peak = std::max(peak, TSLGettingStartedPageView::springValue(step / 1000.0));
    EXPECT_GT(peak, 1.0) << "a damping of 0.78 overshoots a little";
    EXPECT_LT(peak, 1.03);

    const QColor yellow = TSLGettingStartedPageView::highlightColor();
    EXPECT_GT(yellow.redF(), 0.99);
    EXPECT_GT(yellow.greenF(), 0.85);
    EXPECT_LT(yellow.blueF(), 0.05) << "P3's blue of 0.05 lies outside sRGB's yellow";
}

TEST(TSLGettingStartedPageHostingControllerTest, LoadsItsPageOnceAndRestartsOnEveryAppearance)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    QDir().mkpath(root.filePath(QStringLiteral("Pages")));
    QFile description(root.filePath(QStringLiteral("Pages/CompareText.plist")));
    ASSERT_TRUE(description.open(QIODevice::WriteOnly));
    // The callout list is empty, and such a page stops rotating once its idle delay is over. This
    // test runs on real time, so the delay of 30 s is what keeps isRotating() true while the
    // checks run.
    description.write(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
        "<key>imageName</key><string>CompareText</string>"
        "<key>imageSize</key><dict><key>width</key><integer>400</integer><key>height</key><integer>200</integer></dict>"
        "<key>idleDelaySeconds</key><real>30</real><key>defaultDurationSeconds</key><integer>4</integer>"
        "<key>callouts</key><array/></dict></plist>");
    // Closed before the page is loaded, so that the whole text has been written to the file and
    // not left in its buffer.
    description.close();
    ASSERT_TRUE(gettingStartedPagesImages(Qt::white).light.standard.save(
        root.filePath(QStringLiteral("Pages/CompareText.png"))));

    EXPECT_EQ(TSLWelcomeGettingStartedViewController::pageNameForIdentifier(Item::CompareTextIdentifier),
              QStringLiteral("Pages/CompareText"));
    TSLGettingStartedPageHostingController controller;
    controller.setResourceRoot(root.path());
    controller.setPageName(TSLWelcomeGettingStartedViewController::pageNameForIdentifier(Item::CompareTextIdentifier));
    // The number counts appearances: setting the root and the page name leaves it at 0, and each
    // show adds one. Hiding stops the rotation but does not change it.
    EXPECT_EQ(controller.appearanceID(), 0);
    controller.view()->resize(640, 360);
    controller.view()->show();
    ASSERT_NE(controller.pageView(), nullptr);
    EXPECT_EQ(controller.pageView()->page().imageSize, QSizeF(400, 200));
    EXPECT_EQ(controller.appearanceID(), 1);
    EXPECT_TRUE(controller.pageView()->isRotating());
    controller.view()->hide();
    EXPECT_FALSE(controller.pageView()->isRotating());
    controller.view()->show();
    EXPECT_EQ(controller.appearanceID(), 2);
    EXPECT_TRUE(controller.pageView()->isRotating());

    // A page that does not load leaves the view empty.
    TSLGettingStartedPageHostingController missing;
    missing.setResourceRoot(root.path());
    missing.setPageName(QStringLiteral("Pages/Nowhere"));
    missing.view()->show();
    EXPECT_EQ(missing.pageView(), nullptr);
}

// Every feature page of the tour ships its description and pictures.
TEST(TSLGettingStartedPageHostingControllerTest, EveryFeaturePageOfTheTourHasADescription)
{
    const QStringList identifiers = Item::contentIdentifiers();
    // Skips the first identifier and takes the seven after it. Adding or moving a page in the tour
    // means adjusting this range.
    for (const QString &identifier : identifiers.mid(1, 7)) {
        SCOPED_TRACE(identifier.toStdString());
        // No resource root is set here, so the loader looks in its default place and finds the
        // pages that ship with the application.
        const auto loaded = TSLGettingStartedPageLoader().loadPageWithImages(
            TSLWelcomeGettingStartedViewController::pageNameForIdentifier(identifier));
        ASSERT_TRUE(loaded);
        const GettingStartedPage &page = loaded->first;
        EXPECT_FALSE(page.callouts.isEmpty());
        // The frame adds 10 points on every side, 20 in each direction, which leaves at most 620
        // by 340 points for the picture.
        EXPECT_LE(page.imageSize.width() + 20, 640) << "the frame fits the page area";
        EXPECT_LE(page.imageSize.height() + 20, 360);
        // Callouts are placed in the coordinates of the whole page area, not in those of the
        // picture, so they may lie outside the picture but not outside 640 by 360.
        for (const GettingStartedCallout &callout : page.callouts)
            EXPECT_TRUE(QRectF(0, 0, 640, 360).contains(callout.rect)) << callout.tooltip.title.toStdString();
        EXPECT_FALSE(loaded->second.light.imageForDevicePixelRatio(1).isNull());
    }
}

} // namespace

#include "TSLWelcomeGettingStartedPagesTest.moc"
