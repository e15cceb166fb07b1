/*
 * Shows a hexadecimal value whose digit pairs are styled by how much each component differs, with
 * a button beside it when the value was clamped or converted. setHexValue() stores all its
 * arguments, and showValue() rebuilds the label and the button from that stored state, so a
 * palette change can run it again without the caller. The button opens a popover with the stored
 * note, which is made on first use and then filled anew each time it is shown.
 */
#include "TSLHexValueView.h"

#include "TSLDifferenceTextAttributes.h"
#include "TSLPixelInspectorValueFormatter.h"
#include "TSLSymbolImage.h"
#include "TSSymbolConfiguration.h"
#include "TSThemeColors.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

static constexpr int kTSLHexButtonSize = 12;

// As a Qt::Popup it is a window of its own, although it has a parent, and it closes when the user
// clicks outside it.
TSLHexValueInfoPopover::TSLHexValueInfoPopover(QWidget *parent)
    : QFrame(parent, Qt::Popup)
{
    setFrameShape(QFrame::StyledPanel);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->setSpacing(6);
    m_title = new QLabel(this);
    QFont titleFont = font();
    titleFont.setPointSizeF(12);
    titleFont.setWeight(QFont::DemiBold);
    m_title->setFont(titleFont);
    m_message = new QLabel(this);
    QFont messageFont = font();
    messageFont.setPointSizeF(11);
    m_message->setFont(messageFont);
    m_message->setWordWrap(true);
    layout->addWidget(m_title);
    layout->addWidget(m_message);
    // The fixed width decides where the message wraps, and so the height that setContent() works
    // out.
    setFixedWidth(TSLHexValueView::PopoverWidth);
}

void TSLHexValueInfoPopover::setContent(const QString &titleText, const QString &message)
{
    m_title->setText(titleText);
    m_message->setText(message);
    // The width stays; the height follows the message.
    setFixedHeight(heightForWidth(TSLHexValueView::PopoverWidth) > 0 ? heightForWidth(TSLHexValueView::PopoverWidth)
                                                                     : sizeHint().height());
}

QString TSLHexValueInfoPopover::titleText() const
{
    return m_title->text();
}

QString TSLHexValueInfoPopover::message() const
{
    return m_message->text();
}

TSLHexValueView::TSLHexValueView(QWidget *parent)
    : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    m_statusField = new QLabel(this);
    // showValue() sets HTML, so the format is stated rather than left for the label to detect.
    m_statusField->setTextFormat(Qt::RichText);
    m_statusField->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_statusField->setAlignment(Qt::AlignCenter);
    m_statusField->setFont(TSLMonospacedValueFont(11));
    m_infoButton = new QToolButton(this);
    m_infoButton->setAutoRaise(true);
    m_infoButton->setFixedSize(kTSLHexButtonSize, kTSLHexButtonSize);
    m_infoButton->setIconSize(QSize(kTSLHexButtonSize, kTSLHexButtonSize));
    m_infoButton->setIcon(
        TSLSymbolImage::pixmapForSymbol(QStringLiteral("info.circle.fill"), kTSLHexButtonSize, secondaryLabelColor()));
    m_infoButton->setAccessibleName(QStringLiteral("Hex Value Info"));
    m_infoButton->hide();
    connect(m_infoButton, &QToolButton::clicked, this, &TSLHexValueView::showHexInfoPopover);
    // The equal stretches at both ends keep the value centred. A hidden button takes no room in
    // the layout, so the text then stands in the middle alone.
    row->addStretch(1);
    row->addWidget(m_statusField);
    row->addWidget(m_infoButton);
    row->addStretch(1);
}

// Splits the text into runs that cover it from end to end without gaps. TSLRichTextToHTML() writes
// out only what lies in a run, so a character left outside would vanish from the label.
TSLRichText TSLHexValueView::attributedHexValue(const QString &text, const QList<qint64> &componentDifferences,
                                                const QFont &baseFont, Qt::Alignment alignment)
{
    // Only a null text gives the placeholder; an empty one that isn't null stays empty.
    const QString shown = text.isNull() ? TSLPixelInspectorValueFormatter::MissingValue : text;
    QFont bold = TSLMonospacedValueFont(baseFont.pointSizeF(), true);
    const qsizetype count = componentDifferences.size();
    TSLRichText rich{shown, {}, alignment};
    // Pairs are styled only if the text starts with # and has two digits for each difference.
    // "#FF8000" has 7 characters, which is enough for three differences (7 > 6) but not for four
    // (7 > 8 fails); it would then be shown plain, and no run reaches past its end.
    const bool highlights = count > 0 && shown.startsWith(QLatin1Char('#')) && shown.size() > 2 * count;
    if (!highlights) {
        rich.runs.append(TSLDifferenceTextAttributes(TSLComponentDifferenceNone, baseFont, bold, 0, int(shown.size())));
        return rich;
    }
    rich.runs.append(TSLDifferenceTextAttributes(TSLComponentDifferenceNone, baseFont, bold, 0, 1));
    int end = 1;
    for (qsizetype k = 0; k < count; ++k) {
        // Component k has the two digits from 1 + 2k, after the #: for k = 2 these are characters
        // 5 and 6.
        const int start = int(1 + 2 * k);
        rich.runs.append(TSLDifferenceTextAttributes(componentDifferences[k], baseFont, bold, start, 2));
        end = start + 2;
    }
    // Digits beyond the listed differences stay plain: with three differences "#FF8000CC" ends its
    // last pair at 7, and the remaining two characters get a run of their own.
    if (end < shown.size())
        rich.runs.append(
            TSLDifferenceTextAttributes(TSLComponentDifferenceNone, baseFont, bold, end, int(shown.size()) - end));
    return rich;
}

void TSLHexValueView::setHexValue(const QString &text, TSLHexValueIndicator indicator, const QString &info,
                                  const QList<qint64> &componentDifferences, bool clampedMismatch)
{
    m_text = text;
    m_componentDifferences = componentDifferences;
    m_clampedMismatch = clampedMismatch;
    m_indicator = indicator;
    m_infoText = info;
    // An open popover still holds the previous value's note, so it is closed; showHexInfoPopover()
    // fills it again.
    if (m_infoPopover)
        m_infoPopover->hide();
    showValue();
}

// The field's text carries its colours: it is drawn again for a new palette.
void TSLHexValueView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        showValue();
}

void TSLHexValueView::showValue()
{
    // The label's own font is the base, and the bold variant takes its point size from it.
    m_shownValue = attributedHexValue(m_text, m_componentDifferences, m_statusField->font(), Qt::AlignCenter);
    m_statusField->setText(TSLRichTextToHTML(m_shownValue));
    m_infoButton->setVisible(m_indicator != TSLHexValueIndicatorNone);
    if (m_indicator == TSLHexValueIndicatorClamped) {
        // The mismatch flag changes only the colour of the triangle, not the name or the tool tip.
        m_infoButton->setIcon(
            TSLSymbolImage::pixmapForSymbol(QStringLiteral("exclamationmark.triangle.fill"), kTSLHexButtonSize,
                                            m_clampedMismatch ? scopeModifiedStrokeColor() : secondaryLabelColor()));
        m_infoButton->setAccessibleName(QStringLiteral("Clamped Hex Value"));
        m_infoButton->setToolTip(QStringLiteral("Hex value mapped into sRGB gamut"));
    } else if (m_indicator == TSLHexValueIndicatorConverted) {
        // The quaternary label: the text colour at a quarter.
        QColor quaternary = palette().color(QPalette::WindowText);
        // Taken from the palette at this moment and fixed in the pixmap, so the icon has to be
        // made again when the palette changes; changeEvent() does so through showValue().
        quaternary.setAlphaF(0.25f);
        m_infoButton->setIcon(TSLSymbolImage::pixmapForSymbol(QStringLiteral("arrow.down.right.circle.fill"),
                                                              kTSLHexButtonSize, quaternary));
        m_infoButton->setAccessibleName(QStringLiteral("Converted Hex Value"));
        m_infoButton->setToolTip(QStringLiteral("Hex value converted to sRGB"));
    } else {
        // Without an indicator the button is hidden, so its last icon and name can stay.
        m_infoButton->setToolTip(QString());
    }
}

// Null until showHexInfoPopover() has made the popover.
TSLHexValueInfoPopover *TSLHexValueView::infoPopover() const
{
    return m_infoPopover;
}

void TSLHexValueView::showHexInfoPopover()
{
    // The card can call this too, not only the button, so a value without an indicator is turned
    // away here.
    if (m_indicator == TSLHexValueIndicatorNone)
        return;
    // Made once and kept; as a child of this view it is deleted with it.
    if (!m_infoPopover)
        m_infoPopover = new TSLHexValueInfoPopover(this);
    // The content goes in before the popover is shown, so that it appears with the height of the
    // new message.
    m_infoPopover->setContent(m_indicator == TSLHexValueIndicatorClamped ? QStringLiteral("Clamped Value")
                                                                         : QStringLiteral("Converted Value"),
                              m_infoText.isNull() ? QString() : m_infoText);
    // Below the button, as the note's arrow would point up at it.
    m_infoPopover->move(
        m_infoButton->mapToGlobal(QPoint(m_infoButton->width() / 2 - PopoverWidth / 2, m_infoButton->height())));
    // By now the popover is centred under the button: the button's middle is at x = 6, and the
    // left edge lies half of PopoverWidth to the left of that.
    m_infoPopover->show();
}
