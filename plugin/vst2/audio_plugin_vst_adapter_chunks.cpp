// TwAudioPluginVSTAdapter: the plug-in's state document exchanged with the host as the chunk.
#include "plugin/vst2/audio_plugin_vst_adapter.h"

#include "foundation/core/report.h"
#include "streams/memory_stream.h"
#include "xml/store_context.h"
#include "xml/xml_item.h"

VstInt32 TwAudioPluginVSTAdapter::getChunk(void** data, bool isPreset) {
    (void)isPreset; // program and bank chunks are the same document
    return TwGuardEntry(
        "TwAudioPluginVSTAdapter::getChunk",
        [&]() -> VstInt32 {
            if (data == nullptr || !plugin) {
                return 0;
            }
            TwXMLItem item(TwString("settings"));
            TwStoreContext context(true, &item);
            plugin->Store(context);
            TwMemoryStream stream;
            item.SaveCompressed(stream, TwString("utf-8"));
            const auto size = static_cast<VstInt32>(stream.GetSize());
            // The previous chunk is released only now: the host may read it up to this call.
            chunkBuffer = stream.GetSharedBuffer();
            *data = const_cast<void*>(chunkBuffer.GetData());
            return size;
        },
        VstInt32{0});
}

VstInt32 TwAudioPluginVSTAdapter::setChunk(void* data, VstInt32 byteSize, bool isPreset) {
    (void)isPreset;
    TwGuardEntry("TwAudioPluginVSTAdapter::setChunk", [&] {
        if (!plugin || data == nullptr || byteSize <= 0) {
            return;
        }
        TwMemoryStream stream;
        stream.AttachBuffer(data, byteSize);
        // The whole document is read before the plug-in sees any of it, so unreadable bytes
        // leave its state as it was.
        TwXMLItem item;
        item.LoadCompressedOrPlain(stream);
        TwStoreContext context(false, &item);
        plugin->Store(context);
    });
    return 1;
}
