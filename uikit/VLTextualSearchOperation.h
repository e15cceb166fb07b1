#pragma once

#include "VLSearchOperation.h"

// Every occurrence of a string, ignoring case and diacritics (a combining
// mark belongs to the character before it); matches never overlap. An empty
// string occurs nowhere. Made by VLSearchOperation::make().
class VLTextualSearchOperation : public VLSearchOperation
{
    Q_OBJECT

public:
    VLTextualSearchOperation(const QString &sourceString, VLRange searchRange, const QString &searchArgument,
                             std::optional<VLSearchOptions> options);
    void main() override;
};
