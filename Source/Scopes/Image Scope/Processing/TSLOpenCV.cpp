/*
 * Fetches the OpenCV function table once, in a function-local static, so that simultaneous first
 * callers share a single load.
 */
#include "TSLOpenCV.h"

#include "PLLoadableModule.h"

const TSLOpenCVFunctions &TSLOpenCV()
{
    static const TSLOpenCVFunctions *const functions = reinterpret_cast<TSLOpenCVFunctionTableFunction>(
        PLLoadableModuleFunction("image processing module", TS_INSTALLED_OPENCV_MODULE, TS_OPENCV_MODULE_BUILD_PATH,
                                 TSLOpenCVFunctionTableSymbol))();
    return *functions;
}
