/*
 * Fills one column of a path bar with a tinted badge and a path view for the column's file. The
 * setters store state and then call either updateHeader(), which redraws the badge alone, or
 * updateUI(), which throws the path view away, builds a new one and redraws the badge too. Until
 * loadView() has run both return early, so state set before is merely kept and first drawn when
 * loadView() calls updateUI(). The path view asks back through the delegate methods, which read
 * m_file afresh and cope with having no file.
 */
#include "TSLSinglePathViewController.h"

#include "TSFile.h"
#include "TSFileMenuEntries.h"
#include "TSGitResource.h"
#include "TSImageAdditions.h"
#include "TSLFileURLMenuEntries.h"
#include "TSLGitCommit.h"
#include "TSLGitHistoryItem.h"
#include "TSLGitRepository.h"
#include "TSLPathDisplayString.h"
#include "TSLPathView.h"
#include "TSLResponderChain.h"
#include "TSLSymbolImage.h"
#include "TSLTemplateIconEngine.h"
#include "TSOrigin.h"
#include "TSResource.h"
#include "TSSymbolConfiguration.h"
#include "UTType.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>

namespace {

// The system's green and yellow of a merge without and with conflicts left.
const QColor SinglePathMergedResolvedColor = QColor(52, 199, 89);
const QColor SinglePathMergedConflictsColor = QColor(255, 204, 0);
// Space between the badge and the path.
constexpr int SinglePathHeaderWidth = 24;

QColor singlePathAccentColor()
{
    return QApplication::palette().color(QPalette::Active, QPalette::Highlight);
}

QColor singlePathDisabledTextColor()
{
    return QApplication::palette().color(QPalette::Disabled, QPalette::WindowText);
}

// A symbol in the text colour read at each paint: a pixmap tinted once kept
// the old appearance's colour, white on white after Dark -> Light.
QIcon singlePathTextColouredIcon(const QString &symbolName)
{
    // A null shape is passed on as a null icon; iconForFileAtURL() relies on that to fall back to
    // the symbol of the file's type.
    const QIcon shape = TSLSymbolImage::iconForSymbol(symbolName);
    return shape.isNull() ? QIcon() : QIcon(new TSLTemplateIconEngine(shape));
}

QString singlePathLastComponent(const QString &path)
{
    return path.section(QLatin1Char('/'), -1, -1, QString::SectionSkipEmpty);
}

// The first match wins, so a type that conforms to both text and image gets the text symbol. A
// type that matches none of the three gets the plain document.
QString singlePathSymbolForType(const QString &typeIdentifier)
{
    const UTType type = UTType::typeWithIdentifier(typeIdentifier);
    if (type.conformsToIdentifier(UTType::TextIdentifier))
        return QStringLiteral("text.page.fill");
    if (type.conformsToIdentifier(UTType::ImageIdentifier))
        return QStringLiteral("photo.fill");
    if (type.conformsToIdentifier(UTType::DirectoryIdentifier))
        return QStringLiteral("folder.fill");
    return QStringLiteral("doc.fill");
}

} // namespace

TSLSinglePathViewController::TSLSinglePathViewController(QObject *parent)
    : TSViewController(parent)
{
}

TSLSinglePathViewController::~TSLSinglePathViewController()
{
    // Cut here because QObject's destructor, which would do it too, runs only after m_file and the
    // other members are gone; a changeUpdated in between would run the lambda on destroyed
    // members.
    disconnect(m_fileObservation);
}

void TSLSinglePathViewController::loadView()
{
    auto *view = new QWidget;
    auto *layout = new QHBoxLayout(view);
    layout->setContentsMargins(4, 0, 0, 0);
    layout->setSpacing(0);
    m_headerImage = new QLabel(view);
    m_headerImage->setFixedWidth(SinglePathHeaderWidth);
    m_headerImage->setAlignment(Qt::AlignCenter);
    m_pathViewContainer = new QWidget(view);
    auto *containerLayout = new QHBoxLayout(m_pathViewContainer);
    containerLayout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_headerImage);
    layout->addWidget(m_pathViewContainer, 1);
    // The width hint is ignored, so a long path cannot force the column to grow; the layout around
    // it decides the width.
    view->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setView(view);
    updateUI();
}

void TSLSinglePathViewController::setHeader(qint64 header)
{
    m_header = header;
    updateHeader();
}

// The count matters to the merged badge alone: while the window is drawn as active, 0 gives green
// and 1 or more gives yellow.
void TSLSinglePathViewController::setNumberOfUnresolvedConflicts(quint64 count)
{
    m_numberOfUnresolvedConflicts = count;
    updateHeader();
}

// Compares pointers, not contents: setting the same TSFile again does nothing, as its own changes
// arrive through changeUpdated. The old connection is cut before m_file is replaced, so a file
// that lives on elsewhere can no longer rebuild this column. A null file leaves the column without
// path and badge.
void TSLSinglePathViewController::setFile(const std::shared_ptr<TSFile> &file)
{
    if (file == m_file)
        return;
    disconnect(m_fileObservation);
    m_file = file;
    if (file) {
        m_fileObservation = connect(file.get(), &TSFile::changeUpdated, this, [this] {
            if (m_file && !m_file->displayName().isNull())
                updateUI();
        });
    }
    updateUI();
}

void TSLSinglePathViewController::setDivergentPathComponentIndex(qint64 index)
{
    if (index == m_divergentPathComponentIndex)
        return;
    m_divergentPathComponentIndex = index;
    updateUI();
}

void TSLSinglePathViewController::updateAppearanceForWindow(QWidget *, bool)
{
    updateHeader();
}

void TSLSinglePathViewController::updateHeader()
{
    if (!m_headerImage)
        return;
    QWidget *window = view()->window();
    // A view that is a window itself, so sits in no path bar, is drawn as active; otherwise the
    // enclosing window decides.
    const bool inactive = view()->isWindow() ? false : !shouldRenderAsActive(window);
    const QColor activeOrDimmed = inactive ? singlePathDisabledTextColor() : singlePathAccentColor();
    QIcon image;
    switch (m_header) {
    case HeaderA:
        image = headerAIcon();
        m_labelAccessibilityString = QStringLiteral("A");
        m_headerTintColor = activeOrDimmed;
        break;
    case HeaderB:
        image = headerBIcon();
        m_labelAccessibilityString = QStringLiteral("B");
        m_headerTintColor = activeOrDimmed;
        break;
    case HeaderMerged:
        image = headerMergeIcon();
        m_labelAccessibilityString = QStringLiteral("Merge");
        m_headerTintColor = inactive
            ? singlePathDisabledTextColor()
            : (m_numberOfUnresolvedConflicts == 0 ? SinglePathMergedResolvedColor : SinglePathMergedConflictsColor);
        break;
    case HeaderCustom:
        // The setters of the custom image and tint just store them. They show at the next
        // updateHeader(), so set them before setHeader().
        image = m_customABImage;
        m_labelAccessibilityString = QStringLiteral("Custom");
        m_headerTintColor = m_customABTintColor;
        break;
    default:
        // An invalid tint makes the pixmap below empty. The label itself stays visible while there
        // is a file and keeps its width, so the paths of columns with and without badge start at
        // the same place.
        m_headerTintColor = QColor();
        break;
    }
    m_headerImage->setPixmap(m_headerTintColor.isValid()
                                 ? TSLSymbolImage::tintedPixmap(image, HeaderIconSize, m_headerTintColor)
                                 : QPixmap());
    m_headerImage->setAccessibleName(m_labelAccessibilityString);
    m_headerImage->setHidden(!m_file);
}

// Turns the index into the folder that the shown path starts below. "/Users/me/work/a.txt" has the
// components "/", "Users", "me", "work" and "a.txt". Index 4 takes 4 − 2 = 2 names after the root
// and gives "/Users/me"; index 2 takes none and gives "/". An index below 2 or, here, above 5
// gives an invalid URL, which updateUI() reads as no base. NotFound, the largest qint64, ends
// there too.
QUrl TSLSinglePathViewController::baseURLForPath(const QString &path, qint64 divergentPathComponentIndex)
{
    // The root "/" is component 0.
    QStringList components = QDir::cleanPath(path).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    components.prepend(QStringLiteral("/"));
    if (divergentPathComponentIndex < 2 || divergentPathComponentIndex > components.size())
        return {};
    const QStringList base = components.mid(1, divergentPathComponentIndex - 2);
    return QUrl::fromLocalFile(QLatin1Char('/') + base.join(QLatin1Char('/')));
}

static QString singlePathToolTipForRelativePath(const QString &relativePath)
{
    return QString(relativePath).replace(QLatin1Char('/'), TSLPathSeparatorDisplayString());
}

void TSLSinglePathViewController::updateUI()
{
    if (!isViewLoaded())
        return;
    // The path view is not reused, so a column that lost its file ends up without one. m_pathView
    // is a QPointer and becomes null by itself on the delete.
    delete m_pathView;
    const std::shared_ptr<TSResource> resource = m_file ? m_file->resource() : nullptr;
    if (resource) {
        const QUrl url = resource->dataURL();
        auto *pathView = new TSLPathView(m_pathViewContainer);
        pathView->setEdgeInsets({});
        pathView->setDelegate(this);
        pathView->setFixedHeight(PathViewHeight);
        const QUrl baseURL = baseURLForPath(url.toLocalFile(), m_divergentPathComponentIndex);
        QString relativePath;
        // For a temporary item relativePath never stays empty: it takes the first text found among
        // the relative path, the label, a folder's display name and a fixed wording. The tooltip
        // shows the resource's own relative path, not these substitutes.
        if (resource->isTemporaryResource()) {
            relativePath = resource->relativePath();
            if (relativePath.isEmpty())
                relativePath = resource->label();
            if (relativePath.isEmpty() && resource->isDirectory())
                relativePath = resource->displayName();
            if (relativePath.isEmpty())
                relativePath = QStringLiteral("Temporary Item");
            view()->setToolTip(singlePathToolTipForRelativePath(resource->relativePath()));
        } else if (!baseURL.isValid() && !resource->relativePath().isEmpty()) {
            relativePath = resource->relativePath();
            view()->setToolTip(singlePathToolTipForRelativePath(relativePath));
        }
        static const char *const accessibilityLabels[]
            = {"File Path of item A", "File Path of item B", "File Path of merged file"};
        // HeaderA to HeaderMerged are 0 to 2 and index the three labels directly, so the order of
        // the labels has to follow the enum.
        if (m_header >= HeaderA && m_header <= HeaderMerged)
            pathView->setAccessibleName(QString::fromLatin1(accessibilityLabels[m_header]));
        else if (m_header == HeaderCustom)
            pathView->setAccessibleName(m_customABLabel);
        pathView->setPath(url, baseURL, relativePath);
        m_pathViewContainer->layout()->addWidget(pathView);
        m_pathView = pathView;
        view()->setAccessibleName(QStringLiteral("%1: %2").arg(m_labelAccessibilityString, resource->displayName()));
    }
    updateHeader();
    view()->updateGeometry();
}

// A Git history item decides the title first. A commit is named by its own reference, else by its
// branch, else by the file name with the short hash, as in "a.cpp (1a2b3c4)". A history item of a
// type not listed, and a file without one, go on to the titles taken from the resource.
TSLPathTitle TSLSinglePathViewController::titleForFile(const TSFile &file, const QUrl &url)
{
    Q_UNUSED(url);
    using Style = TSLPathTitle::Style;
    const QString name = file.displayName();
    const std::optional<TSLGitHistoryItem> historyItem = file.historyItem();
    if (historyItem) {
        const QString last = singlePathLastComponent(historyItem->relativePath());
        const auto withNote = [&last](const QString &note) {
            return TSLPathTitle(last).append(QStringLiteral(" (%1)").arg(note), Style::Note);
        };
        switch (historyItem->type()) {
        case TSLGitHistoryItem::Commit:
            if (historyItem->commitReference() && !historyItem->commitReference()->shorthand().isEmpty())
                return TSLPathTitle(QStringLiteral("Version from"))
                    .append(QStringLiteral(" %1").arg(historyItem->commitReference()->shorthand()), Style::Reference);
            if (historyItem->branchReference() && !historyItem->branchReference()->shorthand().isEmpty())
                return TSLPathTitle(QStringLiteral("On branch"))
                    .append(QStringLiteral(" %1").arg(historyItem->branchReference()->shorthand()), Style::Reference);
            return withNote(historyItem->commit() ? historyItem->commit()->shortHash() : QString());
        case TSLGitHistoryItem::WorkingCopy:
            return withNote(QStringLiteral("Working Copy"));
        case TSLGitHistoryItem::Staged:
            return withNote(QStringLiteral("Staged"));
        case TSLGitHistoryItem::Patch:
            return withNote(QStringLiteral("Applied"));
        default:
            break;
        }
    }
    const std::shared_ptr<TSResource> resource = file.resource();
    QString title;
    // The first branch that applies decides, even if its text turns out empty; the return below
    // then puts "Temporary Item" in its place. A file without a resource ends there as well.
    if (resource && !resource->isTemporaryResource())
        title = name;
    else if (resource && !resource->label().isEmpty())
        title = resource->label();
    else if (resource && resource->isDirectory())
        title = resource->displayName();
    else if (resource && resource->isDynamicResource())
        title = QStringLiteral("%1 Item").arg(TSOrigin::nameForOrigin(resource->origin()));
    else if (resource && !resource->relativePath().isEmpty())
        title = name;
    return TSLPathTitle(title.isEmpty() ? QStringLiteral("Temporary Item") : title);
}

TSLPathTitle TSLSinglePathViewController::attributedTitleForFileAtURL(TSLPathView *, const QUrl &url)
{
    return m_file ? titleForFile(*m_file, url) : TSLPathTitle();
}

QIcon TSLSinglePathViewController::iconForFileAtURL(TSLPathView *, const QUrl &)
{
    const std::shared_ptr<TSResource> resource = m_file ? m_file->resource() : nullptr;
    if (!resource)
        return {};
    // A dynamic resource outside Git that is no folder shows the symbol of its origin. If the
    // origin has no icon, or its symbol gives a null one, the symbol of the type is used after
    // all.
    if (resource->isDynamicResource() && !resource->gitRepository() && !resource->isDirectory()) {
        if (const auto icon = TSOrigin::iconForOrigin(resource->origin(), true)) {
            const QIcon image = singlePathTextColouredIcon(icon->symbolName);
            if (!image.isNull())
                return image;
        }
    }
    return singlePathTextColouredIcon(singlePathSymbolForType(resource->UTI()));
}

// The menu has no parent, so the caller has to delete it; a null pointer means that there is
// nothing to show. The file's own entries appear just for the item whose URL is the resource's;
// other items of the path, such as parent folders, get the default entries.
QMenu *TSLSinglePathViewController::contextMenuForURL(TSLPathView *, const QUrl &url, QAction *titleEntry)
{
    auto *menu = new QMenu;
    if (titleEntry)
        menu->addAction(titleEntry);
    const std::shared_ptr<TSResource> resource = m_file ? m_file->resource() : nullptr;
    if (resource && url == resource->dataURL())
        menu->addActions(TSFileMenuEntries::combinedEntries(*m_file, menu));
    else
        menu->addActions(defaultMenuEntries(url, menu));
    if (menu->isEmpty()) {
        delete menu;
        return nullptr;
    }
    QFont small = QApplication::font("QMenu");
    small.setPointSizeF(smallSystemFontSize());
    menu->setFont(small);
    return menu;
}

bool TSLSinglePathViewController::shouldShowRootItemForRelativePath(TSLPathView *, const QString &)
{
    // A resource with a repository shows the root item by itself. m_isPartOfGitDocument adds it
    // for a column whose file has no repository, or that has no file yet.
    const std::shared_ptr<TSResource> resource = m_file ? m_file->resource() : nullptr;
    if (resource && resource->gitRepository())
        return true;
    return m_isPartOfGitDocument;
}

QIcon TSLSinglePathViewController::rootIconForRelativePath(TSLPathView *, const QString &)
{
    return singlePathTextColouredIcon(QStringLiteral("Document/RepositoryRoot"));
}

QString TSLSinglePathViewController::rootNameForRelativePath(TSLPathView *, const QString &)
{
    const auto resource = m_file ? std::dynamic_pointer_cast<TSGitResource>(m_file->resource()) : nullptr;
    const std::shared_ptr<TSLGitRepository> repository = resource ? resource->gitRepository() : nullptr;
    return QStringLiteral("Git Repository %1").arg(repository ? repository->displayName() : QString());
}

// Unlike contextMenuForURL() this never returns null: without a Git repository the menu is empty.
// The caller owns it.
QMenu *TSLSinglePathViewController::rootMenuForRelativePath(TSLPathView *, const QString &)
{
    auto *menu = new QMenu;
    const auto resource = m_file ? std::dynamic_pointer_cast<TSGitResource>(m_file->resource()) : nullptr;
    const std::shared_ptr<TSLGitRepository> repository = resource ? resource->gitRepository() : nullptr;
    if (repository) {
        const QUrl workingCopy = repository->workingCopyURL();
        QAction *item = menu->addAction(QStringLiteral("Reveal Working Copy in File Manager"));
        // The URL is captured by value and the item is the context, so the entry depends on
        // neither this controller nor the repository still being there.
        connect(item, &QAction::triggered, item, [workingCopy] { QDesktopServices::openUrl(workingCopy); });
    }
    return menu;
}
