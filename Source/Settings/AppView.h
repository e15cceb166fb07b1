#pragma once

#include <QIcon>
#include <QString>
#include <QWidget>

class QLabel;

// An application shown as its 16 × 16 icon and its name side by side, as the
// settings rows list outside programs. A width of 0 leaves the row at its
// natural width. Main thread.
class AppView : public QWidget
{
    Q_OBJECT

public:
    AppView(const QIcon &icon, const QString &name, double width = 0, double spacing = 6, QWidget *parent = nullptr);

    void setApp(const QIcon &icon, const QString &name);
    QString name() const;
    double spacing() const;

private:
    QLabel *m_icon;
    QLabel *m_name;
};
