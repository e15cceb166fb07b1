/*
 * Checks the exception raised by a method that subclasses must implement, and the form, stability
 * and spread of short logging IDs.
 */
#include "VLObjectAdditions.h"

#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

class AbstractPane
{
public:
    virtual ~AbstractPane() = default;
    // The class is polymorphic, so typeid(*this) gives the dynamic type and the message names
    // TextPane, not AbstractPane.
    virtual void layout() { subclassShouldImplementSelector(typeid(*this), "layout"); }
};

class TextPane : public AbstractPane
{
};

} // namespace

TEST(VLObjectAdditions, AbstractMethodNamesTheSubclassAndTheMethod)
{
    TextPane pane;
    try {
        pane.layout();
        FAIL() << "expected an exception";
    } catch (const std::logic_error &error) {
        EXPECT_STREQ(
            error.what(),
            "(anonymous namespace)::TextPane is designed such that subclasses are required to implement layout");
    }
}

TEST(VLObjectAdditions, ShortLoggingIDIsStablePerObjectAndShort)
{
    // With 4-byte ints the array spans 256 bytes. An ID that ignored the low four address bits
    // would give about 16 distinct values and fail the count below.
    int objects[64];
    const QRegularExpression form(QStringLiteral("^#[0-9a-f]{3}$"));
    QSet<QString> distinct;
    for (const int &object : objects) {
        const QString id = VL_shortLoggingID(&object);
        EXPECT_TRUE(form.match(id).hasMatch()) << id.toStdString();
        EXPECT_EQ(VL_shortLoggingID(&object), id);
        // The pattern above would accept #fff, so that value is ruled out separately.
        EXPECT_NE(id, "#fff");
        distinct.insert(id);
    }
    // Neighbouring addresses must not all fall together.
    EXPECT_GT(distinct.size(), 32);
}
