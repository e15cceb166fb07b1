#pragma once

#include "ApplicationShellTestSupport.h"

#include "PLUserDefaults.h"
#include "TSCLIProxy.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// This process as the running application, past its first launch, serving
// the tool's socket with its start-up window open; the processes a test
// starts are ended with it, and its documents closed.
class TSRunningApplicationTest : public ::testing::Test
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

    QProcess *start(const QString &program, const QStringList &arguments)
    {
        auto *process = new QProcess;
        processes.append(process);
        process->setProgram(program);
        process->setArguments(arguments);
        process->setWorkingDirectory(folder.path());
        process->setStandardInputFile(QProcess::nullDevice());
        process->start();
        return process;
    }

    QTemporaryDir folder;
    TSApplicationController delegate;
    // Every document made since the launch, in order.
    QList<QPointer<TSDocument>> added;
    QList<QProcess *> processes;
};
