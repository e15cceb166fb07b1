#pragma once

#include "TSLSyntaxHighlighterThemeTuple.h"

#include <QMetaObject>
#include <QWidget>

#include <optional>

class OptionRow;
class QCheckBox;
class QLabel;
class QToolButton;

// The Text pane's menu of syntax-colouring themes ("highlightTheme"). Each
// time it is shown it reads the theme folders again and tells open
// comparisons of the key; a choice stores the theme's name, which they
// follow. A stored name no theme has is still shown. Main thread.
class TextThemeView : public QWidget
{
    Q_OBJECT

public:
    // The menu's entries in order: theme names, none for a separator (after
    // the third built-in theme when there are four or more, and before the
    // user's themes).
    static QList<std::optional<QString>> themeMenuEntries(const QList<TSLSyntaxHighlighterThemeTuple> &themes);

    explicit TextThemeView(double pickerWidth, QWidget *parent = nullptr);

    QToolButton *themeMenuButton() const { return m_menuButton; }
    // "No Themes found", shown in place of the menu while there is no theme.
    QLabel *noThemesLabel() const { return m_noThemesLabel; }
    const QList<TSLSyntaxHighlighterThemeTuple> &themes() const { return m_themes; }

    void reloadThemeList();
    void selectTheme(const QString &name);

protected:
    void showEvent(QShowEvent *event) override;

private:
    QList<TSLSyntaxHighlighterThemeTuple> m_themes;
    QToolButton *m_menuButton;
    QLabel *m_noThemesLabel;
    QMetaObject::Connection m_subscription;
};

// The switch "Highlight Syntax using Theme" ("TSHighlightSyntaxUserDefaultsKey"),
// which open comparisons follow. Main thread.
class TextHighlightSyntaxView : public QWidget
{
    Q_OBJECT

public:
    explicit TextHighlightSyntaxView(QWidget *parent = nullptr);

    QCheckBox *toggle() const { return m_toggle; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QCheckBox *m_toggle;
    QMetaObject::Connection m_subscription;
};
