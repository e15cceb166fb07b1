#include "TSLMainWindowTabAccessoryViewController.h"

#include "TSDocument.h"
#include "TSLSymbolImage.h"

#include <QApplication>
#include <QFontInfo>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>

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
}

void TSLMainWindowTabAccessoryViewController::updateFor(const TSDocument *document)
{
    if (!document)
        return;
    view();
    const Symbol symbol = symbolForDocumentType(document->documentType());
    m_symbolName = symbol.name;
    if (m_iconView) {
        const QColor tint = m_iconView->palette().color(QPalette::WindowText);
        m_iconView->setPixmap(TSLSymbolImage::pixmapForSymbol(symbol.name, iconPixelSize(), tint));
        m_iconView->setAccessibleName(symbol.description);
    }
    if (m_resourceCountLabel)
        m_resourceCountLabel->setText(resourceCountText(document->resources().size()));
}

void TSLMainWindowTabAccessoryViewController::updateAppearanceForWindow(QWidget *, bool renderAsActive)
{
    m_opacity = renderAsActive ? ActiveOpacity : InactiveOpacity;
    QWidget *view = this->view();
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(view->graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(view);
        view->setGraphicsEffect(effect);
    }
    effect->setOpacity(m_opacity);
}
