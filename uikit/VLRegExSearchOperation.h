#pragma once

#include "VLSearchOperation.h"

// The kit's search for any argument that is not a string: it finds nothing
// and leaves the results absent; the application brings its own
// regular-expression search. Made by VLSearchOperation::make().
class VLRegExSearchOperation : public VLSearchOperation
{
    Q_OBJECT

public:
    VLRegExSearchOperation(const QString &sourceString, VLRange searchRange, const QVariant &searchArgument,
                           std::optional<VLSearchOptions> options);
    void main() override;
};
