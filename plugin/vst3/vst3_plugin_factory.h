// The process-wide VST 3 factory of a deliverable library: one audio-effect class whose instances
// are TwAudioPluginVST3Adapter objects around new plug-in objects.
#pragma once

#include "platform/vst3/plugin_factory.h"
#include "plugin/library_entry.h"

#include <cstdint>

// The factory's vendor, and its web address and e-mail fields, which the factory info carries for
// hosts to show: the deliverables name neither, so both are empty.
inline constexpr const char* TwVst3FactoryVendor = "Tarvelwork";
inline constexpr const char* TwVst3FactoryURL = "";
inline constexpr const char* TwVst3FactoryEmail = "";
// The class version: the project's version.
inline constexpr const char* TwVst3ClassVersion = TW_PROJECT_VERSION;

// A deliverable's class ID: the words 'Tarv', 'elwo', the VST 2 unique ID and the unique ID again.
constexpr TwVst3Uid TwVst3ClassId(std::uint32_t uniqueId) noexcept {
    return TwVst3Uid{0x54617276u, 0x656C776Fu, uniqueId, uniqueId};
}

// The factory of the deliverable: made on the first call (the caller gets its reference), each
// later call adds a reference while it lives; it forgets itself when finally released, so the
// next call makes a new one. Null when it cannot be made. The host's GUI thread.
Vst::IPluginFactory* TwGetVst3PluginFactory(const TwDeliverableEntry& deliverable) noexcept;

// The class's create function; context is the TwDeliverableEntry. Makes the module once, the
// deliverable's plug-in object and an adapter around it, and answers the adapter (count 1); null
// when any step fails (an exception other than TwException is reported).
Vst::FUnknown* TwCreateVst3Plugin(void* context) noexcept;

// The live factory or null (for tests).
TwVst3PluginFactory* TwGetExistingVst3PluginFactory() noexcept;
