// The bridges of pageprotocol.h: each calls the page's side of the protocol.
#include "pageprotocol.h"

#include <emscripten.h>

EM_JS(int, webNextEvent, (int* repeat, char* code, int codeSize), {
    const event = pegdropPage.takeEvent();
    if (!event)
        return 0;
    HEAP32[repeat >> 2] = event.repeat;
    stringToUTF8(event.code, code, codeSize);
    return event.kind;
});
EM_JS(int, webEventsWaiting, (), { return pegdropPage.eventsWaiting(); });
EM_ASYNC_JS(void, webWaitForEvent, (), { await pegdropPage.waitForEvent(); });

EM_JS(void, webShowCanvas, (int width, int height, const char* title),
      { pegdropPage.showCanvas(width, height, UTF8ToString(title)); });
EM_JS(void, webCanvasSize, (int* width, int* height), {
    const size = pegdropPage.canvasSize();
    HEAP32[width >> 2] = size[0];
    HEAP32[height >> 2] = size[1];
});
EM_ASYNC_JS(int, webEnterFullscreen, (int width, int height),
            { return await pegdropPage.enterFullscreen(width, height); });
EM_JS(void, webLeaveFullscreen, (), { pegdropPage.leaveFullscreen(); });
EM_JS(void, webSetCursorHidden, (int hidden), { pegdropPage.setCursorHidden(hidden); });

EM_ASYNC_JS(void, webNextFrame, (), { await pegdropPage.nextFrame(); });

EM_ASYNC_JS(int, webShowBox, (const char* caption, const char* text, int yesNo, int warning), {
    return await pegdropPage.showBox(UTF8ToString(caption), UTF8ToString(text), yesNo, warning);
});

EM_JS(void, webProgramEnded, (int exitCode), { pegdropPage.programEnded(exitCode); });
