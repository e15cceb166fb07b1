#pragma once

#include <QWidget>

#include <functional>

class HelpButton;

// A HelpButton that shows caller-made content in a popover of the given
// width; the content is made afresh each time the popover opens. Main thread.
class HelpButtonWithPopover : public QWidget
{
    Q_OBJECT

public:
    HelpButtonWithPopover(double contentWidth, std::function<QWidget *()> content, QWidget *parent = nullptr);

    HelpButton *button() const { return m_button; }
    bool showHelp() const;

private:
    void openPopover();

    double m_contentWidth;
    std::function<QWidget *()> m_content;
    HelpButton *m_button;
};
