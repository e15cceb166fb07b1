#pragma once

#include "QKViewController.h"
#include "TSLWelcomeMainTabChildViewController.h"

// An empty welcome page that only names itself: it holds the place of a page
// whose content is not built yet (getting started). Main thread only.
class TSLWelcomePlaceholderViewController : public QKViewController, public TSLWelcomeMainTabChildViewController
{
    Q_OBJECT

public:
    explicit TSLWelcomePlaceholderViewController(const QString &title, QObject *parent = nullptr);

    std::optional<QString> windowTitle() const override { return m_title; }

protected:
    void loadView() override;

private:
    QString m_title;
};
