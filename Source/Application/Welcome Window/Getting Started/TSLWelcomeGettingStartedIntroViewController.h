#pragma once

#include "QKViewController.h"
#include "TSLWelcomeGettingStartedContentItem.h"

class QPushButton;

// The tour's first page: its greeting, the line under it and the button
// that starts the tour (forward to the content controller). Main thread only.
class TSLWelcomeGettingStartedIntroViewController : public QKViewController
{
    Q_OBJECT

public:
    explicit TSLWelcomeGettingStartedIntroViewController(TSLWelcomeGettingStartedContentItem item, QObject *parent = nullptr);

    QPushButton *continueButton() const { return m_continueButton; }

protected:
    void loadView() override;

private:
    TSLWelcomeGettingStartedContentItem m_item;
    QPushButton *m_continueButton = nullptr;
};
