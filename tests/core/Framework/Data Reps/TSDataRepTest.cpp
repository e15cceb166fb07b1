/*
 * Small subclasses of TSDataRep cover the ways a rep can answer for its data type, by its own
 * override, an inherited one or none, and two tests compare what they return or raise.
 */
#include "TSDataRep.h"
#include "TSAbstractOperation.h"
#include "TSDataType.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

// A rep that names its type, one that inherits it, and one that names none:
// the shapes of the plain-text, normalized-text and general text reps.
class DataRepWithPlainType : public TSDataRep
{
public:
    QString representedDataType() const override { return TSDataTypeTextPlain; }
};

class DataRepWithNormalizedType : public DataRepWithPlainType
{
public:
    QString representedDataType() const override { return TSDataTypeTextNormalized; }
};

class DataRepInheritingPlainType : public DataRepWithPlainType
{
};

class DataRepWithoutType : public TSDataRep
{
};

static std::string abstractOperationMessage(const TSDataRep &rep)
{
    try {
        // The call goes through the base reference to the override of the object passed in; its
        // value is dropped, since only a raised exception matters here.
        rep.representedDataType();
    } catch (const std::logic_error &error) {
        return error.what();
    }
    return "nothing raised";
}

TEST(TSDataRep, ATypelessClassRaisesNamingItselfAndTheOperation)
{
    EXPECT_EQ(abstractOperationMessage(TSDataRep()),
              "TSDataRep is designed such that subclasses are required to implement representedDataType");
    // The raising method is inherited from TSDataRep, yet the message must carry the class of the
    // object itself.
    EXPECT_EQ(abstractOperationMessage(DataRepWithoutType()),
              "DataRepWithoutType is designed such that subclasses are required to implement representedDataType");
}

TEST(TSDataRep, SubclassesAnswerTheNearestOverride)
{
    EXPECT_EQ(DataRepWithPlainType().representedDataType(), TSDataTypeTextPlain);
    EXPECT_EQ(DataRepInheritingPlainType().representedDataType(), TSDataTypeTextPlain);
    EXPECT_EQ(DataRepWithNormalizedType().representedDataType(), TSDataTypeTextNormalized);
}
