#pragma once

#include <QtGlobal>

// What a file holds, as TSContentSniffer tells it. The values are fixed:
// callers store them and compare them with literals, and 0 is kept free to
// mean "not classified yet" (the sniffer never answers it).
enum TSContentClassification : quint64 {
    TSContentClassificationFolder = 1,
    // Text; also PDF documents that are not pictures, and office documents of
    // the Office Open XML family.
    TSContentClassificationText = 2,
    TSContentClassificationJSON = 3,
    // An image; also a PDF that is a picture.
    TSContentClassificationImage = 4,
    // Binary content, or content that could not be confirmed as text.
    TSContentClassificationBinary = 5,
    // No answer: the magic database is not loaded, or libmagic failed on the file.
    TSContentClassificationError = 6,
};
