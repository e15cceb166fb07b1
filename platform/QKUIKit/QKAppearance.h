#pragma once

#include <QObject>

// The kit's notice that the application's appearance changed (the
// QKAppearanceDidChangeNotification of the kit): sent whenever the
// application palette changes, light to dark or back. Made on first use,
// after the application object; main thread only.
class QKAppearance : public QObject
{
    Q_OBJECT

public:
    static QKAppearance &shared();

signals:
    void appearanceDidChange();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QKAppearance();
};
