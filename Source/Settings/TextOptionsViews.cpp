/*
 * Fills the Text pane's rounded boxes with option rows and binds each row to a preference key. A
 * row is made without a parent, goes into its box through addRow() and is then bound. The box of
 * text view options also watches its keys from the first time it is shown and passes the name of a
 * changed key to the shared notifier. The processing box has the bindings alone.
 */
#include "TextOptionsViews.h"

#include "OptionRow.h"
#include "TSLPreferenceBindings.h"
#include "TSLPreferences.h"
#include "TSTextScopeUserDefaultsNotifier.h"

#include <QCheckBox>
#include <QFrame>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

static constexpr double kOptionBoxRadius = 8;
static constexpr double kOptionBoxFillOpacity = 0.08;
// The inner edge: black at 0.5 twice over, a blurred hairline inside the box.
static constexpr double kOptionBoxEdgeOpacity = 0.25;
static constexpr int kOptionBoxRowSpacing = 4;
static constexpr int kOptionBoxVerticalPadding = 5; // 4.5 points, on whole pixels
static constexpr int kOptionBoxHorizontalPadding = 9;
static constexpr double kOptionRowImageWidth = 13;

OptionGroupBox::OptionGroupBox(double width, QWidget *parent)
    : QWidget(parent)
{
    // A maximum only, so the box may become narrower than this in a tight layout.
    setMaximumWidth(int(width));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(kOptionBoxHorizontalPadding, kOptionBoxVerticalPadding, kOptionBoxHorizontalPadding,
                               kOptionBoxVerticalPadding);
    layout->setSpacing(kOptionBoxRowSpacing);
}

void OptionGroupBox::addRow(QWidget *row, int spaceAbove)
{
    // The cast relies on the constructor having installed a QVBoxLayout; another kind of layout
    // there would make it invalid.
    auto *layout = static_cast<QVBoxLayout *>(this->layout());
    // The extra space adds to the layout's own spacing: a value of 2 gives a gap of 4 + 2 = 6
    // pixels.
    if (spaceAbove > 0)
        layout->addSpacing(spaceAbove);
    layout->addWidget(row);
}

void OptionGroupBox::addDivider()
{
    auto *divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    // A plain frame line is drawn in the widget's foreground colour, so "color" sets the line
    // itself: mid grey at 64 of 255, about a quarter opaque.
    divider->setStyleSheet(QStringLiteral("color: rgba(128, 128, 128, 64);"));
    layout()->addWidget(divider);
}

void OptionGroupBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    // The half-pixel inset keeps the one-pixel stroke on whole pixels inside the widget: at the
    // left edge the path lies at 0.5 and the stroke covers 0 to 1.
    box.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kOptionBoxRadius, kOptionBoxRadius);
    QColor fill(Qt::gray);
    fill.setAlphaF(float(kOptionBoxFillOpacity));
    painter.fillPath(box, fill);
    // The pen is centred on the outline, so the clip keeps the part of the stroke that lies inside
    // the box.
    painter.setClipPath(box);
    QColor edge(Qt::black);
    edge.setAlphaF(float(kOptionBoxEdgeOpacity));
    painter.setPen(QPen(edge, 1));
    painter.drawPath(box);
}

// The row is returned without a parent. Adding it to a box's layout makes the box its owner, so
// every row made here has to reach addRow().
static OptionRow *makeOptionRow(const QString &label, const QString &imageName, OptionRowImageLocation location,
                                const QString &tooltip, QStringList help = {}, bool inset = false)
{
    OptionRow::Fields fields;
    fields.label = label;
    fields.imageName = imageName;
    fields.imageLocation = location;
    fields.tooltip = tooltip;
    fields.helpStrings = std::move(help);
    fields.inset = inset;
    fields.imageWidth = kOptionRowImageWidth;
    return new OptionRow(std::move(fields));
}

TextViewOptionsView::TextViewOptionsView(double width, QWidget *parent)
    : OptionGroupBox(width, parent)
{
    using Location = OptionRowImageLocation;
    // The position in this list ties a row to its key: the addRow() and bindOptionRow() calls
    // below, and the capture of row 3, go by index. Inserting a row in the middle means
    // renumbering them all.
    m_rows = {
        makeOptionRow(tr("Wrap Long Lines"), QStringLiteral("Menu/View/Text/wrap.lines"), Location::assetSymbol,
                      tr("Lines of text too long for the current window width will be wrapped to the next line.")),
        makeOptionRow(tr("Show Line Numbers"), QStringLiteral("Menu/View/Text/line.numbers"), Location::assetSymbol,
                      tr("Show a gutter with line numbers on the leading end of the text.")),
        makeOptionRow(tr("Show Invisible Characters"), QStringLiteral("square.dashed"), Location::systemSymbol,
                      tr("Text characters not usually drawing a glyph, such as tab, space or return, will be shown "
                         "with a symbol.")),
        makeOptionRow(tr("Only within Changes"), QStringLiteral("BottomToolbar/Text/HideAllInvisibles"),
                      Location::named, tr("Show invisible characters just within areas with changes or everywhere."),
                      {}, true),
        makeOptionRow(tr("Collapse Unchanged Lines"), QStringLiteral("Menu/View/Text/collapse.equal.ranges"),
                      Location::assetSymbol,
                      tr("Areas of text equal between A and B will be collapsed into a single line, providing even "
                         "quicker access to changed areas.")),
    };
    addRow(m_rows[0]);
    addDivider();
    addRow(m_rows[1]);
    addDivider();
    addRow(m_rows[2]);
    // No divider comes before this row, as it only refines the row above it and is inset for the
    // same reason.
    addRow(m_rows[3], 2);
    addDivider();
    addRow(m_rows[4]);

    TSLPreferenceBindings::bindOptionRow(m_rows[0], TSLPreferences::VLTextViewLineWrapsUserDefaultsKey());
    TSLPreferenceBindings::bindOptionRow(m_rows[1], TSLPreferences::TSShowLineNumbersUserDefaultsKey());
    // The row shows invisible characters; the key hides them.
    TSLPreferenceBindings::bindOptionRow(m_rows[2], TSLPreferences::TSHideAllInvisiblesUserDefaultsKey(), true);
    TSLPreferenceBindings::bindOptionRow(m_rows[3], TSLPreferences::TSShowInvisiblesInChangesOnlyDefaultsKey());
    TSLPreferenceBindings::bindOptionRow(m_rows[4], TSLPreferences::TSTextScopeFoldUnchangedUserDefaultsKey());
    // While the key hides all invisibles, limiting them to changes has no effect, so that box is
    // disabled. With the key true, row 2 is unticked through its inverted binding and row 3 is
    // greyed out; its own stored value is not touched.
    TSLPreferences::TSHideAllInvisiblesUserDefaultsKey().observe(
        this, [row = m_rows[3]](const bool &hidden) { row->checkBox()->setEnabled(!hidden); });
}

// Each showing renews the subscriptions. Hiding the view does not end them, so changes are still
// passed on while it is hidden.
void TextViewOptionsView::showEvent(QShowEvent *event)
{
    OptionGroupBox::showEvent(event);
    observeTextViewDefaults();
}

void TextViewOptionsView::observeTextViewDefaults()
{
    // Without this, a second showing would leave ten observers for five keys, and each change
    // would be posted twice.
    for (const QMetaObject::Connection &subscription : std::as_const(m_subscriptions))
        disconnect(subscription);
    m_subscriptions.clear();
    // In the order open comparisons hear of them.
    const QList<const PLUserDefaultsKey<bool> *> keys{&TSLPreferences::VLTextViewLineWrapsUserDefaultsKey(),
                                                      &TSLPreferences::TSShowLineNumbersUserDefaultsKey(),
                                                      &TSLPreferences::TSHideAllInvisiblesUserDefaultsKey(),
                                                      &TSLPreferences::TSShowInvisiblesInChangesOnlyDefaultsKey(),
                                                      &TSLPreferences::TSTextScopeFoldUnchangedUserDefaultsKey()};
    // The list holds addresses, so each accessor must return a reference to an object that lives
    // on, not a temporary.
    for (const PLUserDefaultsKey<bool> *key : keys) {
        // The notifier gets the key's name and not the new value. The name is copied into the
        // lambda, which therefore does not need the key pointer later.
        m_subscriptions.append(key->observe(this, [name = key->name()](const bool &) {
            TSTextScopeUserDefaultsNotifier::sharedNotifier().postTextScopeDefaultsChange(name);
        }));
    }
}

// Changes to these two keys are not posted to the notifier from here, unlike those of the text
// view options; the rows only read and write their preferences.
TextProcessingView::TextProcessingView(double width, QWidget *parent)
    : OptionGroupBox(width, parent)
{
    using Location = OptionRowImageLocation;
    m_ignoreWhitespace = makeOptionRow(
        tr("Ignore Whitespace Differences"), QStringLiteral("Menu/View/Text/ignore.whitespace"), Location::assetSymbol,
        tr("Changes in leading or trailing whitespace in lines of text will not be considered a difference. Inner "
           "whitespace cannot be ignored."));
    // This is the one row here that passes help strings, two separate paragraphs, in addition to
    // its tooltip.
    m_normalizeJSON = makeOptionRow(
        tr("Normalize JSON"), QStringLiteral("Menu/View/Text/file.processing"), Location::assetSymbol,
        tr("When opening JSON contents, normalize before comparing."),
        {tr("JSON normalization will impose a **default order** and **formatting** on the JSON content. This can ease "
            "comparisons of generated files."),
         tr("**Note:** This may cause numbers to _slightly_ change due to rounding issues. While weird to look at, "
            "comparison results won't change, as rounding is deterministic.")});
    addRow(m_ignoreWhitespace);
    addDivider();
    addRow(m_normalizeJSON);
    // Neither binding is inverted: a ticked box stands for a key that is true.
    TSLPreferenceBindings::bindOptionRow(m_ignoreWhitespace, TSLPreferences::TSIgnoreWhitespaceUserDefaultsKey());
    TSLPreferenceBindings::bindOptionRow(m_normalizeJSON, TSLPreferences::TSTextScopePrefersNormalizedText());
}
