#pragma once

#include "TSLPixelInspectorTypes.h"
#include "TSLRichText.h"

#include <QFont>

// How a value's characters look by how much A and B differ there: kind 0 in
// the base font and the label colour; a small difference (1) bold in the
// highlight colour; a large one (2) in the highlight colour at normal
// weight. The channel values and the hexadecimal values share it.
TSLRichText::Run TSLDifferenceTextAttributes(qint64 kind, const QFont &baseFont, const QFont &boldFont, int start,
                                             int length);

// The monospaced system font of the point size, regular or bold: the value
// fields' fonts.
QFont TSLMonospacedValueFont(double pointSize, bool bold = false);

// The text as HTML for a label: each run in its font's weight and its colour,
// runs in the current text colour in the label's own.
QString TSLRichTextToHTML(const TSLRichText &text);
