// TwVst2Editor: the base of a VST 2.4 plug-in's editor, with the standard default answers.
#pragma once

#include "platform/vst2/records.h"

class TwVst2AudioEffect;

// The editor of one effect. The effect's dispatcher calls it for the editor opcodes, only while
// it is registered with TwVst2AudioEffect::setEditor. GUI thread.
class TwVst2Editor {
public:
    explicit TwVst2Editor(TwVst2AudioEffect* effect = nullptr) noexcept : effect(effect) {}
    TwVst2Editor(const TwVst2Editor&) = delete;
    TwVst2Editor& operator=(const TwVst2Editor&) = delete;
    virtual ~TwVst2Editor();

    // The effect given to the constructor (may be null).
    virtual TwVst2AudioEffect* getEffect() { return effect; }
    // effEditGetRect: stores a pointer to the editor's rectangle (kept by the editor) in *rect and
    // answers true. Default: stores null and answers false.
    virtual bool getRect(ERect** rect);
    // effEditOpen: ptr is the host's parent window (on Linux an X11 window id cast to a pointer).
    // Default: keeps it as systemWindow and answers false.
    virtual bool open(void* ptr);
    // effEditClose. Default: forgets systemWindow.
    virtual void close();
    // True while systemWindow is set.
    virtual bool isOpen() { return systemWindow != nullptr; }
    // effEditIdle, called periodically by the host while the editor is open. Default: nothing.
    virtual void idle() {}
    // effEditKeyDown / effEditKeyUp: true when the key was used. Default: false.
    virtual bool onKeyDown(VstKeyCode& keyCode);
    virtual bool onKeyUp(VstKeyCode& keyCode);
    // Mouse wheel distance. Default: false.
    virtual bool onWheel(float distance);
    // effSetEditKnobMode (TwVst2KnobMode): true when taken. Default: false.
    virtual bool setKnobMode(VstInt32 mode);

protected:
    TwVst2AudioEffect* effect = nullptr;
    void* systemWindow = nullptr;
};
