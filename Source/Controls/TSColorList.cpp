/*
 * Looks up a shared colour list by name, with "Highlights" as the one list it knows. The list is
 * built once, on the first call, and later calls hand out the same read-only object.
 */
#include "TSColorList.h"

std::shared_ptr<const TSColorList> TSColorList::colorListNamed(const QString &name)
{
    static const auto highlights
        = std::make_shared<const TSColorList>(QStringLiteral("Highlights"),
                                              std::vector<Entry>{
                                                  {QStringLiteral("Red"), QColor(235, 77, 61)},
                                                  {QStringLiteral("Orange"), QColor(242, 153, 56)},
                                                  {QStringLiteral("Yellow"), QColor(250, 205, 64)},
                                                  {QStringLiteral("Green"), QColor(101, 196, 102)},
                                                  {QStringLiteral("Teal"), QColor(89, 173, 196)},
                                                  {QStringLiteral("Blue"), QColor(52, 120, 246)},
                                                  {QStringLiteral("Purple"), QColor(165, 96, 212)},
                                                  {QStringLiteral("Graphite"), QColor(140, 140, 145)},
                                              });
    // The match is exact and case-sensitive: "Highlights" gives the list, while "highlights" or an
    // empty name gives a null pointer, which callers must check before they read entries.
    return name == highlights->name() ? highlights : nullptr;
}
