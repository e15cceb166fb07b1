/*
 * Reads the theme files once, in the constructor, then keeps m_selectedTheme in step with the text
 * style, the syntax-colouring theme, the font and the palette. Each of these triggers ends in
 * updateSelectedTheme(), which looks a loaded theme up by identifier, recolours a deep copy of it
 * and announces the result. The selection does not write to the loaded themes, so it starts from
 * the file's own colours each time and not from the last recolouring.
 */
#include "TSTextScopeThemeController.h"

#include "PLUserDefaults.h"
#include "TSLPreferences.h"
#include "TSLSyntaxHighlighterTheme.h"
#include "TSLSyntaxHighlighterThemeProvider.h"
#include "TSTextScopeFontController.h"
#include "_TSScopePlistLoadOperation.h"
#include "_TSTextScopeThemeUnarchiveOperation.h"

#include <QCoreApplication>
#include <QEvent>

TSTextScopeThemeController &TSTextScopeThemeController::sharedController()
{
    // Never deleted, so it is not torn down after the application object at exit.
    static auto *controller = new TSTextScopeThemeController;
    return *controller;
}

TSTextScopeThemeController::TSTextScopeThemeController(const QStringList &resourceFolders, QObject *parent)
    : QObject(parent)
{
    PLUserDefaults &defaults = PLUserDefaults::standardUserDefaults();
    defaults.registerDefaults({{TSTextScopeThemeTextStyleTagUserDefaultsKey, 2}});

    // A handful of small files: read at once, so that the first pane never
    // draws without a theme.
    auto loading = std::make_shared<_TSScopePlistLoadOperation>();
    loading->setPropertyListFileExtensions({QStringLiteral("textscopetheme")});
    loading->setResourceFolders(resourceFolders);
    loading->start();
    _TSTextScopeThemeUnarchiveOperation unarchive(loading);
    unarchive.start();
    // Results of another theme class are left out; of two themes with one identifier,
    // themeWithIdentifier() finds the earlier.
    for (const auto &theme : unarchive.result()) {
        if (auto textTheme = std::dynamic_pointer_cast<TSTextScopeTheme>(theme))
            m_themes.append(std::move(textTheme));
    }

    connect(&defaults, &PLUserDefaults::valueChanged, this, [this](const QString &key) {
        if (key == TSTextScopeThemeTextStyleTagUserDefaultsKey
            || key == TSLSyntaxHighlighterThemeProvider::TSLTextScopeHighlightThemeNameKey)
            updateSelectedTheme();
    });
    connect(&TSTextScopeFontController::defaultController(), &TSTextScopeFontController::fontChanged, this,
            &TSTextScopeThemeController::updateSelectedTheme);
    if (QCoreApplication::instance())
        QCoreApplication::instance()->installEventFilter(this);
    // Comes last because it needs m_themes. Nobody can be connected to the signal yet, so the
    // first selection has to be read from selectedTheme().
    updateSelectedTheme();
}

bool TSTextScopeThemeController::eventFilter(QObject *watched, QEvent *event)
{
    // A filter on the application object sees the events of every object, so the receiver is
    // tested too.
    if (watched == QCoreApplication::instance() && event->type() == QEvent::ApplicationPaletteChange)
        updateSelectedTheme();
    return QObject::eventFilter(watched, event);
}

bool TSTextScopeThemeController::shouldUseWhiteOnBlack() const
{
    return TSLPreferences::textViewsDrawWhiteOnBlack();
}

std::shared_ptr<TSTextScopeTheme> TSTextScopeThemeController::themeWithIdentifier(const QString &identifier) const
{
    for (const auto &theme : m_themes) {
        if (theme->identifier() == identifier)
            return theme;
    }
    return nullptr;
}

std::shared_ptr<const TSTextScopeTheme> TSTextScopeThemeController::defaultPrintTheme() const
{
    return themeWithIdentifier(fallbackThemeIdentifier);
}

void TSTextScopeThemeController::updateSelectedTheme()
{
    const QString wanted = fallbackThemeIdentifier + (shouldUseWhiteOnBlack() ? InvertedSuffix : QString());
    std::shared_ptr<const TSTextScopeTheme> selected;
    if (const auto found = themeWithIdentifier(wanted)) {
        auto recoloured = std::static_pointer_cast<TSTextScopeTheme>(found->deepCopy());
        if (const auto highlighter
            = highlighterThemeForTheme(*found, TSTextScopeFontController::defaultController().font()))
            recoloured->updateThemeColorsForSyntaxHighlighterTheme(*highlighter);
        selected = recoloured;
    } else {
        // Reached when the wanted theme is not loaded: without the inverted twin, white on black
        // takes the normal theme in its file colours. If that is missing as well, the selection is
        // null and is still announced.
        selected = themeWithIdentifier(fallbackThemeIdentifier);
    }
    m_selectedTheme = selected;
    emit selectedThemeChanged(m_selectedTheme);
}

std::optional<TSLSyntaxHighlighterTheme> TSTextScopeThemeController::highlighterThemeUsingFont(const QFont &font) const
{
    return m_selectedTheme ? highlighterThemeForTheme(*m_selectedTheme, font) : std::nullopt;
}

std::optional<TSLSyntaxHighlighterTheme>
TSTextScopeThemeController::highlighterThemeForTheme(const TSTextScopeTheme &theme, const QFont &font) const
{
    // Goes by the theme's identifier, not by the current text style, so the print theme gets its
    // normal colours even while the panes are white on black.
    return TSLSyntaxHighlighterThemeProvider::chosenTheme(theme.identifier().endsWith(QStringLiteral("inverted")),
                                                          font);
}
