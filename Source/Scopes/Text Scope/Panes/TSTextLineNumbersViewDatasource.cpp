/*
 * Gives data sources a null comparison index unless they override it.
 */
#include "TSTextLineNumbersViewDatasource.h"

QString TSTextLineNumbersViewDatasource::comparisonIndexForLineNumbersView(TSTextLineNumbersView *)
{
    return {};
}
