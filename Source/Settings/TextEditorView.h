#pragma once

#include "TSLHelperApp.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWidget>

class AppPickerButton;
class HelpButton;
class QLabel;
class QMenu;
class TSLTextEditorHelper;

// The settings row in which the user picks the text editor that files open
// in: a pop-up menu of every supported editor, those of one group in a
// submenu, the current choice ticked and shown as the title; editors that
// cannot be used are listed, disabled, with their reason as tooltip. The row
// stores nothing itself: it hands each choice to the helper and follows the
// helper's change signal. Beside it, the help button opens the help page on
// text editing, or with Ctrl+Alt held the editor check window. Main thread.
class TextEditorView : public QWidget
{
    Q_OBJECT

public:
    // The selection starts as the helper's preferred editor.
    TextEditorView(TSLTextEditorHelper &helper, double pickerWidth, QUrl helpURL, QWidget *parent = nullptr);

    // Null when no editor is selected.
    const QString &selectedEditorAppID() const { return m_selectedEditorAppID; }
    void setSelectedEditorAppID(const QString &bundleID);
    const QList<TSLHelperApp> &supportedEditorApps() const { return m_supportedEditorApps; }
    bool isLoading() const { return m_isLoading; }
    AppPickerButton *picker() const { return m_picker; }
    AppPickerButton *loadingPlaceholder() const { return m_loading; }
    QLabel *emptyText() const { return m_emptyText; }
    HelpButton *helpButton() const { return m_help; }
    // The latest editor check window, while it is open.
    QWidget *debugWindow() const;
    // Asks the helper for the list, as showing the row does.
    void load();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void rebuild();
    void addEditorEntry(QMenu *menu, const TSLHelperApp &app);
    void followHelper();
    void showHelpChanged(bool show);
    void openEditorCheckWindow();

    TSLTextEditorHelper &m_helper;
    double m_pickerWidth;
    QUrl m_helpURL;
    QString m_selectedEditorAppID;
    QList<TSLHelperApp> m_supportedEditorApps;
    bool m_isLoading = false;
    QPointer<QWidget> m_debugWindow;
    AppPickerButton *m_picker;
    AppPickerButton *m_loading;
    QLabel *m_emptyText;
    HelpButton *m_help;
};
