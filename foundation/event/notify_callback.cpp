// Calling the plain notification callback.
#include "foundation/event/notify_callback.h"

void CallNotifyCallback(const TwNotifyCallback& callback, std::intptr_t value) {
    if (callback.function == nullptr) {
        return;
    }
    TwEventArgument arguments[TwNotifyArgumentCount];
    arguments[0].SetValue(value);
    for (int index = 1; index < TwNotifyArgumentCount; ++index) {
        arguments[index].SetValue(0);
    }
    callback.function(callback.userData, TwNotifyArgumentCount, arguments);
    for (TwEventArgument& argument : arguments) {
        argument.Clear();
    }
}
