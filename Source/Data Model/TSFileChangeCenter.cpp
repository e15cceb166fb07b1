#include "TSFileChangeCenter.h"

TSFileChangeCenter &TSFileChangeCenter::defaultCenter()
{
    static TSFileChangeCenter center;
    return center;
}
