#pragma once

// The two panels the inspector sidebar of a comparison can hold, the file
// history and the pixel inspector, and what showing or hiding one means for
// the sidebar: at most one panel is the content; showing one opens the
// sidebar (or switches its content), hiding the shown one closes it unless
// the other is still wanted. States are 0 hidden, 1 shown. Plain value;
// main thread only, like its owner.
class TSInspectorPanelStates
{
public:
    enum class SidebarStep { Open, Close, StayOpen };

    int fileHistoryState = 0;
    int pixelInspectorState = 0;

    SidebarStep showFileHistory()
    {
        fileHistoryState = 1;
        pixelInspectorState = 0;
        return SidebarStep::Open;
    }
    SidebarStep hideFileHistory()
    {
        fileHistoryState = 0;
        return pixelInspectorState == 1 ? SidebarStep::StayOpen : SidebarStep::Close;
    }
    SidebarStep showPixelInspector()
    {
        pixelInspectorState = 1;
        fileHistoryState = 0;
        return SidebarStep::Open;
    }
    SidebarStep hidePixelInspector()
    {
        pixelInspectorState = 0;
        return fileHistoryState == 1 ? SidebarStep::StayOpen : SidebarStep::Close;
    }
};
