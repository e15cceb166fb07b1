#pragma once

#include "TSHighlightingTextStorage.h"

class VLTextStorage;

// A pane's text storage as the target that syntax highlighting copies its
// style classes into. Holds the storage weakly for one copy; main thread only.
class TSTextStorageHighlightingTarget : public TSHighlightingTextStorage
{
public:
    explicit TSTextStorageHighlightingTarget(VLTextStorage &storage)
        : m_storage(storage)
    {
    }

    VLInteger length() const override;
    void beginEditing() override;
    void endEditing() override;
    void addAttribute(const QString &name, const QVariant &value, VLRange range) override;
    void removeAttribute(const QString &name, VLRange range) override;
    void enumerateAttribute(const QString &name, VLRange range,
                            const std::function<void(const QVariant &value, VLRange stretch)> &function) const override;

private:
    VLTextStorage &m_storage;
};
