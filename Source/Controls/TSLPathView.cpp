#include "TSLPathView.h"

#include "TSLPathDisplayString.h"
#include "TSLPathViewDelegate.h"

#include <QAction>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>

// Components are small: the path bar is 28 high.
static constexpr int TSLPathViewIconSize = 14;

TSLPathView::TSLPathView(QWidget *parent)
    : QWidget(parent)
    , m_layout(new QHBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    // Narrow columns clip the path instead of widening the bar.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void TSLPathView::setEdgeInsets(const QMargins &insets)
{
    m_layout->setContentsMargins(insets);
}

void TSLPathView::setFileURL(const QUrl &url)
{
    m_fileURL = url;
    rebuild();
}

void TSLPathView::setBaseURL(const QUrl &url)
{
    m_baseURL = url;
    rebuild();
}

void TSLPathView::setRelativePath(const QString &relativePath)
{
    m_relativePath = relativePath;
    rebuild();
}

static QStringList pathViewComponentsOfPath(const QString &path)
{
    return QDir::cleanPath(path).split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

QList<TSLPathView::Component> TSLPathView::components() const
{
    QList<Component> components;
    if (!m_fileURL.isValid() && m_relativePath.isEmpty())
        return components;
    const QStringList fileComponents = pathViewComponentsOfPath(m_fileURL.toLocalFile());
    if (!m_relativePath.isEmpty()) {
        if (m_delegate && m_delegate->shouldShowRootItemForRelativePath(const_cast<TSLPathView *>(this), m_relativePath))
            components.append({m_delegate->rootNameForRelativePath(const_cast<TSLPathView *>(this), m_relativePath), {}, true});
        const QStringList relative = pathViewComponentsOfPath(m_relativePath);
        // The relative path's folders stand for the same folders of the file's path.
        const qsizetype offset = fileComponents.size() - relative.size();
        for (qsizetype index = 0; index < relative.size(); ++index) {
            QUrl url;
            if (offset >= 0 && !m_fileURL.isEmpty())
                url = QUrl::fromLocalFile(QLatin1Char('/') + fileComponents.mid(0, offset + index + 1).join(QLatin1Char('/')));
            components.append({relative.at(index), url, false, index == relative.size() - 1});
        }
        return components;
    }
    const qsizetype first = m_baseURL.isValid() ? pathViewComponentsOfPath(m_baseURL.toLocalFile()).size() : 0;
    for (qsizetype index = first; index < fileComponents.size(); ++index) {
        const QUrl url = QUrl::fromLocalFile(QLatin1Char('/') + fileComponents.mid(0, index + 1).join(QLatin1Char('/')));
        components.append({fileComponents.at(index), url, false, index == fileComponents.size() - 1});
    }
    return components;
}

QStringList TSLPathView::componentTitles() const
{
    QStringList titles;
    for (const Component &component : components())
        titles << component.title;
    return titles;
}

QList<QUrl> TSLPathView::componentURLs() const
{
    QList<QUrl> urls;
    for (const Component &component : components())
        urls << component.url;
    return urls;
}

void TSLPathView::rebuild()
{
    while (QLayoutItem *item = m_layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const QList<Component> shown = components();
    for (qsizetype index = 0; index < shown.size(); ++index) {
        const Component &component = shown.at(index);
        if (index > 0) {
            auto *separator = new QLabel(TSLPathSeparatorDisplayString().trimmed(), this);
            separator->setForegroundRole(QPalette::PlaceholderText);
            m_layout->addWidget(separator);
        }
        auto *button = new QToolButton(this);
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setIconSize(QSize(TSLPathViewIconSize, TSLPathViewIconSize));
        QString title = component.title;
        if (component.isFile && m_delegate) {
            const QString attributed = m_delegate->attributedTitleForFileAtURL(this, component.url);
            if (!attributed.isEmpty())
                title = attributed;
            button->setIcon(m_delegate->iconForFileAtURL(this, component.url));
        } else if (component.isRoot && m_delegate) {
            button->setIcon(m_delegate->rootIconForRelativePath(this, m_relativePath));
        }
        button->setText(title);
        connect(button, &QToolButton::clicked, this, [this, component, button] { showMenuForComponent(component, button); });
        m_layout->addWidget(button);
    }
    m_layout->addStretch(1);
}

void TSLPathView::showMenuForComponent(const Component &component, QToolButton *button)
{
    if (!m_delegate)
        return;
    QMenu *menu = nullptr;
    if (component.isRoot) {
        menu = m_delegate->rootMenuForRelativePath(this, m_relativePath);
    } else {
        // The component's own name heads its menu, as the overflowing path shows it.
        auto *titleEntry = new QAction(component.title);
        titleEntry->setEnabled(false);
        menu = m_delegate->contextMenuForURL(this, component.url, titleEntry);
        if (!menu || !menu->actions().contains(titleEntry))
            delete titleEntry;
        else
            titleEntry->setParent(menu);
    }
    if (!menu)
        return;
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(button->mapToGlobal(QPoint(0, button->height())));
}
