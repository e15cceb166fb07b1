#pragma once

#include <QWidget>

#include <optional>

class QLineEdit;
class QToolButton;
class TSLSegmentedPicker;
class TSTextScopeFontControlling;
class TSTextScopeFontControllerWrapper;

// The size field of the Text pane's font row: the point size as text, with a
// menu of common sizes over its end. Every edit of the text is offered to the
// owner through sizeTextEdited. Main thread.
class FontSizeComboBox : public QWidget
{
    Q_OBJECT

public:
    FontSizeComboBox(QList<int> defaultFontSizes, QWidget *parent = nullptr);

    QLineEdit *field() const { return m_field; }
    QToolButton *menuButton() const { return m_menuButton; }
    // Shows the text unless the user is editing the same value.
    void setFontSizeString(const QString &text);

signals:
    void fontSizeStringEdited(const QString &text);

private:
    QLineEdit *m_field;
    QToolButton *m_menuButton;
    QString m_shownText;
};

// The "Font" row of the Text pane: the font menu (monospaced presets, the
// system font, "Other…" for any installed font), the size field with its
// menu, and "pt". A chosen font reaches the shared font controller, which
// stores it; the row follows the controller through a wrapper of its own.
// Main thread.
class TextFontView : public QWidget
{
    Q_OBJECT

public:
    // The sizes the size menu offers, in order.
    static const QList<int> &defaultFontSizes();
    // The menu's font buttons: title and the tag handed to presetFontForTag.
    struct PresetFontItem
    {
        QString title;
        int tag;
    };
    static const QList<PresetFontItem> &monospacedPresetItems();
    static constexpr int SystemFontTag = -1;

    // The size text a user typed: a finite number in the C form (optional
    // sign, digits with "." as decimal point, optional exponent), the whole
    // text, no leading white space; none for anything else.
    static std::optional<double> pointSizeFromText(const QString &text);
    // The size as the field shows it: truncated toward zero.
    static QString pointSizeText(double size);

    TextFontView(double pickerWidth, TSTextScopeFontControlling &controller, QWidget *parent = nullptr);

    TSTextScopeFontControllerWrapper &fontControllerWrapper() const { return *m_wrapper; }
    QToolButton *fontMenuButton() const { return m_fontMenuButton; }
    FontSizeComboBox *sizeComboBox() const { return m_sizeComboBox; }

    // What the menu's buttons do.
    void applyPresetFont(int tag);
    void openFontPanel();

private:
    void updateFontLabel();

    TSTextScopeFontControllerWrapper *m_wrapper;
    QToolButton *m_fontMenuButton;
    FontSizeComboBox *m_sizeComboBox;
};

// The "Line Spacing" picker of the Text pane: "Tight" (85 %), "Normal" (100 %)
// and "Relaxed" (120 %) of the font's line height, through the pane's
// wrapper. Main thread.
class TextLineSpacingView : public QWidget
{
    Q_OBJECT

public:
    TextLineSpacingView(double width, TSTextScopeFontControllerWrapper &wrapper, QWidget *parent = nullptr);

    TSLSegmentedPicker *picker() const { return m_picker; }

private:
    TSLSegmentedPicker *m_picker;
};
