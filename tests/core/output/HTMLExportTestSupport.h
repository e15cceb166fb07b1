#pragma once

// Shared by the HTML table and page tests: a GUI application for font
// resolution, regions and edit pairs built by hand, and comparisons made by
// the engine the way the application makes them.

#include "TSTextDifferenceRep.h"
#include "TSTextLayoutMarkerPair.h"
#include "VLHTMLDiffRepresentationGenerator.h"
#include "VLTextDiffGenerator.h"
#include "VLTextEditGenerator.h"

#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QString>

#include <gtest/gtest.h>

namespace html_test {

// Fonts need a GUI application; one is made for the rest of the process.
class HTMLExportTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        if (QCoreApplication::instance())
            return;
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "core_tests";
        static char *argv[] = {name, nullptr};
        new QGuiApplication(argc, argv);
    }

    static QFont editorFont()
    {
        QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        font.setPointSizeF(13);
        return font;
    }
};

// A region: markers over the ranges, numbered from the given lines.
inline TSTextLayoutMarkerPair::Pointer region(VLRange rangeA, VLRange rangeB, VLInteger lineA, VLInteger lineB,
                                              TSTextLayoutMarkerType type = TSTextLayoutMarkerTypeChange)
{
    auto pair = TSTextLayoutMarkerPair::markerPairWithRangeA(rangeA, rangeB, type);
    pair->markerA()->setLineNumberRange({lineA, 1});
    pair->markerB()->setLineNumberRange({lineB, 1});
    return pair;
}

inline TSTextLayoutMarkerPair::Pointer equalRegion(VLRange range, VLInteger line)
{
    return region(range, range, line, line, TSTextLayoutMarkerTypeEquality);
}

inline VLTextEditPair::Pointer edit(const QString &textA, VLRange rangeA, const QString &textB, VLRange rangeB,
                                    VLTextEditType type)
{
    return VLTextEditPair::makeWithStringA(textA, textB, rangeA, rangeB, type);
}

// The marker pairs (with line numbers) and edit pairs of an engine comparison,
// taken from its difference representation as the application's export does.
struct Comparison
{
    QString a;
    QString b;
    TSTextLayoutMarkerPairList pairs;
    VLTextEditPairList edits;
};

inline Comparison compare(const QString &a, const QString &b)
{
    const VLTextDiffResult result = VLTextDiffGenerator().differencesBetweenString(a, b).value();
    const TSTextDifferenceRep::Pointer rep
        = TSTextDifferenceRep::textDiffRepForTextDiffResult(result, a, b, true, nullptr);
    return {a, b, rep->layoutMarkerPairs(), rep->editPairs()};
}

// The text of an HTML fragment: tags dropped, the two escapes undone.
inline QString plainText(QString html)
{
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    html.remove(tag);
    html.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    html.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return html;
}

} // namespace html_test
