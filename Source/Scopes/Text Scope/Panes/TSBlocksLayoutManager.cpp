/*
 * Replaces the inherited border drawing with a body that draws nothing.
 */
#include "TSBlocksLayoutManager.h"

void TSBlocksLayoutManager::drawBordersForCharacterRange(VLRange, QPainter *)
{
}
