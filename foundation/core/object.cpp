// The root class of the framework's object hierarchy.
#include "foundation/core/object.h"

// Out of line so that the vtable lives in one translation unit.
TwObject::~TwObject() = default;
