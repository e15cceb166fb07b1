// The state folder follows XDG_STATE_HOME only when it is an absolute path;
// otherwise the base directory rules' default under the home folder holds.
#include "PLApplicationStateFolder.h"

#include <QDir>

#include <gtest/gtest.h>

#include <optional>

namespace {

// Replaces XDG_STATE_HOME for the lifetime of one object and puts the earlier state back in the
// destructor, so a case cannot leak into the next one or into other tests.
class PLApplicationStateFolderEnvironment
{
public:
    // An empty optional removes the variable, while an empty byte array sets it to an empty
    // string; the cases below need both states.
    explicit PLApplicationStateFolderEnvironment(const std::optional<QByteArray> &value)
        : m_hadValue(qEnvironmentVariableIsSet("XDG_STATE_HOME"))
        , m_oldValue(qgetenv("XDG_STATE_HOME"))
    {
        if (value)
            qputenv("XDG_STATE_HOME", *value);
        else
            qunsetenv("XDG_STATE_HOME");
    }
    ~PLApplicationStateFolderEnvironment()
    {
        if (m_hadValue)
            qputenv("XDG_STATE_HOME", m_oldValue);
        else
            qunsetenv("XDG_STATE_HOME");
    }

private:
    // Kept apart from the value because qgetenv() gives an empty array both for an unset variable
    // and for an empty one.
    bool m_hadValue;
    QByteArray m_oldValue;
};

} // namespace

TEST(PLApplicationStateFolderTest, FollowsOnlyAnAbsoluteStateHome)
{
    const QString fallback = QDir::homePath() + QStringLiteral("/.local/state/app.tessellarium.v4");
    const struct
    {
        std::optional<QByteArray> stateHome;
        QString expected;
    } cases[] = {
        {QByteArray("/var/tmp/state"), QStringLiteral("/var/tmp/state/app.tessellarium.v4")},
        {std::nullopt, fallback},
        {QByteArray(""), fallback},
        {QByteArray("relative/state"), fallback},
    };
    for (const auto &testCase : cases) {
        const PLApplicationStateFolderEnvironment environment(testCase.stateHome);
        const QString label = testCase.stateHome ? QString::fromUtf8(*testCase.stateHome) : QStringLiteral("(unset)");
        // The variable changes between passes within one process, so both functions have to follow
        // its current value, not an answer kept from an earlier call.
        EXPECT_EQ(PLApplicationStateFolder::path(), testCase.expected) << label.toStdString();
        EXPECT_EQ(PLApplicationStateFolder::subfolderPath(QStringLiteral("Logs")),
                  testCase.expected + QStringLiteral("/Logs"))
            << label.toStdString();
    }
}
