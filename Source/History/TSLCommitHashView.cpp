/*
 * Picks what a commit chip shows and draws it centred on a glass body. Most setters store a value
 * and call updateView(), which takes the commit first, then the bare hash, then the custom title,
 * and hides the chip if it finds none. It leaves its result in m_fullHash, m_shortHash,
 * m_presentedTitle and m_showsParameter, which sizing, painting and the copy menu entries read.
 * Colours are worked out at each paint from the base colour and the dark, active and pressed
 * states. Clicks and menu actions go to the delegate, once its mask says that it answers them.
 */
#include "TSLCommitHashView.h"

#include "TSLGitCommit.h"
#include "TSLHexUtils.h"
#include "TSLSymbolImage.h"
#include "TSThemeColors.h"

#include <QAction>
#include <QFontMetricsF>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

#include <algorithm>
#include <cmath>

namespace {

// Room for the label's own margins around its text, as a label has.
constexpr double CommitHashLabelPadding = 4;
// The icon before a title sits this much apart from it.
constexpr double CommitHashIconGap = 2;

QString commitHashShortened(const QString &hash)
{
    // A hash of eight characters or fewer comes back whole.
    return hash.left(8);
}

} // namespace

TSLCommitHashView::TSLCommitHashView(QWidget *parent)
    : TSLGlassChip(parent)
    , m_baseColor(assetColorNamed(QStringLiteral("General/HashViewBase")))
{
    // The fixed policy holds the chip at sizeHint(), so whatever changes the text or fonts must
    // call updateGeometry().
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Fills in the fonts, which have no other initial value. The constructor does not call
    // updateView(), so the title stays SizingTitle until a setter refreshes.
    setControlSize(TSLControlSizeSmall);
}

void TSLCommitHashView::setCommit(const std::shared_ptr<TSLGitCommit> &commit)
{
    // Null never matches here, so setCommit(nullptr) is also a way to bring a hash stored by
    // setCommitHash() on screen. For an equal commit the chip keeps the object it already holds.
    if (commit && m_commit && commit->isEqualToCommit(m_commit.get()))
        return;
    m_commit = commit;
    updateView();
}

void TSLCommitHashView::setCustomParameter(const QString &parameter)
{
    // A null string always refreshes. An empty but non-null one compares equal to a null one, so
    // it is skipped when no parameter is set.
    if (!parameter.isNull() && parameter == m_customParameter)
        return;
    m_customParameter = parameter;
    updateView();
}

void TSLCommitHashView::setCustomTitle(const QString &title)
{
    if (!title.isNull() && title == m_customTitle)
        return;
    m_customTitle = title;
    updateView();
}

void TSLCommitHashView::setTitleIcon(const QIcon &icon)
{
    // QIcon has no equality operator. The cache key tells copies of one icon from icons made
    // separately, even if those look alike.
    if (icon.cacheKey() == m_titleIcon.cacheKey())
        return;
    m_titleIcon = icon;
    updateView();
}

void TSLCommitHashView::setBaseColor(const QColor &color)
{
    if (color == m_baseColor)
        return;
    m_baseColor = color;
    // A colour does not affect the size, so a repaint is enough.
    update();
}

void TSLCommitHashView::setControlSize(int controlSize)
{
    m_controlSize = controlSize;
    // The control size itself is the index, so the rows must stay in the order of the size
    // constants.
    const struct
    {
        double cornerRadius;
        double extraWidth;
        double extraHeight;
        double alphaFactor;
    } sizes[] = {{6, 10, 5, 1.0}, {5, 6, 4, 1.0}, {5, 4, 4, 0.9}};
    // A value outside the range is still stored in m_controlSize, but the fonts and measures of
    // the previous size stay in use.
    if (controlSize >= TSLControlSizeRegular && controlSize <= TSLControlSizeMini) {
        m_titleFont = chipFontForControlSize(controlSize, QFont::Medium);
        m_parameterFont = chipFontForControlSize(controlSize, QFont::Light);
        m_cornerRadius = sizes[controlSize].cornerRadius;
        m_extraWidth = sizes[controlSize].extraWidth;
        m_extraHeight = sizes[controlSize].extraHeight;
        m_backgroundAlphaFactor = sizes[controlSize].alphaFactor;
    }
    updateGeometry();
    update();
}

void TSLCommitHashView::updateView()
{
    QString hash;
    // A commit whose own hash is empty does not fall back to m_commitHash; the chip then goes on
    // to the custom title.
    if (m_commit)
        hash = m_commit->commitHash();
    else if (!m_commitHash.isEmpty())
        hash = m_commitHash;
    if (!hash.isEmpty()) {
        m_fullHash = hash;
        // A commit supplies its own short form; only a bare hash is cut here.
        m_shortHash = m_commit ? m_commit->shortHash() : commitHashShortened(hash);
        m_presentedTitle = m_shortHash;
        setToolTip(m_customParameter.isEmpty() ? m_fullHash : m_fullHash + m_customParameter);
        // True even without a parameter, which is why sizeHint() and paintContent() also test that
        // the parameter is not empty.
        m_showsParameter = true;
        setVisible(true);
    } else if (!m_customTitle.isEmpty()) {
        m_fullHash.clear();
        m_shortHash.clear();
        m_presentedTitle = m_customTitle;
        setToolTip(m_customParameter.isEmpty() ? m_customTitle : m_customTitle + m_customParameter);
        m_showsParameter = !m_customParameter.isEmpty();
        setVisible(true);
    } else {
        m_fullHash.clear();
        m_shortHash.clear();
        m_presentedTitle.clear();
        m_showsParameter = false;
        setToolTip(QString(QLatin1String("")));
        setVisible(false);
    }
    updateGeometry();
    update();
}

QColor TSLCommitHashView::backgroundColor() const
{
    QColor color = m_baseColor;
    // An invalid base colour is returned unchanged, and both callers test for it. In light mode a
    // factor of 0.9 gives an alpha of 0.9 × 0.15 = 0.135.
    if (color.isValid())
        color.setAlphaF(float(isDark() ? 0.45 : m_backgroundAlphaFactor * 0.15));
    return color;
}

QColor TSLCommitHashView::fillColor() const
{
    QColor fill = backgroundColor();
    if (!fill.isValid())
        return fill;
    fill = fill.toRgb();
    // The inactive step comes before the pressed one, so both can apply: a dark alpha of 0.45
    // falls to 0.27 when inactive and rises to 0.54 when pressed as well.
    if (!rendersAsActive()) {
        const QColor hsv = fill.toHsv();
        fill = QColor::fromHsvF(hsv.hsvHueF(), hsv.hsvSaturationF() * 0.5f, hsv.valueF(), hsv.alphaF() * 0.6f);
    }
    if (isMouseDown())
        fill.setAlphaF(std::min(1.0f, fill.alphaF() * 2));
    return fill;
}

QColor TSLCommitHashView::textColor() const
{
    QColor color = palette().color(QPalette::WindowText);
    double alpha = isDark() ? 0.9 : 0.65;
    if (!rendersAsActive())
        alpha *= 0.55;
    // Replaces the palette colour's own alpha instead of scaling it. Light and inactive gives 0.65
    // × 0.55 = 0.3575.
    color.setAlphaF(float(alpha));
    return color;
}

bool TSLCommitHashView::delegateAnswers(TSLCommitHashViewDelegate::Method method) const
{
    // False without a delegate, so callers may use m_delegate directly once this has returned
    // true.
    return m_delegate && (m_delegate->answeredHashViewMethods() & method);
}

std::shared_ptr<TSLGitCommit> TSLCommitHashView::commitAskingDelegate()
{
    // Returns the chip's own commit, possibly null, unless there is only a hash and a delegate to
    // ask. The delegate's answer is not kept, so the next click asks again.
    if (m_commit || m_commitHash.isEmpty() || !delegateAnswers(TSLCommitHashViewDelegate::CommitForHash))
        return m_commit;
    return m_delegate->hashViewCommitForHash(*this, m_commitHash);
}

void TSLCommitHashView::leftClickFinished()
{
    const std::shared_ptr<TSLGitCommit> commit = commitAskingDelegate();
    if (commit && delegateAnswers(TSLCommitHashViewDelegate::ShowDetailsForCommit))
        m_delegate->hashViewShowDetailsForCommit(*this, commit);
}

QMenu *TSLCommitHashView::contextMenu()
{
    // Unlike a click, the menu stores the commit it looks up. setCommit() also refreshes
    // m_fullHash and m_shortHash, which the copy entries below read.
    if (!m_commit && !m_commitHash.isEmpty() && delegateAnswers(TSLCommitHashViewDelegate::CommitForHash))
        setCommit(m_delegate->hashViewCommitForHash(*this, m_commitHash));
    // Made without a parent, so the chip does not delete it. The actions use the menu as their
    // context and go with it.
    auto *menu = new QMenu(MenuTitle);
    QFont small = menu->font();
    small.setPointSizeF(systemFontSizeForControlSize(TSLControlSizeSmall));
    menu->setFont(small);
    // The menu can outlive the chip, so each action checks the chip and its delegate again when it
    // is triggered.
    const QPointer<TSLCommitHashView> chip(this);
    if (const std::shared_ptr<TSLGitCommit> commit = m_commit) {
        if (delegateAnswers(TSLCommitHashViewDelegate::ShowDetailsForCommit)) {
            QAction *details = menu->addAction(DetailsTitle, menu, [chip, commit] {
                if (chip && chip->m_delegate)
                    chip->m_delegate->hashViewShowDetailsForCommit(*chip, commit);
            });
            details->setIcon(TSLSymbolImage::iconForSymbol(QStringLiteral("info.bubble")));
        }
        if (delegateAnswers(TSLCommitHashViewDelegate::OpenChangesetForCommitHashes)) {
            const QStringList parents = commit->parentHashes();
            // A commit without parents gets no changeset entry and one with a single parent gets
            // the plain title. With two or more, each title carries the shortened hash of its
            // parent to tell them apart.
            for (qsizetype index = 0; index < parents.size(); ++index) {
                const QString parent = parents.at(index);
                const QString title = parents.size() < 2
                    ? OpenChangesetTitle
                    : QString(OpenChangesetWithParentFormat).replace(QLatin1String("%@"), commitHashShortened(parent));
                QAction *open = menu->addAction(title, menu, [chip, parent, commit] {
                    if (chip && chip->m_delegate)
                        chip->m_delegate->hashViewOpenChangesetForCommitHashes(*chip, {parent, commit->commitHash()});
                });
                if (index == 0)
                    open->setIcon(TSLSymbolImage::iconForSymbol(QStringLiteral("arrow.up.and.down.square")));
            }
        }
        if (!menu->actions().isEmpty())
            menu->addSeparator();
        // Copied now, so that an open menu still copies the hashes it was built for if the chip
        // moves on to another commit.
        const QString fullHash = m_fullHash;
        const QString shortHash = m_shortHash;
        QAction *copy = menu->addAction(CopyCommitHashTitle, menu, [fullHash] { TS_writeToPasteboard(fullHash); });
        copy->setIcon(TSLSymbolImage::iconForSymbol(QStringLiteral("number.square.fill")));
        menu->addAction(CopyShortHashTitle, menu, [shortHash] { TS_writeToPasteboard(shortHash); });
    }
    // Stands outside the commit block because the link needs only a name; a chip with just a
    // custom title can offer it too and passes a null commit.
    if (!m_linkName.isEmpty() && delegateAnswers(TSLCommitHashViewDelegate::OpenLinkForCommit)) {
        menu->addSeparator();
        const std::shared_ptr<TSLGitCommit> commit = m_commit;
        QAction *open
            = menu->addAction(QString(OpenInFormat).replace(QLatin1String("%@"), m_linkName), menu, [chip, commit] {
                  if (chip && chip->m_delegate)
                      chip->m_delegate->hashViewOpenLinkForCommit(*chip, commit);
              });
        open->setIcon(TSLSymbolImage::iconForSymbol(QStringLiteral("globe")));
    }
    return menu;
}

double TSLCommitHashView::titleWidth() const
{
    double width = std::ceil(QFontMetricsF(m_titleFont).horizontalAdvance(m_presentedTitle));
    // The icon is a square as high as the title font. paintContent() advances by the same side and
    // gap, so the two must change together.
    if (!m_titleIcon.isNull())
        width += std::ceil(QFontMetricsF(m_titleFont).height()) + CommitHashIconGap;
    return width;
}

QSize TSLCommitHashView::sizeHint() const
{
    const QFontMetricsF metrics(m_titleFont);
    // For a title 50 wide at the small size this gives 50 + 4 + 6 = 60; a parameter 12 wide makes
    // it 72.
    double width = titleWidth() + CommitHashLabelPadding + m_extraWidth;
    if (m_showsParameter && !m_customParameter.isEmpty())
        width += std::ceil(QFontMetricsF(m_parameterFont).horizontalAdvance(m_customParameter));
    return QSize(int(std::ceil(width)), int(std::ceil(metrics.height() + m_extraHeight)));
}

void TSLCommitHashView::paintContent(QPainter &painter, const QRectF &rect) const
{
    const QColor color = textColor();
    double parameterWidth = 0;
    if (m_showsParameter && !m_customParameter.isEmpty())
        parameterWidth = std::ceil(QFontMetricsF(m_parameterFont).horizontalAdvance(m_customParameter));
    const double contentWidth = titleWidth() + parameterWidth;
    // Centres icon, title and parameter as one block: 50 of content in 60 starts 5 in. If the chip
    // is too narrow, the block starts at the left edge and loses its end instead of its beginning.
    double x = rect.left() + std::max(0.0, (rect.width() - contentWidth) / 2);
    if (!m_titleIcon.isNull()) {
        const int side = int(std::ceil(QFontMetricsF(m_titleFont).height()));
        const QPixmap icon = TSLSymbolImage::tintedPixmap(m_titleIcon, side, color);
        painter.drawPixmap(QRectF(x, rect.top() + (rect.height() - side) / 2, side, side), icon, QRectF(icon.rect()));
        x += side + CommitHashIconGap;
    }
    const double textWidth = std::ceil(QFontMetricsF(m_titleFont).horizontalAdvance(m_presentedTitle));
    // The title label itself stands at 0.9 and the parameter's at 0.8 of the text colour.
    painter.setFont(m_titleFont);
    QColor titleColor = color;
    // Multiplies the state's alpha: light and active gives 0.65 × 0.9 = 0.585 for the title and
    // 0.65 × 0.8 = 0.52 for the parameter.
    titleColor.setAlphaF(color.alphaF() * 0.9f);
    painter.setPen(titleColor);
    painter.drawText(QRectF(x, rect.top(), textWidth, rect.height()), Qt::AlignCenter | Qt::TextSingleLine,
                     m_presentedTitle);
    if (parameterWidth > 0) {
        QColor parameterColor = color;
        parameterColor.setAlphaF(parameterColor.alphaF() * 0.8f);
        painter.setFont(m_parameterFont);
        painter.setPen(parameterColor);
        painter.drawText(QRectF(x + textWidth, rect.top(), parameterWidth, rect.height()),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_customParameter);
    }
}

void TSLCommitHashView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const bool dark = isDark();
    // The glass takes its whole state anew at every paint, before the body is drawn, because
    // pressing, activation and appearance can each change the fill.
    glass().setFillColor(fillColor());
    glass().setTintColor(m_baseColor);
    glass().setCornerRadius(m_cornerRadius);
    glass().setRimWidth(m_controlSize == TSLControlSizeMini ? 0.75 : 1.0);
    glass().setActive(rendersAsActive());
    glass().setDark(dark);
    paintChipBody(painter, dark ? grayColor(0.5, 0.3) : grayColor(0.82, 0.32), m_cornerRadius);
    paintContent(painter, QRectF(rect()));
}

QPixmap TSLCommitHashView::flatSnapshotImage() const
{
    const qreal scale = devicePixelRatioF();
    // Sized in device pixels; with the ratio set before the painter opens, the drawing below still
    // works in the widget's own coordinates.
    QPixmap image(size() * scale);
    image.setDevicePixelRatio(scale);
    // A new pixmap's content is undefined, and the corners outside the rounded shape are never
    // painted.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), m_cornerRadius, m_cornerRadius);
    // Takes the plain background, so a press or an inactive window does not alter the body in the
    // picture; the text still dims when inactive.
    const QColor background = backgroundColor();
    painter.fillPath(shape, background.isValid() ? background : grayColor(0, 0.2));
    paintContent(painter, QRectF(rect()));
    return image;
}
