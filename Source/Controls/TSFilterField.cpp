#include "TSFilterField.h"

#include "TSFilterFieldDelegate.h"
#include "TSLSymbolImage.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QResizeEvent>
#include <QStyle>
#include <QToolButton>

static constexpr int FilterFieldButtonSize = 16;
static constexpr int FilterFieldButtonIconSize = 12;
static const char *const FilterFieldMaskProperty = "filterMask";

// The toggle shows its kind's colour while on and a faint grey while off.
static QIcon filterFieldToggleIcon(const QIcon &image, const QColor &tint)
{
    QIcon icon;
    icon.addPixmap(TSLSymbolImage::tintedPixmap(image, FilterFieldButtonIconSize, tint), QIcon::Normal, QIcon::On);
    QColor off = QApplication::palette().color(QPalette::Disabled, QPalette::WindowText);
    icon.addPixmap(TSLSymbolImage::tintedPixmap(image, FilterFieldButtonIconSize, off), QIcon::Normal, QIcon::Off);
    return icon;
}

TSFilterField::TSFilterField(QWidget *parent) : QLineEdit(parent)
{
    m_searchButton = new QToolButton(this);
    m_searchButton->setAutoRaise(true);
    m_searchButton->setFocusPolicy(Qt::NoFocus);
    m_searchButton->setCursor(Qt::ArrowCursor);
    m_searchButton->setFixedSize(FilterFieldButtonSize + 2, FilterFieldButtonSize + 2);
    m_searchButton->setIconSize(QSize(FilterFieldButtonIconSize, FilterFieldButtonIconSize));
    m_searchButton->setStyleSheet(QStringLiteral("QToolButton { border: none; padding: 0; }"));
    connect(m_searchButton, &QToolButton::clicked, this, [this] {
        if (m_delegate)
            m_delegate->filterExtensionButtonAction(this);
    });
    updateSearchButtonImage();

    m_buttonRow = new QWidget(this);
    m_buttonLayout = new QHBoxLayout(m_buttonRow);
    m_buttonLayout->setContentsMargins(0, 0, 0, 0);
    m_buttonLayout->setSpacing(1);
    connect(this, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (!m_searching && !text.isEmpty() && m_delegate)
            m_delegate->searchFieldDidStartSearching(this);
    });
    updateTextMargins();
}

void TSFilterField::addFilterButtonWithMask(int mask, const QIcon &image, const QColor &tintColor, const QString &toolTip)
{
    auto *button = new QToolButton(m_buttonRow);
    button->setCheckable(true);
    button->setChecked(true);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::ArrowCursor);
    button->setFixedSize(FilterFieldButtonSize, FilterFieldButtonSize);
    button->setIconSize(QSize(FilterFieldButtonIconSize, FilterFieldButtonIconSize));
    button->setStyleSheet(QStringLiteral("QToolButton { border: none; padding: 0; }"));
    button->setIcon(filterFieldToggleIcon(image, tintColor));
    button->setToolTip(toolTip);
    button->setProperty(FilterFieldMaskProperty, mask);
    button->hide();
    // The click's own toggle has happened when clicked() arrives.
    connect(button, &QToolButton::clicked, this,
            [this] { filterButtonClicked(QApplication::keyboardModifiers() & Qt::AltModifier); });
    m_filterButtons.append(button);
    m_buttonLayout->addWidget(button);
    updateTextMargins();
}

void TSFilterField::clickFilterButton(QToolButton *button, bool alternate)
{
    button->setChecked(!button->isChecked());
    filterButtonClicked(alternate);
}

// With Alt every toggle is inverted after the click's own: from all on, the clicked kind alone stays on.
void TSFilterField::filterButtonClicked(bool alternate)
{
    if (alternate) {
        for (QToolButton *toggle : std::as_const(m_filterButtons))
            toggle->setChecked(!toggle->isChecked());
    }
    if (m_delegate)
        m_delegate->filterFieldButtonAction(this);
}

QToolButton *TSFilterField::filterButtonWithMask(int mask) const
{
    for (QToolButton *button : m_filterButtons) {
        if (button->property(FilterFieldMaskProperty).toInt() == mask)
            return button;
    }
    return nullptr;
}

int TSFilterField::filterButtonsMaskState() const
{
    int mask = 0;
    for (const QToolButton *button : m_filterButtons) {
        if (button->isChecked())
            mask |= button->property(FilterFieldMaskProperty).toInt();
    }
    return mask;
}

void TSFilterField::setShownButtonsMask(int mask)
{
    QList<QToolButton *> shown;
    for (QToolButton *button : std::as_const(m_filterButtons)) {
        const int tag = button->property(FilterFieldMaskProperty).toInt();
        if ((tag & mask) == tag)
            shown.append(button);
    }
    for (QToolButton *button : std::as_const(m_filterButtons))
        button->setVisible(shown.size() >= 2 && shown.contains(button));
    updateTextMargins();
}

void TSFilterField::setFilteringExtensions(bool filtering)
{
    if (m_filteringExtensions == filtering)
        return;
    m_filteringExtensions = filtering;
    updateSearchButtonImage();
}

QRect TSFilterField::searchButtonBounds() const
{
    // Whole pixels: half a point up rounds to nothing.
    return m_searchButton->geometry().translated(-3, 0).adjusted(-2, -2, 2, 2);
}

void TSFilterField::updateSearchButtonImage()
{
    const QColor tint = m_filteringExtensions ? palette().color(QPalette::Highlight)
                                              : palette().color(QPalette::PlaceholderText);
    m_searchButton->setIcon(
        TSLSymbolImage::tintedPixmap(QIcon::fromTheme(QStringLiteral("edit-find-symbolic"),
                                                      style()->standardIcon(QStyle::SP_FileDialogContentsView)),
                                     FilterFieldButtonIconSize, tint));
    m_searchButton->setToolTip(m_filteringExtensions ? QStringLiteral("Some file extensions are hidden")
                                                     : QStringLiteral("Filter by file extension"));
}

void TSFilterField::updateTextMargins()
{
    m_buttonRow->adjustSize();
    int visible = 0;
    for (const QToolButton *button : std::as_const(m_filterButtons))
        visible += !button->isHidden();
    const int trailing = visible ? visible * (FilterFieldButtonSize + 1) + 4 : 0;
    setTextMargins(m_searchButton->width() + 2, 0, trailing, 0);
    QResizeEvent event(size(), size());
    resizeEvent(&event);
}

void TSFilterField::resizeEvent(QResizeEvent *event)
{
    QLineEdit::resizeEvent(event);
    const int y = (height() - m_searchButton->height()) / 2;
    m_searchButton->move(3, y);
    const QSize row = m_buttonRow->sizeHint();
    m_buttonRow->setGeometry(width() - row.width() - 4, (height() - row.height()) / 2, row.width(), row.height());
}
