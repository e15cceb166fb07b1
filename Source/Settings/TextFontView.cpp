/*
 * Connects the font row and the line spacing picker to the shared text font controller. Presets
 * and the font dialog hand a whole font to the controller, while size and spacing go through the
 * wrapper. The wrapper's change signals come back to refresh the controls, so a change made
 * elsewhere shows here too. Since data runs both ways, the code relies on signals that fire for
 * user edits only, or compares values, to keep a refresh from being written back.
 */
#include "TextFontView.h"

#include "TSLSegmentedPicker.h"
#include "TSTextScopeFontControllerWrapper.h"

#include <QFontDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QToolButton>

#include <charconv>
#include <cmath>

static constexpr int kFontSizeFieldWidth = 44;
static constexpr int kFontSizeMenuWidth = 12;

FontSizeComboBox::FontSizeComboBox(QList<int> defaultFontSizes, QWidget *parent)
    : QWidget(parent)
    , m_field(new QLineEdit(this))
    , m_menuButton(new QToolButton(this))
{
    m_field->setAccessibleName(tr("Font Size"));
    m_field->setFixedWidth(kFontSizeFieldWidth);
    m_menuButton->setAutoRaise(true);
    m_menuButton->setPopupMode(QToolButton::InstantPopup);
    m_menuButton->setArrowType(Qt::DownArrow);
    m_menuButton->setFixedWidth(kFontSizeMenuWidth);
    // The arrow type already draws a down arrow; the style's menu indicator would put a second
    // mark into the narrow button.
    m_menuButton->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; }"));
    auto *menu = new QMenu(m_menuButton);
    for (int size : defaultFontSizes) {
        menu->addAction(QString::number(size), this, [this, size] {
            // setText() does not emit textEdited, so a size picked from the menu has to be
            // announced by hand.
            m_field->setText(QString::number(size));
            emit fontSizeStringEdited(m_field->text());
        });
    }
    m_menuButton->setMenu(menu);
    // textEdited fires for the user's typing only, so text set by setFontSizeString() does not
    // come back as an edit.
    connect(m_field, &QLineEdit::textEdited, this, &FontSizeComboBox::fontSizeStringEdited);
    // This runs on Return as well as on leaving the field. Text that gave no size, such as "14x",
    // is replaced by the last text passed to setFontSizeString().
    connect(m_field, &QLineEdit::editingFinished, this, [this] { m_field->setText(m_shownText); });
    setToolTip(tr("This default size can be overridden in each document."));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_field);
    layout->addWidget(m_menuButton);
}

void FontSizeComboBox::setFontSizeString(const QString &text)
{
    // The user's typing stays as typed ("12." or a size kept in range);
    // leaving the field shows the size that holds.
    m_shownText = text;
    if (!m_field->hasFocus())
        m_field->setText(text);
}

const QList<int> &TextFontView::defaultFontSizes()
{
    static const QList<int> sizes{7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 20, 32, 44};
    return sizes;
}

// The names are those of the font controller's preset table; fonts it cannot
// find on this machine fall back to the text editor font there.
const QList<TextFontView::PresetFontItem> &TextFontView::monospacedPresetItems()
{
    // The numbers are lookup keys for presetFontForTag(), not positions in this list: an entry may
    // move, but its tag has to stay with its name.
    static const QList<PresetFontItem> items{
        {QStringLiteral("System Font Mono"), -2}, {QStringLiteral("Andale Mono"), 14}, {QStringLiteral("Courier"), 12},
        {QStringLiteral("Courier New"), 13},      {QStringLiteral("Menlo"), 10},       {QStringLiteral("Monaco"), 11}};
    return items;
}

std::optional<double> TextFontView::pointSizeFromText(const QString &text)
{
    // Characters outside Latin-1 turn into "?", which from_chars refuses, so full-width digits
    // give no size.
    QByteArray bytes = text.toLatin1();
    if (bytes.isEmpty() || text.size() != bytes.size())
        return std::nullopt;
    // from_chars takes no leading "+"; the C form does, once.
    const char *begin = bytes.constData();
    const char *end = begin + bytes.size();
    // "+12" is read as 12. A lone "+", "++5" and "+-5" keep their plus and are then refused by
    // from_chars.
    if (*begin == '+' && bytes.size() > 1 && begin[1] != '-' && begin[1] != '+')
        ++begin;
    // The number is read as a float, so "1e39" is out of range and gives no size, although a
    // double could hold it.
    float value = 0;
    const auto [stop, error] = std::from_chars(begin, end, value, std::chars_format::general);
    // The stop test refuses trailing text such as "12pt". The finite test is needed because
    // from_chars also accepts "inf" and "nan".
    if (error != std::errc() || stop != end || !std::isfinite(value))
        return std::nullopt;
    return double(value);
}

QString TextFontView::pointSizeText(double size)
{
    // Only the display is cut: 12.5 shows as "12", and putting that text back into the field
    // leaves the controller's size alone, because setText() is not an edit.
    return QString::number(qint64(std::trunc(size)));
}

TextFontView::TextFontView(double pickerWidth, TSTextScopeFontControlling &controller, QWidget *parent)
    : QWidget(parent)
    , m_wrapper(new TSTextScopeFontControllerWrapper(controller, this))
    , m_fontMenuButton(new QToolButton(this))
    , m_sizeComboBox(new FontSizeComboBox(defaultFontSizes(), this))
{
    m_fontMenuButton->setPopupMode(QToolButton::InstantPopup);
    m_fontMenuButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_fontMenuButton->setFixedWidth(int(pickerWidth));
    m_fontMenuButton->setAccessibleName(tr("Font"));
    auto *menu = new QMenu(m_fontMenuButton);
    menu->addSection(tr("Monospaced"));
    for (const PresetFontItem &item : monospacedPresetItems())
        menu->addAction(item.title, this, [this, tag = item.tag] { applyPresetFont(tag); });
    menu->addSeparator();
    menu->addSection(tr("Proportional"));
    menu->addAction(tr("System Font"), this, [this] { applyPresetFont(SystemFontTag); });
    menu->addSeparator();
    menu->addAction(tr("Other…"), this, &TextFontView::openFontPanel);
    m_fontMenuButton->setMenu(menu);

    connect(m_wrapper, &TSTextScopeFontControllerWrapper::fontChanged, this, &TextFontView::updateFontLabel);
    connect(m_wrapper, &TSTextScopeFontControllerWrapper::pointSizeChanged, this,
            [this](double size) { m_sizeComboBox->setFontSizeString(pointSizeText(size)); });
    // Each keystroke is tried on its own: typing "16" sets 1 and then 16. Text that is no number
    // leaves the size as it was.
    connect(m_sizeComboBox, &FontSizeComboBox::fontSizeStringEdited, this, [this](const QString &text) {
        if (const std::optional<double> size = pointSizeFromText(text))
            m_wrapper->setPointSize(*size);
    });
    // The connections above bring later changes only, so the first values are fetched here.
    updateFontLabel();
    m_sizeComboBox->setFontSizeString(pointSizeText(m_wrapper->pointSize()));

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_fontMenuButton);
    layout->addWidget(new QLabel(tr("Size:"), this));
    layout->addWidget(m_sizeComboBox);
    layout->addWidget(new QLabel(tr("pt"), this));
    layout->addStretch(1);
}

void TextFontView::updateFontLabel()
{
    m_fontMenuButton->setText(m_wrapper->fontDisplayName());
}

void TextFontView::applyPresetFont(int tag)
{
    TSTextScopeFontControlling &controller = m_wrapper->controller();
    const QFont font = controller.presetFontForTag(tag);
    // A font without a family means there is nothing to apply, and the current font stays.
    // Otherwise the label is left to the wrapper's fontChanged signal.
    if (font.family().isEmpty())
        return;
    controller.updateFont(font);
}

// The desktop's font dialog plays the font panel's part: it stays open
// beside the settings and every font chosen in it is stored at once. One
// dialog for the process, like the panel it stands for.
void TextFontView::openFontPanel()
{
    // Closing the dialog deletes it and clears this pointer, so the next call makes a new one.
    static QPointer<QFontDialog> panel;
    if (!panel) {
        panel = new QFontDialog;
        panel->setAttribute(Qt::WA_DeleteOnClose);
        panel->setOption(QFontDialog::NoButtons);
        panel->setWindowTitle(tr("Fonts"));
    }
    // The order matters. Dropping this view's earlier connection keeps repeated openings from
    // storing each choice several times, and doing so before setCurrentFont() keeps the preset
    // font from being written back to the controller.
    panel->disconnect(this);
    // The connection lasts as long as this view and the dialog, and the controller may go first;
    // the guarded pointer covers that case.
    const QPointer<TSTextScopeFontControlling> controller(&m_wrapper->controller());
    panel->setCurrentFont(m_wrapper->font());
    connect(panel, &QFontDialog::currentFontChanged, this, [controller](const QFont &font) {
        if (controller)
            controller->updateFont(font);
    });
    panel->show();
    panel->raise();
    panel->activateWindow();
}

TextLineSpacingView::TextLineSpacingView(double width, TSTextScopeFontControllerWrapper &wrapper, QWidget *parent)
    : QWidget(parent)
{
    // The keys must match the item list below, as a percentage missing here would get an empty
    // title. The titles are translated once, when the first view is made, so the translator has to
    // be installed by then.
    static const QHash<qint64, QString> titles{{85, tr("Tight")}, {100, tr("Normal")}, {120, tr("Relaxed")}};
    m_picker = new TSLSegmentedPicker(
        {qint64(85), qint64(100), qint64(120)}, [](const QVariant &item) { return titles.value(item.toLongLong()); },
        this);
    m_picker->setToolTip(tr("Adjust the height of lines."));
    m_picker->setMaximumWidth(int(width));
    m_picker->setSelection(wrapper.lineHeightMultipleInPercent());
    connect(&wrapper, &TSTextScopeFontControllerWrapper::lineHeightMultipleInPercentChanged, m_picker,
            [this](qint64 percent) { m_picker->setSelection(percent); });
    // Setting the picker from the wrapper may signal back here; comparing first keeps a value such
    // as 120 from being written again. The wrapper is the context object, so the connection ends
    // before the captured reference goes stale.
    connect(m_picker, &TSLSegmentedPicker::selectionChanged, &wrapper, [&wrapper](const QVariant &selection) {
        if (selection.toLongLong() != wrapper.lineHeightMultipleInPercent())
            wrapper.setLineHeightMultipleInPercent(selection.toLongLong());
    });
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_picker, 1, Qt::AlignLeft);
}
