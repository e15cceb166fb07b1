#pragma once

#include "ApplicationShellTestSupport.h"

#include "PLUserDefaults.h"
#include "TSCLIProxy.h"
#include "TSLWelcomeWindow.h"
#include "TSLWelcomeWindowController.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// The welcome window's controller while its window shows; none otherwise.
inline TSLWelcomeWindowController *shownWelcomeWindowController()
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        auto *welcome = qobject_cast<TSLWelcomeWindow *>(window);
        if (welcome && welcome->isVisible())
            return qobject_cast<TSLWelcomeWindowController *>(welcome->windowController());
    }
    return nullptr;
}

// This process as the running application, past its first launch, serving
// the tool's socket (with its start-up window open, unless the controller
// type shows none); the processes a test starts are ended with it, and its
// documents closed.
template <typename Controller> class TSRunningApplicationFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        PLUserDefaults::standardUserDefaults().setObject(false, TSApplicationController::TSApplicationFirstLaunchKey);
        QObject::connect(&documents(), &TSDocumentController::didAddDocument, &delegate,
                         [this](TSDocument *document) { added.append(document); });
        delegate.applicationDidFinishLaunching();
        ASSERT_TRUE(delegate.cliProxy() && delegate.cliProxy()->isListening());
    }
    void TearDown() override
    {
        closeAllDocuments();
        for (QProcess *process : processes) {
            process->kill();
            process->waitForFinished();
            delete process;
        }
        PLUserDefaults::standardUserDefaults().removeObjectForKey(TSApplicationController::TSApplicationFirstLaunchKey);
    }
    TSDocumentController &documents() { return TSDocumentController::sharedDocumentController(); }
    QString path(const QString &name) const { return QDir(folder.path()).filePath(name); }
    static bool finished(const QProcess *process) { return process->state() == QProcess::NotRunning; }

    QProcess *start(const QString &program, const QStringList &arguments,
                    const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment(),
                    const QString &directory = QString())
    {
        auto *process = new QProcess;
        processes.append(process);
        process->setProgram(program);
        process->setArguments(arguments);
        process->setWorkingDirectory(directory.isEmpty() ? folder.path() : directory);
        process->setProcessEnvironment(environment);
        process->setStandardInputFile(QProcess::nullDevice());
        process->start();
        return process;
    }

    QTemporaryDir folder;
    Controller delegate;
    // Every document made since the launch, in order.
    QList<QPointer<TSDocument>> added;
    QList<QProcess *> processes;
};

using TSRunningApplicationTest = TSRunningApplicationFixture<TSApplicationController>;

// A repository whose git reads only a configuration of the test's own, in
// which the difftool "tessellarium" runs the given command.
class TSGitDifftoolRepository
{
public:
    TSGitDifftoolRepository(const QString &folder, const QString &difftoolCommand)
        : path(QDir(folder).filePath(QStringLiteral("repository")))
    {
        QDir().mkpath(path);
        const QString configuration = QDir(folder).filePath(QStringLiteral("gitconfig"));
        writeFile(configuration,
                  QStringLiteral("[user]\n\tname = Test\n\temail = test@example.com\n"
                                 "[init]\n\tdefaultBranch = main\n"
                                 "[difftool \"tessellarium\"]\n\tcmd = \"%1\"\n")
                      .arg(configurationValue(difftoolCommand))
                      .toUtf8());
        environment.insert(QStringLiteral("GIT_CONFIG_GLOBAL"), configuration);
        environment.insert(QStringLiteral("GIT_CONFIG_NOSYSTEM"), QStringLiteral("1"));
    }

    // git's output; a failing git fails the test.
    QString git(const QStringList &arguments) const { return QString::fromUtf8(gitBytes(arguments)); }
    QByteArray gitBytes(const QStringList &arguments) const
    {
        QProcess process;
        process.setProgram(QStringLiteral("git"));
        process.setArguments(arguments);
        process.setWorkingDirectory(path);
        process.setProcessEnvironment(environment);
        process.start();
        // Adding and committing thousands of files takes git a while on a busy machine.
        EXPECT_TRUE(process.waitForFinished(300000)) << arguments.join(u' ').toStdString();
        EXPECT_EQ(process.exitCode(), 0) << arguments.join(u' ').toStdString();
        return process.readAllStandardOutput();
    }
    void write(const QString &relativePath, const QByteArray &contents) const
    {
        const QString file = QDir(path).filePath(relativePath);
        QDir().mkpath(QFileInfo(file).absolutePath());
        writeFile(file, contents);
    }

    const QString path;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();

private:
    // The command as `git config` writes it: the file's own quoting would
    // otherwise take the quotes around "$MERGED" and the other names away.
    static QString configurationValue(QString command)
    {
        return command.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\""));
    }
};
