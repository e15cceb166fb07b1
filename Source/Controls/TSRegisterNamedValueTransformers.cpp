/*
 * Fills the table of named converters kept by PLValueTransformer. Five converters are registered
 * here under the names from the header, and the percent converter registers itself. A later
 * registration does not depend on an earlier one in this function.
 */
#include "TSRegisterNamedValueTransformers.h"

#include "TSAbsoluteZoomValueTransformer.h"
#include "TSBoolToLabelColorTransformer.h"
#include "TSDateToStringTransformer.h"
#include "TSRelativeZoomValueTransformer.h"
#include "TSUnarchiveNSColorTransformer.h"
#include "ZoomFactorToPercentTransformer.h"

void TSRegisterNamedValueTransformers()
{
    // The name is the key for looking the converter up, so its text must stay the same as the one
    // used by whoever asks for it.
    PLValueTransformer::setValueTransformer(std::make_shared<TSUnarchiveNSColorTransformer>(),
                                            TSUnarchiveNSColorTransformerName);
    PLValueTransformer::setValueTransformer(std::make_shared<TSBoolToLabelColorTransformer>(),
                                            TSBoolToLabelColorTransformerName);
    PLValueTransformer::setValueTransformer(std::make_shared<TSDateToStringTransformer>(),
                                            TSDateToStringTransformerName);
    PLValueTransformer::setValueTransformer(std::make_shared<TSRelativeZoomValueTransformer>(),
                                            TSRelativeZoomValueTransformerName);
    PLValueTransformer::setValueTransformer(std::make_shared<TSAbsoluteZoomValueTransformer>(),
                                            TSAbsoluteZoomValueTransformerName);
    ZoomFactorToPercentTransformer::registerNamedTransformer();
}
