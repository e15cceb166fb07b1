/*
 * Plays the document behind a file list, so that a test can steer its answers through public
 * fields and read back what was called. Close prompts are answered at once, inside the call,
 * whereas alerts stay open until the test runs the stored completion.
 */
#pragma once

#include "TSFileArrayControllerDocument.h"

#include <QObject>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <memory>

// A document that answers the save prompt as told and records what it hears.
class FakeFileListDocument : public QObject, public TSFileArrayControllerDocument
{
public:
    bool answer = true;
    bool autoSelectLastItem = false;
    bool merge = false;
    QVariantMap options;
    int prompts = 0;
    int removals = 0;

    void canCloseDocumentKeepingWindow(std::function<void(bool)> completion) override
    {
        // Counted first, so a completion that looks at the count already sees this prompt. The
        // completion runs before the method returns.
        ++prompts;
        completion(answer);
    }
    void clearDocumentChangeCount() override { }
    bool shouldAutoSelectLastItem() const override { return autoSelectLastItem; }
    void setShouldAutoSelectLastItem(bool autoSelect) override { autoSelectLastItem = autoSelect; }
    bool isMerge() const override { return merge; }
    QVariantMap currentDifferenceOptions() const override { return options; }
    void fileArrayControllerDidRemoveFile(TSFileArrayController &, const std::shared_ptr<TSFile> &) override
    {
        ++removals;
    }

    bool edited = false;
    bool folderComparison = false;
    bool prompting = false;
    QStringList alertTexts;
    std::function<void(int)> pendingAlert;

    // Gives the same answer for every resource.
    bool isDocumentEditedForResource(const TSResource &) const override { return edited; }
    bool isFolderComparison() const override { return folderComparison; }
    bool currentlyPromptingForExternalChange() const override { return prompting; }
    void setCurrentlyPromptingForExternalChange(bool value) override { prompting = value; }
    void showCriticalAlert(const QString &message, const QString &informative, const QStringList &buttons,
                           std::function<void(int)> completion) override
    {
        // Holds the latest alert only, as message, informative text and then the button titles in
        // order.
        alertTexts = QStringList{message, informative} + buttons;
        // Kept and not called, which leaves the alert unanswered until the test calls it. Another
        // alert replaces a completion still waiting here.
        pendingAlert = std::move(completion);
    }
    void addTSResource(const std::shared_ptr<TSResource> &, int) override { }
};
