#pragma once

#include <QColor>
#include <QRectF>
#include <QString>
#include <QUrl>

class QPainter;

// The header above a printed page's two columns: on page 1 the two display
// names (one, centred, when they are equal) and the summary line; on every
// page the file band with each column's file name and its A or B mark.
struct TSLPrintHeaderView
{
    static constexpr double DesiredDefaultHeight = 68;
    static constexpr double DesiredSmallHeight = 11;

    QString subHeaderText;
    QString fileNameA;
    QString fileNameB;
    QString displayNameA;
    QString displayNameB;
    int pageNumber = 1;

    void draw(QPainter &painter, const QRectF &frame) const;
};

// The footer below a printed page's columns: "Page %1 of %2" at the right
// and, with the logo shown, the logo at the left, a link to the web site in
// a PDF when there is an address for it.
struct TSLPrintFooterView
{
    static constexpr double DesiredDefaultHeight = 32;

    bool showLogo = true;
    int pageNumber = 1;
    int pageCount = 1;
    QUrl logoLink;

    void draw(QPainter &painter, const QRectF &frame) const;
    QString pageText() const;
};

// A print asset (a drawable PDF, one shape) filled in the given colour into rect; the
// assets are "PrintA", "PrintB", "Added", "Deleted" and "Modified". Its width
// for a height, from its proportions; 0 for an unknown name.
void TSLDrawPrintAsset(QPainter &painter, const QString &name, const QColor &colour, const QRectF &rect);
double TSLPrintAssetWidthForHeight(const QString &name, double height);
