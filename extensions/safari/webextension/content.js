// Answers the extension's "diff-page" with the page's visible text. Only
// the extension itself can send to this listener, never the page.
"use strict";

(globalThis.browser ?? globalThis.chrome).runtime.onMessage.addListener((message, sender, sendResponse) => {
  if (!message || message.name !== "diff-page") {
    return false;
  }
  sendResponse({ text: document.body ? document.body.innerText : document.documentElement.textContent });
  return false;
});
