// A click on the toolbar button asks the page's script for the page's text
// ("diff-page") and hands its answer to the native host, which opens it in
// Tessellarium. Nothing else reaches the host: a page cannot send to it.
"use strict";

const extensionAPI = globalThis.browser ?? globalThis.chrome;
const nativeHostName = "app.tessellarium.v4.safari_extension";

extensionAPI.browserAction.onClicked.addListener((tab) => {
  if (tab.id === undefined) {
    return;
  }
  extensionAPI.tabs.sendMessage(tab.id, { name: "diff-page" }, (reply) => {
    if (extensionAPI.runtime.lastError || !reply || typeof reply.text !== "string") {
      return;
    }
    extensionAPI.runtime.sendNativeMessage(
      nativeHostName,
      { type: "page-text", text: reply.text, url: typeof tab.url === "string" ? tab.url : "" },
      (answer) => {
        if (extensionAPI.runtime.lastError || !answer || !answer.ok) {
          console.warn("Tessellarium did not take the page's text:",
                       extensionAPI.runtime.lastError?.message ?? answer?.error);
        }
      });
  });
});
