// window-content-probe OUTPUT-FOLDER A B
//
// Opens the comparison of the files A and B in a window's content and writes
// comparison.png (with the overlay of a move to B's file) to the folder;
// then a merge window of A and B (a copy of A as base and as output) with
// its merge information badge, written
// as merge-unresolved.png with two conflicts reported and merge-resolved.png
// once none is left. Prints the toolbar lists the window would ask for.

#include "TSChangesetItem.h"
#include "TSComparisonDocument.h"
#include "TSComparisonDocumentViewController.h"
#include "TSDocumentWindowMakers.h"
#include "TSLInteractionOverlayViewController.h"
#include "TSLMergeModel.h"
#include "TSMergeDocument.h"
#include "TSMergeDocumentViewController.h"
#include "TSResourceManager.h"
#include "TSTextScopeClassRegistration.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

static void spin(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

static bool save(QWidget *window, const QString &path)
{
    QTextStream(stdout) << "wrote " << path << Qt::endl;
    return window->grab().save(path);
}

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    registerTextScopeViewControllerClass();
    installDocumentWindowMakers();
    if (argc < 4) {
        QTextStream(stderr) << "usage: window-content-probe OUTPUT-FOLDER A B" << Qt::endl;
        return 2;
    }
    if (QIcon::themeName().isEmpty())
        QIcon::setThemeName(QStringLiteral("Adwaita"));
    const QDir output(QString::fromLocal8Bit(argv[1]));
    const QStringList paths = {QFileInfo(QString::fromLocal8Bit(argv[2])).absoluteFilePath(),
                               QFileInfo(QString::fromLocal8Bit(argv[3])).absoluteFilePath()};
    QList<QUrl> urls;
    for (const QString &path : paths)
        urls << QUrl::fromLocalFile(path);
    const auto resources = TSResourceManager::sharedManager().lookupOrCreateResourcesForURLs(urls, false, 0);

    // The comparison window.
    TSComparisonDocument document;
    auto *comparison = TSComparisonDocumentViewController::newViewController();
    document.windows().setDocumentViewController(comparison);
    comparison->setRepresentedObject(&document);
    document.addTSResources(resources);
    QWidget comparisonWindow;
    comparisonWindow.setWindowTitle(document.names().displayName());
    auto *comparisonLayout = new QVBoxLayout(&comparisonWindow);
    comparisonLayout->setContentsMargins(0, 0, 0, 0);
    comparisonLayout->addWidget(comparison->view());
    comparisonWindow.resize(1000, 640);
    comparisonWindow.show();
    comparison->setDidBecomeReady(true);
    spin(100);
    comparison->presentInteractionOverlayType(TSLInteractionOverlayViewController::NextFile,
                                              QFileInfo(paths[1]).fileName());
    spin(250);
    QTextStream(stdout) << "comparison title: " << document.names().displayName() << Qt::endl
                        << "comparison centre items: "
                        << comparison->toolbarCenterItemIdentifiers(nullptr).join(QLatin1Char(' ')) << Qt::endl
                        << "comparison trailing items: "
                        << comparison->toolbarTrailingItemIdentifiers(nullptr).join(QLatin1Char(' ')) << Qt::endl;
    bool written = save(&comparisonWindow, output.filePath(QStringLiteral("comparison.png")));

    // The merge window of A and B into a new output with A as base: its
    // content and the badge in the centre of its toolbar.
    QTemporaryDir mergeFolder;
    const QString base = mergeFolder.filePath(QStringLiteral("base.txt"));
    const QString merged = mergeFolder.filePath(QStringLiteral("merged.txt"));
    QFile::copy(paths[0], base);
    QFile::copy(paths[0], merged);
    const auto mergeResources = TSResourceManager::sharedManager().lookupOrCreateResourcesForURLs(
        {urls[0], urls[1], QUrl::fromLocalFile(merged), QUrl::fromLocalFile(base)}, false, 0);
    TSMergeDocument mergeDocument;
    auto *model = new TSLMergeModel(qint32(QCoreApplication::applicationPid()));
    mergeDocument.setMergeModel(model);
    auto *mergeView = new TSMergeDocumentViewController;
    mergeDocument.setMergeDocumentViewController(mergeView);
    model->setMergeItem(TSChangesetItem::changesetItemWithLabel(QStringLiteral("merged.txt"), mergeResources,
                                                                TSChangesetItem::Changed));
    TSMergeDocumentViewController &merge = *mergeView;
    QWidget mergeWindow;
    auto *mergeLayout = new QVBoxLayout(&mergeWindow);
    mergeLayout->setContentsMargins(0, 0, 0, 0);
    auto *toolbar = new QToolBar;
    auto *leading = new QWidget;
    leading->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *trailing = new QWidget;
    trailing->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    toolbar->addWidget(leading);
    toolbar->addAction(merge.toolbarItemForItemIdentifier(toolbar, merge.centeredToolbarItemIdentifier(toolbar)));
    toolbar->addWidget(trailing);
    mergeLayout->addWidget(toolbar);
    mergeLayout->addWidget(merge.view(), 1);
    mergeWindow.setWindowTitle(mergeDocument.names().displayName());
    mergeWindow.resize(1000, 640);
    mergeWindow.show();
    QTextStream(stdout) << "merge title: " << mergeDocument.names().displayName() << Qt::endl
                        << "merge centre items: " << merge.toolbarCenterItemIdentifiers(nullptr).join(QLatin1Char(' '))
                        << Qt::endl;
    // What the merge view reports as the user resolves the conflicts.
    merge.setNumberOfUnresolvedConflicts(2);
    spin(100);
    written = save(&mergeWindow, output.filePath(QStringLiteral("merge-unresolved.png"))) && written;
    merge.setNumberOfUnresolvedConflicts(0);
    spin(500);
    written = save(&mergeWindow, output.filePath(QStringLiteral("merge-flash.png"))) && written;
    spin(700);
    written = save(&mergeWindow, output.filePath(QStringLiteral("merge-resolved.png"))) && written;
    mergeDocument.removeAllTSResources();
    document.removeAllTSResources();
    return written ? 0 : 1;
}
