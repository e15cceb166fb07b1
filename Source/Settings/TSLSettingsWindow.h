#pragma once

#include "TSLSettingsPane.h"

#include <QList>
#include <QMainWindow>

class QActionGroup;
class QStackedWidget;
class QToolBar;

// The settings window: a toolbar with one item per pane (hidden when there is
// only one) over the content of the chosen pane. Each pane's content is built
// when the window is made. The window takes the height of the chosen pane's
// content, never more than the screen has room for (the content scrolls
// then), and follows it when the content changes. The window deletes itself
// when closed and tells so through windowWillClose(). Main thread.
class TSLSettingsWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit TSLSettingsWindow(const QList<TSLSettingsPane> &panes, QWidget *parent = nullptr);

    QStringList paneIdentifiers() const;
    QString selectedPaneIdentifier() const;
    // Shows the pane with the identifier; an unknown identifier (or none) shows the first pane.
    void selectPane(const QString &identifier);
    QToolBar *toolbar() const { return m_toolbar; }
    QWidget *contentOfPane(const QString &identifier) const;

signals:
    void windowWillClose();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void scheduleFitToSelectedPane();
    void fitToSelectedPane();

    QList<TSLSettingsPane> m_panes;
    bool m_fitScheduled = false;
    QToolBar *m_toolbar;
    QStackedWidget *m_stack;
    QActionGroup *m_actions;
};
