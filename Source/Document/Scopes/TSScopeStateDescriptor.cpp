/*
 * Copies a scope's state by sharing its pointers, reports whether a selected file is deleted, and
 * writes the state out as text made of addresses.
 */
#include "TSScopeStateDescriptor.h"

#include "TSDifference.h"
#include "TSFile.h"

std::unique_ptr<TSScopeStateDescriptor> TSScopeStateDescriptor::copy() const
{
    auto copy = std::make_unique<TSScopeStateDescriptor>();
    copyStateTo(*copy);
    return copy;
}

// Only pointers are assigned, so the copy refers to the same files and data; a field added to the
// class has to be added here too, or copies lose it.
void TSScopeStateDescriptor::copyStateTo(TSScopeStateDescriptor &copy) const
{
    copy.selectionA = selectionA;
    copy.selectionB = selectionB;
    copy.difference = difference;
    copy.dataA = dataA;
    copy.dataB = dataB;
    copy.differenceData = differenceData;
}

bool TSScopeStateDescriptor::hasDeletedFile() const
{
    if (selectionA && selectionA->isDeleted())
        return true;
    // A missing selection counts as not deleted.
    return selectionB && selectionB->isDeleted();
}

static QString address(const void *object)
{
    return object ? QStringLiteral("0x%1").arg(quintptr(object), 0, 16) : QStringLiteral("(null)");
}

QString TSScopeStateDescriptor::description() const
{
    return QStringLiteral("◉ %1: %2;\n ⇢ Selection A: %3\n ⇢ Selection B: %4\n ⇢ Data A     : %5\n ⇢ Data B     : %6\n "
                          "⇢ Difference : %7")
        .arg(QStringLiteral("TSScopeStateDescriptor"), address(this), address(selectionA.get()),
             address(selectionB.get()), address(dataA.get()), address(dataB.get()), address(difference.lock().get()));
}
