/*
 * Builds the Files pane from three sections: a file shelf column made by the pane itself and two
 * self-contained views for SVG files and type overrides. Each view connects its controls to the
 * preferences in its own constructor, so the pane only sets widths and adds sections. Most
 * controls use the binding helpers; the token field has its own pair of connections, one from the
 * preference to the field and one back.
 */
#include "FilesPane.h"

#include "HelpButtonWithPopover.h"
#include "InsetExplanationLabel.h"
#include "TSLPreferenceBindings.h"
#include "TSLPreferences.h"
#include "TokenFieldRepresentable.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

static constexpr double kFileShelfHelpWidth = 300;
static constexpr int kFileShelfHelpSpacing = 10;
static constexpr int kFileShelfExplanationExtraWidth = 60;
static constexpr int kOverrideTokenFieldMinimumHeight = 30;

// Returns a new widget without a parent on each call. The help button receives this function
// itself, not a finished widget.
static QWidget *makeFileShelfHelpContent()
{
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    layout->setSpacing(kFileShelfHelpSpacing);
    for (const QString &paragraph :
         {QObject::tr("The File Shelf is an area in the upper part of a Tessellarium comparison window showing all "
                      "content items currently part of that document."),
          QObject::tr("It allows you to quickly switch between items, remove items, reorder them, and much more.")}) {
        auto *label = new QLabel(paragraph, content);
        label->setWordWrap(true);
        layout->addWidget(label);
    }
    return content;
}

FilesFileTypesView::FilesFileTypesView(QWidget *parent)
    : QWidget(parent)
    , m_svgPicker(new QComboBox(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 4, 0, 0);
    auto *label = new QLabel(tr("Open SVG as"), this);
    label->setBuddy(m_svgPicker);
    m_svgPicker->setAccessibleName(label->text());
    // Item positions and item data agree, with 0 for Text and 1 for Image, matching false and true
    // of a preference that asks whether SVG is read as an image. Keep both in step when changing
    // the items.
    m_svgPicker->addItem(tr("Text"), 0);
    m_svgPicker->addItem(tr("Image"), 1);
    TSLPreferenceBindings::bindBoolComboBox(m_svgPicker, TSLPreferences::TSLInterpretSVGAsImage());
    layout->addWidget(label);
    layout->addWidget(m_svgPicker, 1);
}

FilesFileTypeOverridesView::FilesFileTypeOverridesView(QWidget *parent)
    : QWidget(parent)
    , m_unknownFilesAsText(new QCheckBox(tr("Try to interpret unsupported files as text"), this))
{
    QFont tokenFont = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // The system's fixed font comes with a size of its own; taking this widget's size keeps the
    // tokens in scale with the text around them.
    tokenFont.setPointSizeF(font().pointSizeF());
    tokenFont.setWeight(QFont::DemiBold);
    const auto &overrides = TSLPreferences::TSLOverrideFileTypes();
    // The field starts with the stored extensions, so it is filled before either connection below
    // exists.
    m_tokenField = new TokenFieldRepresentable(overrides.value(), tr("Enter file extensions…"), tokenFont, {}, this);
    m_tokenField->setMinimumHeight(kOverrideTokenFieldMinimumHeight);
    // The lambda copies the field pointer instead of capturing the view, so it depends on nothing
    // but the field, which is also the object passed to observe.
    overrides.observe(m_tokenField, [field = m_tokenField](const QStringList &tokens) { field->setTokens(tokens); });
    // Every edit writes the whole token list, not just the changed extension. The key is held by
    // reference and has to outlive this view.
    connect(m_tokenField, &TokenFieldRepresentable::tokensChanged, this,
            [&overrides](const QStringList &tokens) { overrides.setValue(tokens); });

    m_unknownFilesAsText->setToolTip(tr("Tessellarium can try to read files that are otherwise not supported as text. "
                                        "This is a best effort attempt and may not work."));
    TSLPreferenceBindings::bindCheckBox(m_unknownFilesAsText, TSLPreferences::TSLInterpretUnknownFilesAsText());

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tokenField);
    auto *explanation = makeSecondaryCalloutLabel(
        tr("For files with these extensions, ignore the type detected by the system. Instead, interpret the content."));
    layout->addWidget(explanation);
    layout->addSpacing(10);
    layout->addWidget(m_unknownFilesAsText);
}

// Creates the picker and the help button, whose members are null until the constructor calls this.
// The returned column has no parent; it is handed to addSection.
QWidget *FilesPane::makeFileShelfColumn(double pickerWidth, double longerWidth)
{
    auto *column = new QWidget;
    column->setMaximumWidth(int(longerWidth));
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *row = new QHBoxLayout;
    m_fileShelfPicker = new QComboBox(column);
    m_fileShelfPicker->setAccessibleName(tr("File Shelf"));
    // The items come from the list of enum cases, so a case added there also appears here. The
    // number of the case is the item data, and TSLLabel supplies the visible text.
    for (FileShelfBehavior behavior : TSLSettingsEnumCases<FileShelfBehavior>::cases)
        m_fileShelfPicker->addItem(TSLLabel(behavior), qint64(behavior));
    TSLPreferenceBindings::bindEnumComboBox(m_fileShelfPicker, TSLPreferences::TSLFileShelfBehavior());
    m_fileShelfHelp = new HelpButtonWithPopover(kFileShelfHelpWidth, makeFileShelfHelpContent, column);
    row->addWidget(m_fileShelfPicker, 1);
    row->addWidget(m_fileShelfHelp);
    layout->addLayout(row);
    auto *explanation = makeSecondaryCalloutLabel(TSLFileShelfBehaviorAutomaticHelpText);
    // The explanation may run 60 pixels wider than the picker width: a pickerWidth of 200 gives a
    // text width of 260. The fixed width decides where the text wraps.
    explanation->setFixedWidth(int(pickerWidth) + kFileShelfExplanationExtraWidth);
    layout->addWidget(explanation, 0, Qt::AlignLeft);
    return column;
}

FilesPane::FilesPane(double pickerWidth, double longerWidth, QWidget *parent)
    : TSLSettingsContainer(LabelColumnWidth, parent)
    , m_fileTypesView(new FilesFileTypesView)
    , m_overridesView(new FilesFileTypeOverridesView)
{
    // The SVG row may be narrower than longerWidth, while the overrides view is held at exactly
    // that width. Fractions are cut off, so 320.8 becomes 320.
    m_fileTypesView->setMaximumWidth(int(longerWidth));
    m_overridesView->setFixedWidth(int(longerWidth));
    addSection({tr("File Shelf"),
                makeFileShelfColumn(pickerWidth, longerWidth),
                true,
                TSLSettingsLabelAlignment::firstTextBaseline,
                {},
                Qt::AlignLeft});
    addSection(
        {tr("File Types"), m_fileTypesView, true, TSLSettingsLabelAlignment::firstTextBaseline, {}, Qt::AlignHCenter});
    addSection({tr("Type Overrides"),
                m_overridesView,
                false,
                TSLSettingsLabelAlignment::firstTextBaseline,
                {},
                Qt::AlignHCenter});
}
