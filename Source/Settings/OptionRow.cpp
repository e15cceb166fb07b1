/*
 * Builds a settings row from a set of fields and keeps its icon in step with the check box and the
 * window. Every change of the box, by click or by setOn(), passes through its toggled signal,
 * which updates the stored fields, then the icon, then tells listeners. Activation and palette
 * changes redraw the icon without touching the state.
 */
#include "OptionRow.h"

#include "TSLPopover.h"
#include "TSLSymbolImage.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

static constexpr int kRowSpacing = 12;
static constexpr int kInsetWidth = 40;
static constexpr int kHelpSpacerMinimum = 20;
static constexpr int kHelpWidth = 340;
static constexpr int kHelpSpacing = 8;

OptionRow::OptionRow(Fields fields, QWidget *parent)
    : QWidget(parent)
    , m_fields(std::move(fields))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kRowSpacing);
    // An inset row has a 40-wide gap in place of the icon. m_icon then stays null, which
    // iconColor() and updateIcon() check for.
    if (m_fields.inset) {
        layout->addSpacing(kInsetWidth);
    } else {
        m_icon = new QLabel(this);
        m_icon->setAlignment(Qt::AlignCenter);
        m_icon->setFixedWidth(int(m_fields.imageWidth));
        layout->addWidget(m_icon, 0, Qt::AlignVCenter);
    }

    m_checkBox = new QCheckBox(m_fields.label, this);
    m_checkBox->setContentsMargins(4, 0, 0, 0);
    // Set before the signal is connected, so the initial state is not reported as a change; the
    // constructor draws the icon itself at its end.
    m_checkBox->setChecked(m_fields.isOn);
    m_checkBox->setEnabled(m_fields.enabled);
    layout->addWidget(m_checkBox, 0, Qt::AlignVCenter);
    connect(m_checkBox, &QCheckBox::toggled, this, [this](bool on) {
        // Stored before updateIcon(), because iconColor() reads this field and not the box.
        m_fields.isOn = on;
        updateIcon();
        emit toggled(on);
    });

    // Takes up the spare width, pushing the help button to the far edge and keeping at least 20
    // between it and the label.
    layout->addSpacerItem(new QSpacerItem(kHelpSpacerMinimum, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    if (!m_fields.helpStrings.isEmpty()) {
        m_helpButton = new QToolButton(this);
        m_helpButton->setAutoRaise(true);
        m_helpButton->setText(QStringLiteral("?"));
        m_helpButton->setAccessibleName(tr("Help"));
        connect(m_helpButton, &QToolButton::clicked, this, &OptionRow::openHelp);
        layout->addWidget(m_helpButton, 0, Qt::AlignVCenter);
    }
    setToolTip(m_fields.tooltip);
    updateIcon();
}

bool OptionRow::isOn() const
{
    return m_checkBox->isChecked();
}

void OptionRow::setOn(bool on)
{
    // Setting the value the box already has emits nothing.
    m_checkBox->setChecked(on);
}

QColor OptionRow::iconColor() const
{
    if (!m_icon)
        return {};
    const bool active = window()->isActiveWindow();
    // An option that is on in an inactive window gets the same colour as one that is off.
    return m_fields.isOn && active ? palette().color(QPalette::Active, QPalette::Highlight)
                                   : palette().color(QPalette::Disabled, QPalette::WindowText);
}

void OptionRow::updateIcon()
{
    if (!m_icon)
        return;
    // An asset symbol and a named image come from the same place.
    const QIcon icon = m_fields.imageLocation == OptionRowImageLocation::systemSymbol
        ? QIcon::fromTheme(m_fields.imageName)
        : QIcon(QStringLiteral(":/") + m_fields.imageName);
    m_icon->setPixmap(TSLSymbolImage::tintedPixmap(icon, int(m_fields.imageWidth), iconColor()));
}

void OptionRow::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The icon is a pixmap tinted once, so it has to be made again when the colours it was built
    // from change.
    if (event->type() == QEvent::ActivationChange || event->type() == QEvent::PaletteChange)
        updateIcon();
}

void OptionRow::openHelp()
{
    m_showHelp = true;
    auto *content = new QWidget;
    content->setFixedWidth(kHelpWidth);
    auto *stack = new QVBoxLayout(content);
    stack->setSpacing(kHelpSpacing);
    for (const QString &help : m_fields.helpStrings) {
        auto *text = new QLabel(content);
        text->setTextFormat(Qt::MarkdownText);
        text->setText(help);
        text->setWordWrap(true);
        text->setAlignment(Qt::AlignLeading | Qt::AlignTop);
        stack->addWidget(text);
    }
    auto *popover = new TSLPopover(content, m_helpButton);
    // Makes showHelp() answer false again once the popover has closed.
    connect(popover, &TSLPopover::closed, this, [this] { m_showHelp = false; });
    popover->showAtAnchor();
}
