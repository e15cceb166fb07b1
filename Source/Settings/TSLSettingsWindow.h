#pragma once

#include "TSLSettingsPane.h"

#include <QList>
#include <QMainWindow>

class QActionGroup;
class QStackedWidget;
class QToolBar;

// The settings window: a toolbar with one item per pane (hidden when there is
// only one) over the content of the chosen pane. Each pane's content is built
// when the window is made. The window deletes itself when closed and tells so
// through windowWillClose(). Main thread.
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

private:
    QList<TSLSettingsPane> m_panes;
    QToolBar *m_toolbar;
    QStackedWidget *m_stack;
    QActionGroup *m_actions;
};
