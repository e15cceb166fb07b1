#pragma once

class QFont;
class TSTextScopeTheme;
class TSTextViewController;

// How one text pane shows its text beyond the changes: the font settings,
// the syntax colours when the pane colours syntax, the theme's look of the
// scrollers and whether the gutter numbers the lines. Owned by its pane;
// main thread only.
class TSTextPaneAppearance
{
public:
    explicit TSTextPaneAppearance(TSTextViewController &pane);

    bool shouldHighlightSyntax() const { return m_shouldHighlightSyntax; }
    void setShouldHighlightSyntax(bool highlight) { m_shouldHighlightSyntax = highlight; }
    // The font, the shared tab width and line height, on the text and its gutter.
    void applyFontSettings(const QFont &font);
    // Colours the syntax highlighting's style classes that the storage
    // carries with the syntax-colouring theme of the pane's font; false,
    // touching nothing, when the storage carries none or there is no theme.
    bool applySyntaxColours();
    // Both scrollers take the look of the theme's scroller part: its dark
    // images when it asks for them, else the light ones, its background and
    // its border colours (active and inactive); without that part they stay.
    void updateScrollersWithTheme(const TSTextScopeTheme &theme);
    void setShowLineNumbers(bool show);

private:
    TSTextViewController &m_pane;
    bool m_shouldHighlightSyntax = false;
};
