#pragma once
// Set-up of the Android bridge: the engine's Android glue hands over the Java
// VM once the library is loaded. Until then every bridge call does nothing.
#ifdef __ANDROID__
#include <jni.h>

namespace platform::android {

void setJavaVM(JavaVM* vm);

}  // namespace platform::android
#endif
