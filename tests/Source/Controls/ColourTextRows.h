#pragma once

#include <QString>

#include <gtest/gtest.h>

#include <initializer_list>

// A colour text and what a parser reads from it: the four components, or nothing.
struct ColourTextRow
{
    const char *text;
    bool read;
    double red, green, blue, alpha;
};

template <typename Parser> void expectColourTexts(std::initializer_list<ColourTextRow> rows)
{
    for (const ColourTextRow &row : rows) {
        SCOPED_TRACE(row.text);
        double components[4] = {-1, -1, -1, -1};
        ASSERT_EQ(Parser().parseString(QString::fromLatin1(row.text), components, 4), row.read);
        if (!row.read)
            continue;
        EXPECT_DOUBLE_EQ(components[0], row.red);
        EXPECT_DOUBLE_EQ(components[1], row.green);
        EXPECT_DOUBLE_EQ(components[2], row.blue);
        EXPECT_DOUBLE_EQ(components[3], row.alpha);
    }
}
