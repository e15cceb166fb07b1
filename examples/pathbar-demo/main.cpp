// The path bar alone: `pathbar-demo [FILE]` shows where the file (by default
// this program) lies; narrow the window to see the top of the path give way
// behind "…", press a component for its file commands.
#include "TSLFileURLMenuEntries.h"
#include "TSLPathView.h"
#include "TSLPathViewDelegate.h"

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>

namespace {

class PathBarDemoDelegate : public TSLPathViewDelegate
{
public:
    QMenu *contextMenuForURL(TSLPathView *, const QUrl &url, QAction *titleEntry) override
    {
        auto *menu = new QMenu;
        if (titleEntry)
            menu->addAction(titleEntry);
        menu->addActions(defaultMenuEntries(url, menu));
        if (menu->isEmpty()) {
            delete menu;
            return nullptr;
        }
        return menu;
    }
};

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    const QString file = QFileInfo(arguments.size() > 1 ? arguments.at(1) : arguments.at(0)).absoluteFilePath();
    PathBarDemoDelegate delegate;
    QWidget window;
    window.setWindowTitle(QStringLiteral("Path bar"));
    auto *column = new QVBoxLayout(&window);
    column->setContentsMargins(0, 0, 0, 0);
    auto *bar = new TSLPathView;
    bar->setDelegate(&delegate);
    bar->setFixedHeight(28);
    bar->setFileURL(QUrl::fromLocalFile(file));
    column->addWidget(bar);
    auto *hint = new QLabel(QStringLiteral("Narrow the window: the top of the path gives way behind “…”."));
    hint->setAlignment(Qt::AlignCenter);
    column->addWidget(hint, 1);
    window.resize(900, 120);
    window.show();
    return application.exec();
}
