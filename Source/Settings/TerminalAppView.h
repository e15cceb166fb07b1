#pragma once

#include "TSLHelperApp.h"

#include <QList>
#include <QString>
#include <QWidget>

class AppPickerButton;
class QLabel;
class TSLTerminalHelper;

// The settings row in which the user picks the terminal that folders open
// in: a pop-up menu of every supported terminal (its icon and name), the
// choice ticked; terminals that are not installed are listed but cannot be
// picked. The list is read again each time the row is shown. Main thread.
class TerminalAppView : public QWidget
{
    Q_OBJECT

public:
    // The selection starts as the helper's preferred terminal (with its check).
    TerminalAppView(TSLTerminalHelper &helper, double width, QWidget *parent = nullptr);

    const QString &selectedTerminalAppID() const { return m_selectedTerminalAppID; }
    const QList<TSLHelperApp> &supportedTerminalApps() const { return m_supportedTerminalApps; }
    AppPickerButton *picker() const { return m_picker; }
    // Reads the list from the helper, as showing the row does.
    void reload();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void rebuild();
    void pick(const QString &bundleID);

    TSLTerminalHelper &m_helper;
    QString m_selectedTerminalAppID;
    QList<TSLHelperApp> m_supportedTerminalApps;
    AppPickerButton *m_picker;
    QLabel *m_emptyText;
};
