#pragma once

#include <QByteArray>
#include <QFont>
#include <QObject>

#include <optional>

class TSTextABViewController;
class TSTextScopeViewController;

// One text scope's font: its own size set by the text size commands (one
// point a step within the limits of TSTextSizeCommands) over the shared
// font's face, put on every pane of the layout with the font controller's
// tab width and line height. Owned by its scope; main thread only.
class TSTextScopeFont : public QObject
{
    Q_OBJECT

public:
    explicit TSTextScopeFont(TSTextScopeViewController &scope)
        : m_scope(scope)
    {
    }

    // The View menu's text size commands, which the scope answers.
    Q_INVOKABLE void increaseTextSizeAction(QObject * = nullptr) { changeTextSizeByPointAmount(1); }
    Q_INVOKABLE void decreaseTextSizeAction(QObject * = nullptr) { changeTextSizeByPointAmount(-1); }
    Q_INVOKABLE void resetTextSizeAction(QObject * = nullptr) { resetTextSize(); }

    // The scope's own font (set by the text size commands), else the shared font.
    QFont currentFont() const;
    double currentTextSize() const;
    // This scope's panes only; the shared font settings stay as they are.
    void setFontSizeOfTextViews(double points);
    void changeTextSizeByPointAmount(double points);
    // The shared font's size; the scope keeps its face.
    void resetTextSize();
    // Enabled while a step stays within the limits; reset while the size differs from the shared one.
    std::optional<bool> validateTextSizeItem(const QByteArray &action) const;
    // The current font, with the font controller's tab width and line height, on every pane of the layout shown.
    void applyFontSettingsToPanes();
    static void applyFontSettingsToLayoutPanes(TSTextABViewController *layout, const QFont &font);

private:
    TSTextScopeViewController &m_scope;
};
