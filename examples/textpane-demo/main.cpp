// Shows a small comparison in one unified text pane: a changed line (the
// removed and the added version one under the other, the changed word
// highlighted), an invisible zero-width space in it, tabs and line ends
// marked, line numbers and scroller marks. With --screenshot PATH it saves a
// picture of the window and quits.

#include "TSArrayController.h"
#include "TSText1UpLayoutController.h"
#include "TSText1UpTextViewController.h"
#include "TSTextEditController.h"
#include "TSTextLayoutManager.h"
#include "TSTextLayoutMarkerController.h"
#include "TSTextPaneInvisibles.h"
#include "VLTextEditPair.h"
#include "VLTextView.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTimer>

// The marker pair of a region, at the same place in the unified text.
static TSTextLayoutMarkerPair::Pointer unifiedPair(VLRange a, VLRange b, TSTextLayoutMarkerType type)
{
    auto pair = TSTextLayoutMarkerPair::markerPairWithRangeA(a, b, type);
    // Both range properties get the same value, since the layout in main reads mergedUnifiedRange.
    // An unchanged region passes one range as a and b; the changed region passes two that follow
    // each other in the text.
    for (const auto &[marker, range] : {std::pair{pair->markerA(), a}, std::pair{pair->markerB(), b}}) {
        marker->setUnifiedRange(range);
        marker->setMergedUnifiedRange(range);
    }
    return pair;
}

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption screenshot(QStringLiteral("screenshot"), QStringLiteral("Save a picture and quit."),
                                        QStringLiteral("path"));
    parser.addOption(screenshot);
    parser.process(application);

    const QString head = QStringLiteral("\nint main()\n{\n\tint value = 0;\n");
    const QString removed = QStringLiteral("\treturn value;\r\n");
    const QString added = QStringLiteral(u"\treturn\u200B value + 1;\n");
    const QString tail = QStringLiteral("}\n\n");
    const QString text = head + removed + added + tail;
    // Offsets count UTF-16 units and follow from the string lengths: head has 30, removed 16 and
    // added 20, so removed starts at 30, added at 46 and tail at 66.
    const auto headLength = VLInteger(head.size());
    const auto removedAt = headLength;
    const auto addedAt = removedAt + VLInteger(removed.size());
    const auto tailAt = addedAt + VLInteger(added.size());

    // The marker, edit and change controllers are declared before pane, which is given their
    // addresses, so they are destroyed after it.
    TSTextLayoutMarkerController markers;
    // Together the pairs cover the text without a gap: 0 to 30, then 30 to 46 paired with 46 to
    // 66, then 66 to 69.
    markers.setLayoutMarkerPairs(
        {unifiedPair({0, headLength}, {0, headLength}, 0),
         unifiedPair({removedAt, VLInteger(removed.size())}, {addedAt, VLInteger(added.size())}, 1),
         unifiedPair({tailAt, VLInteger(tail.size())}, {tailAt, VLInteger(tail.size())}, 0)});
    // These offsets are set by hand: a tab, "return" and a space put the removed word at 30 + 8 =
    // 38. The zero-width space takes one more unit in the added line, hence 46 + 9 = 55. If the
    // text before either word changes, change the numbers here and in the two unified ranges
    // below.
    auto word = VLTextEditPair::makeWithStringA(QStringLiteral("value"), QStringLiteral("value + 1"),
                                                {removedAt + 8, 5}, {addedAt + 9, 9}, VLTextEditTypeChange);
    word->editA()->setUnifiedCharacterRange({removedAt + 8, 5});
    word->editB()->setUnifiedCharacterRange({addedAt + 9, 9});
    TSTextEditController edits;
    edits.setEditPairs({word});
    TSArrayController changes;

    TSText1UpTextViewController pane;
    TSText1UpLayoutController layout(&pane, &markers);
    // The layout reads ranges through these member pointers, so it uses the unified ranges set
    // above.
    layout.setLayoutMarkerRangeSelector(&TSTextLayoutMarker::mergedUnifiedRange);
    layout.setEditRangeSelector(&VLTextEdit::unifiedCharacterRange);
    layout.setEditLineRangeSelector(&VLTextEdit::unifiedLineRange);
    pane.setLayoutMarkerController(&markers);
    pane.setEditController(&edits);
    pane.setChangeSelectionController(&changes);
    pane.setTextLayoutController(&layout);
    pane.setScopeDefaults({{QStringLiteral("TSShowLineNumbersUserDefaultsKey"), true}});
    pane.view()->resize(640, 320);
    pane.textView()->setString(text);
    pane.invisibles().setShowInvisiblesInChangesOnly(false);
    pane.updateThemeDisplay();
    pane.view()->setWindowTitle(QStringLiteral("Text pane"));
    pane.view()->show();

    if (parser.isSet(screenshot)) {
        // The delay lets the event loop show the pane before it is grabbed. Capturing by reference
        // works because pane and parser live until exec returns.
        QTimer::singleShot(500, [&] {
            pane.view()->grab().save(parser.value(screenshot));
            QApplication::quit();
        });
    }
    return QApplication::exec();
}
