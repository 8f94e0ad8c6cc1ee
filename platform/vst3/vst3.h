// All VST 3 interfaces, records and constants of the layer in one include.
#pragma once

#include "platform/vst3/controller_interfaces.h"
#include "platform/vst3/funknown.h"
#include "platform/vst3/plugin_interfaces.h"
#include "platform/vst3/processor_interfaces.h"
#include "platform/vst3/string128.h"
#include "platform/vst3/view_interfaces.h"
#include "platform/vst3/vst_types.h"
