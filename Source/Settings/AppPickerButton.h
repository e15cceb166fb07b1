#pragma once

#include <QPushButton>

class AppView;
class QMenu;

// The pop-up button of the application pickers: its title is an AppView (an
// icon and a name) or a plain text, and a click opens its menu. Main thread.
class AppPickerButton : public QPushButton
{
    Q_OBJECT

public:
    explicit AppPickerButton(double width, QWidget *parent = nullptr);

    // An application as the title.
    void setTitleApp(const QIcon &icon, const QString &name);
    // A text without an icon as the title.
    void setTitleText(const QString &text);
    QString titleText() const;
    QMenu *pickerMenu() const { return m_menu; }

private:
    AppView *m_title;
    QMenu *m_menu;
};
