#include "TSLMainWindowTabAccessoryViewController.h"

#include "QKAppearance.h"
#include "TSDocument.h"
#include "TSLSymbolImage.h"

#include <QApplication>
#include <QFontInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace {

// Small text is two points below the application's regular size.
constexpr double SmallFontSizeStep = 2.0;
constexpr int IconSpacing = 3;

QFont smallSystemFont()
{
    QFont font = QApplication::font();
    font.setPointSizeF(font.pointSizeF() - SmallFontSizeStep);
    return font;
}

// The icon is one point smaller than small text, as a pixel size.
int iconPixelSize()
{
    QFont font = smallSystemFont();
    font.setPointSizeF(font.pointSizeF() - 1);
    return QFontInfo(font).pixelSize();
}

} // namespace

TSLMainWindowTabAccessoryViewController::Symbol
TSLMainWindowTabAccessoryViewController::symbolForDocumentType(int documentType)
{
    switch (documentType) {
    case TSDocument::TextType:
        return {QStringLiteral("doc.fill"), QStringLiteral("Text")};
    case TSDocument::ImageType:
        return {QStringLiteral("photo.fill"), QStringLiteral("Image")};
    case TSDocument::FolderType:
        return {QStringLiteral("folder.fill"), QStringLiteral("Folder")};
    case TSDocument::ChangesetType:
        return {QStringLiteral("doc.fill"), QStringLiteral("Changeset")};
    default:
        return {QStringLiteral("arrow.down.circle"), QStringLiteral("empty")};
    }
}

QString TSLMainWindowTabAccessoryViewController::resourceCountText(qsizetype count)
{
    return count > 0 ? QString::number(count) : QString(QLatin1String(""));
}

TSLMainWindowTabAccessoryViewController::TSLMainWindowTabAccessoryViewController(QObject *parent)
    : QKViewController(parent)
{
}

TSLMainWindowTabAccessoryViewController *TSLMainWindowTabAccessoryViewController::newViewController()
{
    return new TSLMainWindowTabAccessoryViewController;
}

void TSLMainWindowTabAccessoryViewController::loadView()
{
    auto *view = new QWidget;
    view->setObjectName(nibName);
    auto *layout = new QHBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(IconSpacing);
    m_iconView = new QLabel(view);
    m_resourceCountLabel = new QLabel(view);
    m_resourceCountLabel->setFont(smallSystemFont());
    layout->addWidget(m_iconView);
    layout->addWidget(m_resourceCountLabel);
    setView(view);
    // The count label has a colour of its own, which a new palette does not reach.
    connect(&QKAppearance::shared(), &QKAppearance::appearanceDidChange, this,
            &TSLMainWindowTabAccessoryViewController::drawAtOpacity);
}

void TSLMainWindowTabAccessoryViewController::updateFor(const TSDocument *document)
{
    if (!document)
        return;
    view();
    const Symbol symbol = symbolForDocumentType(document->documentType());
    m_symbolName = symbol.name;
    if (m_iconView)
        m_iconView->setAccessibleName(symbol.description);
    if (m_resourceCountLabel)
        m_resourceCountLabel->setText(resourceCountText(document->resources().size()));
    drawAtOpacity();
}

void TSLMainWindowTabAccessoryViewController::updateAppearanceForWindow(QWidget *, bool renderAsActive)
{
    m_opacity = renderAsActive ? ActiveOpacity : InactiveOpacity;
    view();
    drawAtOpacity();
}

// The icon and the text take the opacity themselves, rather than an opacity
// effect on the view: every tab of the bar shows its accessory, and an effect
// draws its widget into an image of its own at each paint of the bar.
void TSLMainWindowTabAccessoryViewController::drawAtOpacity()
{
    QColor text = view()->palette().color(QPalette::WindowText);
    if (m_iconView && !m_symbolName.isEmpty()) {
        const QPixmap icon = TSLSymbolImage::pixmapForSymbol(m_symbolName, iconPixelSize(), text);
        QPixmap faded(icon.size());
        faded.setDevicePixelRatio(icon.devicePixelRatio());
        faded.fill(Qt::transparent);
        QPainter painter(&faded);
        painter.setOpacity(m_opacity);
        painter.drawPixmap(0, 0, icon);
        painter.end();
        m_iconView->setPixmap(faded);
    }
    if (m_resourceCountLabel) {
        text.setAlphaF(text.alphaF() * float(m_opacity));
        QPalette palette = m_resourceCountLabel->palette();
        palette.setColor(QPalette::WindowText, text);
        m_resourceCountLabel->setPalette(palette);
    }
}
