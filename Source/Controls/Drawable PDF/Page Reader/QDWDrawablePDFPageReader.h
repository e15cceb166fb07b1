#pragma once

#include <QByteArray>
#include <QRectF>
#include <QString>

#include <optional>
#include <vector>

// Page 1 of a PDF as a drawable PDF replays it: its media box and its
// content stream's operators. qpdf reads it, and qpdf with the TLS libraries
// it pulls in cost about 10 ms at every start, so the reading lives in a
// module of its own (TSDrawablePDFReader) that is loaded with the first
// asset read, never at start.
// One operator of the content stream with its operands; operands that are not numbers are NaN.
struct QDWDrawablePDFOperation
{
    QByteArray op;
    std::vector<double> operands;
};

struct QDWDrawablePDFPage
{
    QRectF mediaBox;
    std::vector<QDWDrawablePDFOperation> operations;
};

// The module's one exported function: page 1 of the document, or none with
// qpdf's reason in error. It throws nothing. Any thread.
inline constexpr char QDWDrawablePDFPageReaderSymbol[] = "QDWReadDrawablePDFPage";
using QDWDrawablePDFPageReader = std::optional<QDWDrawablePDFPage> (*)(const QByteArray &data, QString &error);
