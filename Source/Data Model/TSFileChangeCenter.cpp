#include "TSFileChangeCenter.h"

TSFileChangeCenter &TSFileChangeCenter::defaultCenter()
{
    // Never destroyed: items and files held by other statics may still
    // announce themselves while the program exits.
    static auto *center = new TSFileChangeCenter;
    return *center;
}
