#pragma once

#include <QToolButton>

class QLabel;

// The button of the software update page's settings toolbar item: a
// borderless toolbar button whose picture fills it with 3 points to spare on
// every side. Main thread.
class TSLSoftwareUpdateSettingsButton : public QToolButton
{
    Q_OBJECT

public:
    explicit TSLSoftwareUpdateSettingsButton(QWidget *parent = nullptr);

    QLabel *imageView() const { return m_imageView; }
    void setImageView(QLabel *imageView);

private:
    QLabel *m_imageView;
};
