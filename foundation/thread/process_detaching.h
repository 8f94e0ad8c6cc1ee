// The flag that tells framework code the library is being unloaded from its process.
#pragma once

// Set by the library's unload entry before it destroys the module; never cleared again. While it
// is set, stopping a thread object no longer waits for its thread without limit.
void SetProcessDetaching() noexcept;
bool IsProcessDetaching() noexcept;
