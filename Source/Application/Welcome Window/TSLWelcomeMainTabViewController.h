#pragma once

#include "QKViewController.h"

#include <QList>
#include <QPointer>
#include <QString>

class QStackedWidget;
class TSLWelcomeWindowContext;

// The welcome window's pages, one per page identifier, of which one shows at
// a time: choosing one fades it in, records it in the window's context,
// moves the focus into it when asked and lets the window controller apply
// the page's title and toolbar. The pages are the controller's children;
// main thread only.
class TSLWelcomeMainTabViewController : public QKViewController
{
    Q_OBJECT

public:
    static constexpr int MinimumPageWidth = 600;
    static constexpr int MinimumPageHeight = 564;
    static constexpr int CrossFadeMilliseconds = 150;

    explicit TSLWelcomeMainTabViewController(QObject *parent = nullptr);

    // Takes the page (owned from now on) under the identifier.
    void addTabViewItem(const QString &identifier, QKViewController *page);
    QKViewController *pageWithIdentifier(const QString &identifier) const;
    QStringList identifiers() const;
    const QString &currentIdentifier() const { return m_currentIdentifier; }
    QKViewController *currentViewController() const;

    // Unknown identifiers change nothing.
    void selectItemWithIdentifier(const QString &identifier, bool moveFirstResponder, TSLWelcomeWindowContext *context);
    // The page goes back to its start without being selected.
    void resetItemWithIdentifier(const QString &identifier, bool moveFirstResponder, TSLWelcomeWindowContext *context);
    void updateTitlebarForTabViewItem(QKViewController *page);

signals:
    void currentIdentifierChanged(const QString &identifier);

protected:
    void loadView() override;

private:
    QStackedWidget *stack();
    void moveFirstResponderToPage(QKViewController *page);
    void crossFadeTo(QWidget *pageView);
    // Analytics hear of a page the user chose while the window shows.
    void trackPageShown(const QString &identifier, const TSLWelcomeWindowContext *context);

    QList<QPair<QString, QPointer<QKViewController>>> m_items;
    QString m_currentIdentifier;
};
