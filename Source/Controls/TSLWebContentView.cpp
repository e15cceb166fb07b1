/*
 * Makes web content views through a function looked up in a loadable module.
 */
#include "TSLWebContentView.h"

#include "PLLoadableModule.h"

TSLWebContentView *TSLMakeWebContentView(QWidget *parent, TSLWebContentViewHandlers handlers)
{
    // Initialised by the first call; later calls reuse the pointer.
    static const auto maker = reinterpret_cast<TSLWebContentViewMaker>(
        PLLoadableModuleFunction("web content view", TS_INSTALLED_WEB_CONTENT_VIEW, TS_WEB_CONTENT_VIEW_BUILD_PATH,
                                 TSLWebContentViewMakerSymbol));
    return maker(parent, std::move(handlers));
}
