/*
 * Builds the Text settings pane as labelled sections and keeps its tab width row in step with the
 * shared font controller. A width typed in the field passes through tabWidthFromText(), one chosen
 * with the arrows goes straight to the wrapper, and the wrapper's tabWidthChanged signal then
 * refreshes field and arrows. The wrapper is created first because the line spacing view and the
 * tab width row both use it. Each showing of the pane also fills in a text style if none is
 * stored.
 */
#include "TextPane.h"

#include "TSLPreferences.h"
#include "TSTextScopeFontControllerWrapper.h"
#include "TextFontView.h"
#include "TextOptionsViews.h"
#include "TextThemeView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

static constexpr int kTabWidthRowSpacing = 2;
static constexpr int kTabWidthUnitSpacing = 6;
static constexpr int kTabWidthStepperWidth = 18;
static constexpr int kTextPaneSectionSpaceBelow = 10;

std::optional<qint64> TextPane::tabWidthFromText(const QString &text)
{
    qsizetype digitsStart = 0;
    if (text.startsWith(QLatin1Char('+')) || text.startsWith(QLatin1Char('-')))
        digitsStart = 1;
    // Empty text and a lone sign contain no digit and give no width.
    if (text.size() == digitsStart)
        return std::nullopt;
    // toLongLong() alone would also accept blanks around the number, so each place is tested
    // first; only ASCII digits pass.
    for (qsizetype index = digitsStart; index < text.size(); ++index) {
        if (text.at(index) < QLatin1Char('0') || text.at(index) > QLatin1Char('9'))
            return std::nullopt;
    }
    bool ok = false;
    const qint64 width = text.toLongLong(&ok);
    // A number too large for 64 bits gives no width at all, whereas "-5" parses and is then
    // brought into range by the clamp.
    if (!ok)
        return std::nullopt;
    return TSTextScopeFontControlling::clampedTabWidth(width);
}

void TextPane::followAppTextStyle()
{
    const auto &key = TSLPreferences::TSTextScopeThemeTextStyleTagUserDefaultsKey();
    // The test is for a stored value, so once this has written one, later calls change nothing.
    if (!PLUserDefaults::standardUserDefaults().hasStoredValueForKey(key.name()))
        key.setValue(TextScopeThemeTextStyleTag::followAppearance);
}

TextPane::TextPane(double pickerWidth, double longerWidth, TSTextScopeFontControlling &fontController, QWidget *parent)
    : TSLSettingsContainer(LabelColumnWidth, parent)
    , m_wrapper(new TSTextScopeFontControllerWrapper(fontController, this))
    , m_themeView(new TextThemeView(pickerWidth))
    , m_highlightSyntaxView(new TextHighlightSyntaxView)
    , m_fontView(new TextFontView(pickerWidth, fontController))
    , m_lineSpacingView(new TextLineSpacingView(longerWidth, *m_wrapper))
    , m_viewOptionsView(new TextViewOptionsView(longerWidth))
    , m_processingView(new TextProcessingView(longerWidth))
{
    using Alignment = TSLSettingsLabelAlignment;
    addSection({tr("Theme"),
                TSLSettingsContainer::withSpaceBelow(m_themeView, kTextPaneSectionSpaceBelow),
                false,
                Alignment::firstTextBaseline,
                {}});
    addSection({tr("Text Coloring"), m_highlightSyntaxView, true, Alignment::firstTextBaseline, {}});
    addSection({tr("Font"), m_fontView, false, Alignment::firstTextBaseline, {}});
    addSection({tr("Line Spacing"),
                TSLSettingsContainer::withSpaceBelow(m_lineSpacingView, kTextPaneSectionSpaceBelow),
                false,
                Alignment::firstTextBaseline,
                {}});
    addSection({tr("Tab Width"), makeTabWidthRow(), true, Alignment::firstTextBaseline, {}});
    addSection({tr("View Options"), m_viewOptionsView, true, Alignment::top, {}});
    addSection({tr("Processing"), m_processingView, false, Alignment::top, {}});
}

// Creates the field and the arrows, whose member pointers are null until the constructor calls
// this. The returned row is the parent of both.
QWidget *TextPane::makeTabWidthRow()
{
    auto *row = new QWidget;
    row->setToolTip(tr("The visual width of tab characters."));
    m_tabWidthField = new QLineEdit(row);
    m_tabWidthField->setFixedWidth(TabWidthFieldWidth);
    m_tabWidthField->setAccessibleName(tr("Tab Width"));
    m_tabWidthStepper = new QSpinBox(row);
    m_tabWidthStepper->setRange(int(TSTextScopeFontControlling::MinimumTabWidth),
                                int(TSTextScopeFontControlling::MaximumTabWidth));
    m_tabWidthStepper->setSingleStep(1);
    // Only the arrows of the stepper show; the field beside it is the text.
    if (auto *stepperText = m_tabWidthStepper->findChild<QLineEdit *>())
        stepperText->hide();
    m_tabWidthStepper->setFrame(false);
    m_tabWidthStepper->setFixedWidth(kTabWidthStepperWidth);
    m_tabWidthStepper->setAccessibleName(tr("Tab Width Stepper"));

    const auto showTabWidth = [this](qint64 width) {
        // The user's typing stays as typed; leaving the field shows the width that holds.
        if (!m_tabWidthField->hasFocus())
            m_tabWidthField->setText(QString::number(width));
        // Without the blocker setValue() would emit valueChanged and send the width back to the
        // wrapper that has just announced it.
        const QSignalBlocker blocker(m_tabWidthStepper);
        m_tabWidthStepper->setValue(int(width));
    };
    showTabWidth(m_wrapper->tabWidth());
    connect(m_wrapper, &TSTextScopeFontControllerWrapper::tabWidthChanged, this, showTabWidth);
    // textEdited fires for typing but not for setText(), so a refresh of the field does not come
    // back here. Each valid stage is passed on: typing 12 asks for 1 and then for 12, while text
    // that is no width leaves the last one in force.
    connect(m_tabWidthField, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (const std::optional<qint64> width = tabWidthFromText(text))
            m_wrapper->setTabWidth(*width);
    });
    // Leaving the field shows the width that holds, whatever was typed.
    connect(m_tabWidthField, &QLineEdit::editingFinished, this,
            [this] { m_tabWidthField->setText(QString::number(m_wrapper->tabWidth())); });
    connect(m_tabWidthStepper, &QSpinBox::valueChanged, this, [this](int width) { m_wrapper->setTabWidth(width); });

    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kTabWidthRowSpacing);
    layout->addWidget(m_tabWidthField);
    layout->addWidget(m_tabWidthStepper);
    layout->addSpacing(kTabWidthUnitSpacing);
    layout->addWidget(new QLabel(tr("spaces"), row));
    layout->addStretch(1);
    return row;
}

void TextPane::showEvent(QShowEvent *event)
{
    TSLSettingsContainer::showEvent(event);
    followAppTextStyle();
}
