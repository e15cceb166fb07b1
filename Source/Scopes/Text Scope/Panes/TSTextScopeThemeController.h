#pragma once

#include "TSTextScopeTheme.h"

#include <QFont>
#include <QList>
#include <QObject>

#include <memory>
#include <optional>

class TSLSyntaxHighlighterTheme;

// Loads the text-scope themes once and selects the one every text view draws
// with: the theme "app.tessellarium.text-scope.theme.vozoriviv", or its
// "-inverted" twin for white on black (text style 1, or 2 while the
// application is dark), recoloured from the syntax-colouring theme. Each
// selection hands out a new immutable theme, so holders of the previous one
// are never changed under them. Reselects on a palette change, the text
// style, the syntax-colouring theme and the font. Main thread.
class TSTextScopeThemeController : public QObject
{
    Q_OBJECT

public:
    static inline const QString TSTextScopeThemeTextStyleTagUserDefaultsKey
        = QStringLiteral("TSTextScopeThemeTextStyleTagUserDefaultsKey");
    static inline const QString fallbackThemeIdentifier = QStringLiteral("app.tessellarium.text-scope.theme.vozoriviv");
    static inline const QString InvertedSuffix = QStringLiteral("-inverted");

    static TSTextScopeThemeController &sharedController();
    // Reads the theme files of the folders (the application's resources for
    // the shared controller) before it returns.
    explicit TSTextScopeThemeController(const QStringList &resourceFolders = {QStringLiteral(":/")},
                                        QObject *parent = nullptr);

    // The loaded themes, never empty (the built-in theme stands in).
    QList<std::shared_ptr<TSTextScopeTheme>> themes() const { return m_themes; }
    std::shared_ptr<const TSTextScopeTheme> selectedTheme() const { return m_selectedTheme; }
    // The normal theme, whatever the text style; printing uses it.
    std::shared_ptr<const TSTextScopeTheme> defaultPrintTheme() const;
    bool shouldUseWhiteOnBlack() const;

    std::optional<TSLSyntaxHighlighterTheme> highlighterThemeUsingFont(const QFont &font) const;
    std::optional<TSLSyntaxHighlighterTheme> highlighterThemeForTheme(const TSTextScopeTheme &theme,
                                                                      const QFont &font) const;

    // Runs the selection again.
    void updateSelectedTheme();

signals:
    // After every selection, also of the same theme recoloured.
    void selectedThemeChanged(const std::shared_ptr<const TSTextScopeTheme> &theme);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::shared_ptr<TSTextScopeTheme> themeWithIdentifier(const QString &identifier) const;

    QList<std::shared_ptr<TSTextScopeTheme>> m_themes;
    std::shared_ptr<const TSTextScopeTheme> m_selectedTheme;
};
