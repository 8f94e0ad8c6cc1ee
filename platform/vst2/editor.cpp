// TwVst2Editor: the base of a VST 2.4 plug-in's editor, with the standard default answers.
#include "platform/vst2/editor.h"

TwVst2Editor::~TwVst2Editor() = default;

bool TwVst2Editor::getRect(ERect** rect) {
    // The null goes out before the false answer, so a caller that ignores the answer does not read
    // a stale pointer.
    if (rect != nullptr)
        *rect = nullptr;
    return false;
}

bool TwVst2Editor::open(void* ptr) {
    // Kept despite the false answer, so isOpen() turns true unless ptr is null.
    systemWindow = ptr;
    return false;
}

void TwVst2Editor::close() {
    systemWindow = nullptr;
}

bool TwVst2Editor::onKeyDown(VstKeyCode& keyCode) {
    (void)keyCode;
    return false;
}

bool TwVst2Editor::onKeyUp(VstKeyCode& keyCode) {
    (void)keyCode;
    return false;
}

bool TwVst2Editor::onWheel(float distance) {
    (void)distance;
    return false;
}

bool TwVst2Editor::setKnobMode(VstInt32 mode) {
    (void)mode;
    return false;
}
