// The terminal and text editor pickers with the tables shipped with the
// application, as the machine's desktop entries and search path answer them.
//   helperapps-demo                  the two rows
//   helperapps-demo terminal-menu    with the terminal menu open and the first
//                                    terminal that cannot be picked pointed at
//   helperapps-demo editor-menu      with the editor menu and its first group open
//   helperapps-demo check            with the editor check window and the error
//                                    sheet of its first editor with an error
#include "AppPickerButton.h"
#include "TSLTerminalHelper.h"
#include "TSLTextEditorHelper.h"
#include "TerminalAppView.h"
#include "TextEditorDebugView.h"
#include "TextEditorView.h"

#include <QAction>
#include <QApplication>
#include <QFormLayout>
#include <QLabel>
#include <QMenu>
#include <QTimer>
#include <QToolTip>

static void pointAtFirstDisabledEntry(QMenu *menu)
{
    for (QAction *action : menu->actions()) {
        if (!action->isEnabled() && !action->menu()) {
            const QRect area = menu->actionGeometry(action);
            QCursor::setPos(menu->mapToGlobal(area.center()));
            QToolTip::showText(menu->mapToGlobal(area.bottomLeft()), action->toolTip(), menu);
            return;
        }
    }
}

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Tessellarium"));
    QCoreApplication::setApplicationName(QStringLiteral("helperapps-demo"));
    const QString scene = application.arguments().value(1);

    QWidget window;
    window.setWindowTitle(QStringLiteral("Outside programs"));
    auto *form = new QFormLayout(&window);
    auto *terminal = new TerminalAppView(TSLTerminalHelper::shared(), 240, &window);
    auto *editor = new TextEditorView(TSLTextEditorHelper::shared(), 240, QUrl(), &window);
    form->addRow(QStringLiteral("Terminal:"), terminal);
    form->addRow(QStringLiteral("Text Editor:"), editor);
    window.resize(520, 120);
    window.move(60, 60);
    window.show();

    // Once the editors are checked, the scene asked for.
    auto *poll = new QTimer(&window);
    QObject::connect(poll, &QTimer::timeout, &window, [=, &window] {
        if (editor->isLoading())
            return;
        poll->stop();
        if (scene == QLatin1String("terminal-menu")) {
            QMenu *menu = terminal->picker()->pickerMenu();
            menu->popup(terminal->picker()->mapToGlobal(QPoint(0, terminal->picker()->height())));
            QTimer::singleShot(300, menu, [menu] { pointAtFirstDisabledEntry(menu); });
        } else if (scene == QLatin1String("editor-menu")) {
            QMenu *menu = editor->picker()->pickerMenu();
            menu->popup(editor->picker()->mapToGlobal(QPoint(0, editor->picker()->height())));
            QTimer::singleShot(300, menu, [menu] {
                for (QAction *action : menu->actions()) {
                    if (action->menu()) {
                        menu->setActiveAction(action);
                        action->menu()->popup(menu->mapToGlobal(menu->actionGeometry(action).topRight()));
                        QTimer::singleShot(300, action->menu(),
                                           [inner = action->menu()] { pointAtFirstDisabledEntry(inner); });
                        return;
                    }
                }
            });
        } else if (scene == QLatin1String("check")) {
            auto *check = new TextEditorDebugView(TSLTextEditorHelper::shared(), editor->supportedEditorApps());
            check->setAttribute(Qt::WA_DeleteOnClose);
            check->setWindowTitle(QStringLiteral("Supported Editor Apps"));
            check->resize(1000, 480);
            check->move(200, 220);
            check->show();
            for (const TSLHelperApp &app : editor->supportedEditorApps()) {
                if (app.error()) {
                    QTimer::singleShot(300, check, [check, app] { check->showError(app); });
                    break;
                }
            }
        }
    });
    poll->start(100);
    return application.exec();
}
