#pragma once

#include "TSLSettingsContainer.h"

#include <optional>

class QLineEdit;
class QSpinBox;
class TSTextScopeFontControlling;
class TSTextScopeFontControllerWrapper;
class TextFontView;
class TextHighlightSyntaxView;
class TextLineSpacingView;
class TextProcessingView;
class TextThemeView;
class TextViewOptionsView;

// The Text settings pane: theme and syntax colouring, font and size, line
// spacing, tab width, view options and processing of text comparisons.
// Font, size, line spacing and tab width go through the text scope's shared
// font controller; the other controls store their keys at once. Main thread.
class TextPane : public TSLSettingsContainer
{
    Q_OBJECT

public:
    static constexpr int LabelColumnWidth = 150;
    static constexpr int TabWidthFieldWidth = 28;

    // A tab width typed in the field: an optional sign and decimal digits,
    // nothing else, kept within the widths text views lay out; none for any
    // other text.
    static std::optional<qint64> tabWidthFromText(const QString &text);

    TextPane(double pickerWidth, double longerWidth, TSTextScopeFontControlling &fontController,
             QWidget *parent = nullptr);

    TSTextScopeFontControllerWrapper &fontControllerWrapper() const { return *m_wrapper; }
    TextThemeView *themeView() const { return m_themeView; }
    TextHighlightSyntaxView *highlightSyntaxView() const { return m_highlightSyntaxView; }
    TextFontView *fontView() const { return m_fontView; }
    TextLineSpacingView *lineSpacingView() const { return m_lineSpacingView; }
    QLineEdit *tabWidthField() const { return m_tabWidthField; }
    QSpinBox *tabWidthStepper() const { return m_tabWidthStepper; }
    TextViewOptionsView *viewOptionsView() const { return m_viewOptionsView; }
    TextProcessingView *processingView() const { return m_processingView; }

    // Gives the text style "follow the appearance" (2) when none is stored yet;
    // a stored light or dark choice stays.
    static void followAppTextStyle();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *makeTabWidthRow();

    TSTextScopeFontControllerWrapper *m_wrapper;
    TextThemeView *m_themeView;
    TextHighlightSyntaxView *m_highlightSyntaxView;
    TextFontView *m_fontView;
    TextLineSpacingView *m_lineSpacingView;
    QLineEdit *m_tabWidthField = nullptr;
    QSpinBox *m_tabWidthStepper = nullptr;
    TextViewOptionsView *m_viewOptionsView;
    TextProcessingView *m_processingView;
};
