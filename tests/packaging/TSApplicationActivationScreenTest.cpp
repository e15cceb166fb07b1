// Activation from outside (a launcher click, `org.freedesktop.Application.Activate`)
// of a running program that shows no window: the welcome window comes forward,
// also when a tool started the program.
#include "GitToolScreenFixture.h"

#include <sys/wait.h>

namespace {

class TSApplicationActivationScreenTest : public GitToolScreenFixture
{
protected:
    void TearDown() override
    {
        m_application.terminate();
        if (!m_application.waitForFinished(10000))
            m_application.kill();
        m_application.waitForFinished();
    }

    int activate()
    {
        return QProcess::execute(QStringLiteral("gdbus"),
                                 {QStringLiteral("call"), QStringLiteral("--session"), QStringLiteral("--dest"),
                                  QStringLiteral("app.tessellarium.v4"), QStringLiteral("--object-path"),
                                  QStringLiteral("/app/tessellarium/v4"), QStringLiteral("--method"),
                                  QStringLiteral("org.freedesktop.Application.Activate"), QStringLiteral("{}")});
    }

    QProcess m_application;
};

TEST_F(TSApplicationActivationScreenTest, ActivationWithNoWindowOpensTheWelcomeWindowInARunAToolStarted)
{
    // Started as tsdiff starts it: no window of its own at launch.
    QProcessEnvironment environment = m_environment;
    environment.insert(QStringLiteral("TSApplicationLaunchedFromTSDiff"), QStringLiteral("1"));
    m_application.setProcessEnvironment(environment);
    m_application.start(Application, {});
    ASSERT_TRUE(m_application.waitForStarted());
    ASSERT_TRUE(waitUntil([&] { return ownsBusName(QStringLiteral("app.tessellarium.v4")); }, 30000))
        << "the application never took its bus name";
    // The welcome window is titled after its page: a fresh configuration shows the recent comparisons.
    const QString welcomeTitle = QStringLiteral("Recent Comparisons");
    EXPECT_FALSE(m_windows.windowNamed(welcomeTitle).has_value());

    ASSERT_EQ(activate(), 0);
    std::optional<xcb_window_t> welcome;
    EXPECT_TRUE(waitUntil([&] { return (welcome = m_windows.windowNamed(welcomeTitle)).has_value(); }, 20000))
        << "activation showed no window";
    if (welcome) {
        EXPECT_EQ(m_windows.processID(*welcome), m_application.processId());
    }
}

} // namespace
