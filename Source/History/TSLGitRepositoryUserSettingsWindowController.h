#pragma once

#include "QKWindowController.h"

class TSLGitRepositoryUserSettingsViewController;

// The window of the repository settings sheet: an application-modal dialog
// titled by its content, movable by its background. Closing it ends the run
// like Cancel. Main thread only.
class TSLGitRepositoryUserSettingsWindowController : public QKWindowController
{
    Q_OBJECT
public:
    explicit TSLGitRepositoryUserSettingsWindowController(QObject *parent = nullptr);

    TSLGitRepositoryUserSettingsViewController *contentViewController() const { return m_content; }
    // Runs the window until its content ends the run; the response.
    int runModal();
    void windowWillClose();

protected:
    void loadWindow() override;
    void windowDidLoad() override;

private:
    TSLGitRepositoryUserSettingsViewController *m_content = nullptr;
};
