/*
 * Chooses the converter between a theme value and its file form. A null result alone does not
 * prove that a form needs no converter, since TSThemeClass also answers null for a key it does not
 * know.
 */
#include "TSThemeProperty.h"

#include "TSLColorToHSBAStringValueTransformer.h"
#include "TSRectEdgeToStringValueTransformer.h"
#include "TSShadowToDictionaryValueTransformer.h"

std::unique_ptr<PLValueTransformer> TSThemeValueTransformerForForm(TSThemeValueForm form)
{
    switch (form) {
    case TSThemeValueForm::Color:
        return std::make_unique<TSLColorToHSBAStringValueTransformer>();
    case TSThemeValueForm::Shadow:
        return std::make_unique<TSShadowToDictionaryValueTransformer>();
    case TSThemeValueForm::Edge:
        return std::make_unique<TSRectEdgeToStringValueTransformer>();
    // Listed without a default label, so that a compiler can warn about a form added later.
    case TSThemeValueForm::String:
    case TSThemeValueForm::Flag:
    case TSThemeValueForm::Theme:
        break;
    }
    return nullptr;
}
