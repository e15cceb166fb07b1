#pragma once

#include "TSLPrintHeaderFooter.h"
#include "TSLTextScopePrintPage.h"

#include <QPointer>
#include <QSizeF>
#include <QUrl>
#include <QVariantMap>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class QPagedPaintDevice;
class QPainter;
class TSScopeViewControlling;
class TSTextScopeViewController;
class VLLayoutManager;
class VLTextStorage;

// Prints a two-text comparison: both texts in two columns on every page,
// aligned change by change, with their syntax colours in the print theme,
// change marks, line numbers, a header and a footer. The same pages make a
// PDF. Each side is laid out by the panes' own layout manager over a copy of
// the on-screen text; the pagination's placement reaches it as gaps above
// lines. Main thread only.
class TSLTextScopePrintView
{
public:
    static inline const QString FontSizeOptionKey = QStringLiteral("FontSize");
    static inline const QString ShowLogoOptionKey = QStringLiteral("ShowLogo");

    // A text scope that shows both texts and their comparison.
    static bool canPrintScopeViewController(const TSScopeViewControlling &scope);
    // The document's print command prints through this view; the logo links
    // to what logoLink answers at the time of printing (nothing when empty).
    static void installAsDocumentPrintView(std::function<QUrl()> logoLink);

    TSLTextScopePrintView(TSTextScopeViewController &scope, const QVariantMap &options, QUrl logoLink);
    ~TSLTextScopePrintView();

    // Builds the content for the paper (in points) and answers the page count.
    int knowsPageRange(QSizeF paper);
    // Draws one page with its top-left corner at the painter's origin, one unit per point.
    void drawPage(QPainter &painter, int page) const;
    // Prints every page on the device (its page layout gives the paper); false when it could not paint.
    bool print(QPagedPaintDevice &device);

    double documentFontSize() const;
    bool showLogo() const;
    int pageCount() const { return m_pageCount; }
    const TSLTextScopePrintGeometry &geometry() const { return m_page.geometry; }
    const TSLTextScopePrintPage &pageMarks() const { return m_page; }
    TSLPrintHeaderView headerForPage(int page) const;
    TSLPrintFooterView footerForPage(int page) const;
    // The line-number area's width: the widest number's width plus 4.
    double lineNumberMargin() const { return m_page.lineNumberMargin; }
    QFont lineNumberFont() const;
    // Where the text of each column starts, right of the line numbers.
    double textIndent() const { return m_textIndent; }

private:
    struct Column;
    void setupColumns();
    void placeLines();
    void drawColumnText(QPainter &painter, int side, int page) const;

    QPointer<TSTextScopeViewController> m_scope;
    QVariantMap m_options;
    QUrl m_logoLink;
    std::array<std::unique_ptr<Column>, TSLTextScopePrintPagination::SideCount> m_columns;
    std::vector<TSLTextScopePrintPage::MarkerPair> m_pairs;
    TSLTextScopePrintPage m_page;
    TSLPrintHeaderView m_header;
    double m_textIndent = TSLTextScopePrintGeometry::LineNumberTextSpacing;
    int m_pageCount = 1;
};
