#pragma once

#include <QString>

// The base of everything the application loads, compares or shows (a text, a
// text difference, an image, a folder tree). Each concrete class names the data
// type it stands for, by which processing requests ask for it. A rep is built
// on one thread and handed on whole; it is not thread-safe.
class TSDataRep
{
public:
    virtual ~TSDataRep() = default;

    // The data-type identifier (see TSDataType.h). A class that stands for no
    // type of its own keeps this base version, which raises the abstract-operation
    // error (TSAbstractOperation.h).
    virtual QString representedDataType() const;

    // Sent when the application drops the data: a subclass frees what it can
    // rebuild, calling the base first. The base frees nothing.
    virtual void cleanUp();
};
