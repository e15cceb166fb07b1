/*
 * Offers the choice of a syntax theme and the switch for syntax colouring, and passes changes of
 * both keys on to open comparisons. Each showing of the theme view reloads the themes and rebuilds
 * the menu from themeMenuEntries(). Choosing an entry merely stores its name; the button text and
 * the notifier follow by observing the key. Both views renew their notifier subscription whenever
 * they are shown.
 */
#include "TextThemeView.h"

#include "TSLPreferenceBindings.h"
#include "TSLPreferences.h"
#include "TSLSyntaxHighlighterThemeProvider.h"
#include "TSTextScopeUserDefaultsNotifier.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

static constexpr int kBuiltInThemesBeforeSeparator = 3;
static constexpr int kHighlightSyntaxBottomInset = 10;

QList<std::optional<QString>> TextThemeView::themeMenuEntries(const QList<TSLSyntaxHighlighterThemeTuple> &themes)
{
    QList<std::optional<QString>> entries;
    QStringList userThemes;
    qsizetype builtInCount = 0;
    for (const TSLSyntaxHighlighterThemeTuple &theme : themes)
        builtInCount += theme.builtIn ? 1 : 0;
    // Counts built-in themes alone, so user themes lying between them in the list do not shift the
    // separator.
    qsizetype builtInIndex = 0;
    for (const TSLSyntaxHighlighterThemeTuple &theme : themes) {
        if (!theme.builtIn) {
            userThemes.append(theme.name);
            continue;
        }
        entries.append(theme.name);
        // With built-in themes A, B, C, D and a user theme U the entries are A, B, C, none, D,
        // none, U. With just three built-in themes this separator is left out, so it cannot meet
        // the one before the user themes.
        if (builtInIndex == kBuiltInThemesBeforeSeparator - 1 && builtInCount > kBuiltInThemesBeforeSeparator)
            entries.append(std::nullopt);
        ++builtInIndex;
    }
    if (!userThemes.isEmpty()) {
        entries.append(std::nullopt);
        for (const QString &name : std::as_const(userThemes))
            entries.append(name);
    }
    return entries;
}

TextThemeView::TextThemeView(double pickerWidth, QWidget *parent)
    : QWidget(parent)
    , m_menuButton(new QToolButton(this))
    , m_noThemesLabel(new QLabel(tr("No Themes found"), this))
{
    m_menuButton->setPopupMode(QToolButton::InstantPopup);
    m_menuButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_menuButton->setFixedWidth(int(pickerWidth));
    m_menuButton->setAccessibleName(tr("Theme"));
    m_menuButton->setToolTip(
        tr("The Theme controls the overall look of the text views, including background and text color."));
    m_menuButton->setMenu(new QMenu(m_menuButton));
    m_menuButton->hide();
    // This subscription lasts as long as the view, so the button takes its text from the key, not
    // from the menu's entries.
    TSLPreferences::TSLTextScopeHighlightThemeNameKey().observe(
        this, [this](const QString &name) { m_menuButton->setText(name); });
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_menuButton);
    layout->addWidget(m_noThemesLabel);
    layout->addStretch(1);
}

void TextThemeView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    reloadThemeList();
    // Dropping the previous subscription keeps a single one; otherwise a change would be posted
    // once for every time the view had been shown.
    disconnect(m_subscription);
    const auto &key = TSLPreferences::TSLTextScopeHighlightThemeNameKey();
    m_subscription = key.observe(this, [name = key.name()](const QString &) {
        TSTextScopeUserDefaultsNotifier::sharedNotifier().postTextScopeDefaultsChange(name);
    });
}

void TextThemeView::reloadThemeList()
{
    TSLSyntaxHighlighterThemeProvider::reloadThemes();
    m_themes = TSLSyntaxHighlighterThemeProvider::themes();
    QMenu *menu = m_menuButton->menu();
    menu->clear();
    // Each action holds its own copy of the name, because the list of entries is gone when the
    // loop ends while the actions stay in the menu.
    for (const std::optional<QString> &entry : themeMenuEntries(m_themes)) {
        if (!entry)
            menu->addSeparator();
        else
            menu->addAction(*entry, this, [this, name = *entry] { selectTheme(name); });
    }
    m_menuButton->setVisible(!m_themes.isEmpty());
    m_noThemesLabel->setVisible(m_themes.isEmpty());
}

void TextThemeView::selectTheme(const QString &name)
{
    TSLPreferences::TSLTextScopeHighlightThemeNameKey().setValue(name);
}

TextHighlightSyntaxView::TextHighlightSyntaxView(QWidget *parent)
    : QWidget(parent)
    , m_toggle(new QCheckBox(tr("Highlight Syntax using Theme"), this))
{
    m_toggle->setToolTip(
        tr("Toggle whether the syntax of supported languages should be styled using the current theme."));
    TSLPreferenceBindings::bindCheckBox(m_toggle, TSLPreferences::TSHighlightSyntaxUserDefaultsKey());
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, kHighlightSyntaxBottomInset);
    layout->addWidget(m_toggle);
}

void TextHighlightSyntaxView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // As in the theme view, the old subscription goes first so that one change gives one post.
    disconnect(m_subscription);
    const auto &key = TSLPreferences::TSHighlightSyntaxUserDefaultsKey();
    m_subscription = key.observe(this, [name = key.name()](const bool &) {
        TSTextScopeUserDefaultsNotifier::sharedNotifier().postTextScopeDefaultsChange(name);
    });
}
