#pragma once

#include "TSLTSDiffInstallationTexts.h"
#include "TSWindowController.h"

class QLabel;
class QProgressBar;
class QPushButton;

// The small window that explains and confirms installing, updating,
// repairing or removing the tsdiff link. It reports its two buttons as
// signals; the integration window decides what they do. Main thread only.
class TSLTSDiffInstallationWindowController : public TSWindowController
{
    Q_OBJECT

public:
    explicit TSLTSDiffInstallationWindowController(QObject *parent = nullptr);

    // Every change rewrites the title, explanation and action button.
    void setTextsInput(const TSLTSDiffInstallationTexts::Input &input);
    const TSLTSDiffInstallationTexts::Input &textsInput() const { return m_input; }
    // While set, the spinner turns and the action button cannot be clicked.
    void setShowProgress(bool showProgress);
    void showWindow();

    QPushButton *actionButton() const { return m_actionButton; }

signals:
    void actionButtonClicked();
    void closeButtonClicked();

protected:
    void windowDidLoad() override;

private:
    void updateTexts();

    TSLTSDiffInstallationTexts::Input m_input;
    QLabel *m_titleLabel = nullptr;
    QLabel *m_explanationLabel = nullptr;
    QPushButton *m_closeButton = nullptr;
    QPushButton *m_actionButton = nullptr;
    QProgressBar *m_progressSpinner = nullptr;
};
