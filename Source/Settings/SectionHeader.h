#pragma once

#include <QLabel>

// The bold caption, title and colon, that opens a group of options in a
// settings pane. Main thread.
class SectionHeader : public QLabel
{
    Q_OBJECT

public:
    explicit SectionHeader(const QString &title, QWidget *parent = nullptr);
};
