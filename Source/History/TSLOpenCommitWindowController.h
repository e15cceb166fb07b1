#pragma once

#include "TSWindowController.h"

#include <QString>

class TSLOpenCommitViewController;

// The one open-commit window, made on first use and kept for the
// application's life. Whenever it becomes the active window it reads the
// clipboard and looks the text up when it can be a commit hash (1 to 40
// hexadecimal digits and nothing else); the clipboard's text is never sent
// anywhere. Main thread only.
class TSLOpenCommitWindowController : public TSWindowController
{
    Q_OBJECT

public:
    static inline const QString WindowTitle = QStringLiteral("Open Commit");

    static TSLOpenCommitWindowController &sharedWindowController();
    explicit TSLOpenCommitWindowController(QObject *parent = nullptr);

    TSLOpenCommitViewController *contentViewController() const { return m_contentViewController; }
    // Shows the window in front.
    void showWindow();
    // Looks up the clipboard's text when it is a potential hash.
    void checkPasteboard();

protected:
    void windowDidLoad() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TSLOpenCommitViewController *m_contentViewController;
};
