#pragma once

#include <QList>
#include <QWidget>

class PLUserDefaults;
class QActionGroup;
class QStackedWidget;
class QToolBar;
class SettingsPane;

// The helper's settings window: a toolbar item per pane (General,
// Shortcuts, About; the toolbar hidden when there is only one pane) over the
// chosen pane. Ctrl+W hides the window, Ctrl+Q quits the helper. Made on
// first use and kept; main thread.
class SettingsWindowController : public QWidget
{
    Q_OBJECT

public:
    explicit SettingsWindowController(PLUserDefaults &defaults, QWidget *parent = nullptr);

    const QList<SettingsPane *> &settings() const { return m_settings; }
    QToolBar *toolbar() const { return m_toolbar; }
    SettingsPane *selectedPane() const;
    void selectPane(const QString &paneIdentifier);

    // Shows the window in front and gives it the keyboard.
    void showWindow();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QList<SettingsPane *> m_settings;
    QToolBar *m_toolbar;
    QActionGroup *m_paneItems;
    QStackedWidget *m_panes;
};
