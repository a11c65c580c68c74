// The Android implementation of the device bridge: each operation calls one
// static method of the application's Java side on the calling (main) thread.
// A class or method that cannot be found makes the call do nothing (string
// results are then ""); every local reference is released after the call.
#ifdef __ANDROID__

#include "platform/android/MoNativeBridgeAndroid.h"

#include <string>

#include "engine/base/Log.h"
#include "platform/MoNativeBridge.h"
#include "platform/MoNativeBridgeShared.h"
#include "platform/Utf16.h"

namespace platform {

namespace {
// JNI wants class names with slashes instead of dots. Alerts, notifications, vibration, the
// clipboard and the UUID go to the activity; the device name and both versions go to the utility
// class.
constexpr const char* kActivityClass = "jp/zanpo_app/mirokan/AppActivity";
constexpr const char* kUtilityClass = "jp/zanpo_app/app/android/util/UtilityAndroid";
constexpr const char* kVoidSignature = "()V";
constexpr const char* kStringSignature = "()Ljava/lang/String;";
// Reads as int, String, String, int, returning void. The arguments given to callVoid must follow
// this order and these types, because the variadic JNI call does not check them.
constexpr const char* kNotificationSignature = "(ILjava/lang/String;Ljava/lang/String;I)V";
constexpr const char* kClearNotificationSignature = "(I)V";
constexpr const char* kAlertSignature =
    "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V";
constexpr const char* kCopyTextSignature = "(Ljava/lang/String;)V";

JavaVM*& javaVM() {
    static JavaVM* vm = nullptr;
    return vm;
}

// A JNIEnv belongs to one thread, so it is asked for on each call instead of being stored. A
// thread the VM does not know yet is attached first; null means that no Java call can be made.
JNIEnv* environment() {
    JavaVM* vm = javaVM();
    if (!vm) return nullptr;
    JNIEnv* env = nullptr;
    const jint state = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    // The NDK declares AttachCurrentThread with JNIEnv** (the desktop JDK with void**).
    if (state == JNI_EDETACHED && vm->AttachCurrentThread(&env, nullptr) != JNI_OK) return nullptr;
    return env;
}

// A pending Java exception would abort the next JNI call: log it and clear it.
bool clearException(JNIEnv* env, const char* method) {
    // The result tells the caller that whatever the JNI call returned must not be used.
    if (!env->ExceptionCheck()) return false;
    env->ExceptionClear();
    MK_WARN("bridge: %s failed on the Java side", method);
    return true;
}

// One static method looked up for one call; owns the class's local reference.
class StaticCall {
public:
    // Each step needs the one before it: environment, class, method. id_ is set only when all
    // three succeed, so found() alone covers every failure.
    StaticCall(const char* className, const char* method, const char* signature)
        : env_(environment()), method_(method) {
        if (!env_) return;
        cls_ = env_->FindClass(className);
        if (clearException(env_, method) || !cls_) {
            cls_ = nullptr;
            return;
        }
        id_ = env_->GetStaticMethodID(cls_, method, signature);
        if (clearException(env_, method)) id_ = nullptr;
    }
    ~StaticCall() {
        // The class may have been found and the method not, so this tests cls_ and not id_.
        if (cls_) env_->DeleteLocalRef(cls_);
    }
    // A copy would release the same local reference a second time.
    StaticCall(const StaticCall&) = delete;
    StaticCall& operator=(const StaticCall&) = delete;

    bool found() const { return id_ != nullptr; }
    JNIEnv* env() const { return env_; }

    // The arguments pass through C varargs, which is why callers cast to jint and hand over plain
    // jstring handles.
    template <typename... Args>
    void callVoid(Args... args) {
        if (!found()) return;
        env_->CallStaticVoidMethod(cls_, id_, args...);
        clearException(env_, method_);
    }

    std::string callString() {
        if (!found()) return "";
        auto result = static_cast<jstring>(env_->CallStaticObjectMethod(cls_, id_));
        // The exception is checked before the result is used, since only a few JNI functions may
        // be called while one is pending.
        if (clearException(env_, method_) || !result) return "";
        const jsize length = env_->GetStringLength(result);
        const jchar* chars = env_->GetStringChars(result, nullptr);
        std::string text;
        if (chars) {
            // The length is in UTF-16 units and is passed along because the characters from
            // GetStringChars need not end in a zero.
            text = utf16ToUtf8(std::u16string(reinterpret_cast<const char16_t*>(chars),
                                              static_cast<std::size_t>(length)));
            // The characters are given back while the string's reference is still valid, so this
            // precedes DeleteLocalRef.
            env_->ReleaseStringChars(result, chars);
        }
        env_->DeleteLocalRef(result);
        return text;
    }

private:
    JNIEnv* env_ = nullptr;
    // Only the pointer is kept, so the name must outlive this object.
    const char* method_;
    jclass cls_ = nullptr;
    jmethodID id_ = nullptr;
};

// A Java string made from the game's UTF-8 text, released when it goes out of scope.
class JavaString {
public:
    // Needs a non-null env, so callers test found() first. NewString takes UTF-16; NewStringUTF
    // would expect Java's modified UTF-8, which encodes characters above U+FFFF differently.
    JavaString(JNIEnv* env, const std::string& text) : env_(env) {
        const std::u16string units = utf8ToUtf16(text);
        ref_ = env_->NewString(reinterpret_cast<const jchar*>(units.data()),
                               static_cast<jsize>(units.size()));
        if (clearException(env_, "NewString")) ref_ = nullptr;
    }
    ~JavaString() {
        if (ref_) env_->DeleteLocalRef(ref_);
    }
    JavaString(const JavaString&) = delete;
    JavaString& operator=(const JavaString&) = delete;

    bool ok() const { return ref_ != nullptr; }
    jstring get() const { return ref_; }

private:
    JNIEnv* env_;
    jstring ref_ = nullptr;
};

void callActivityVoid(const char* method) {
    StaticCall call(kActivityClass, method, kVoidSignature);
    call.callVoid();
}

}  // namespace

void bridge::vibrate(VibrationPattern pattern) {
    // A string_view does not promise a closing zero, so the name is copied to get a C string. The
    // copy lives until the call is over.
    const std::string name(vibrationMethodName(pattern));
    callActivityVoid(name.c_str());
}

namespace android {
void setJavaVM(JavaVM* vm) { javaVM() = vm; }
}  // namespace android


std::string MoNativeBridge::getDeviceName() {
    return StaticCall(kUtilityClass, "getDeviceName", kStringSignature).callString();
}

std::string MoNativeBridge::getOSVersion() {
    // The prefix is added even when the lookup fails; the result is then just "Android ".
    return "Android " + StaticCall(kUtilityClass, "getOSVersion", kStringSignature).callString();
}

std::string MoNativeBridge::getAppVersion() {
    return StaticCall(kUtilityClass, "getAppVersion", kStringSignature).callString();
}

std::string MoNativeBridge::getUUID() {
    return StaticCall(kActivityClass, "getUUID", kStringSignature).callString();
}

std::string MoNativeBridge::getEncodedUUID() { return getUUID(); }

void MoNativeBridge::setLocalNotification(int kind, const std::string& title,
                                          const std::string& message, int seconds) {
    // The setting is consulted first, so a refused kind costs no Java lookup.
    if (!bridge::isNotificationAllowed(kind)) return;
    StaticCall call(kActivityClass, "setLocalNotification", kNotificationSignature);
    if (!call.found()) return;
    JavaString javaTitle(call.env(), title);
    JavaString javaMessage(call.env(), message);
    // A string that could not be made cancels the notification, so Java is not handed a null text.
    if (!javaTitle.ok() || !javaMessage.ok()) return;
    call.callVoid(static_cast<jint>(kind), javaTitle.get(), javaMessage.get(),
                  static_cast<jint>(seconds));
}

void MoNativeBridge::clearLocalNotification(int kind) {
    // Clearing does not ask the settings, so it also works for a kind that is switched off.
    StaticCall call(kActivityClass, "clearLocalNotification", kClearNotificationSignature);
    call.callVoid(static_cast<jint>(kind));
}

void MoNativeBridge::messageBox(MessageBoxCallback callback, const std::string& title,
                                const std::string& message, int buttons,
                                const std::string& firstText, const std::string& secondText) {
    // Stored before the alert is requested, so that the answer finds this callback and not the
    // previous one.
    bridge::storeMessageBoxCallback(std::move(callback));
    const bridge::ButtonTexts texts = bridge::chooseButtonTexts(buttons, firstText, secondText);
    StaticCall call(kActivityClass, "showAlertDialog", kAlertSignature);
    if (!call.found()) return;
    JavaString javaTitle(call.env(), title);
    JavaString javaMessage(call.env(), message);
    // A button that is not wanted still travels as an empty Java string, as the signature has four
    // String parameters.
    JavaString javaFirst(call.env(), texts.first);
    JavaString javaSecond(call.env(), texts.second);
    if (!javaTitle.ok() || !javaMessage.ok() || !javaFirst.ok() || !javaSecond.ok()) return;
    call.callVoid(javaTitle.get(), javaMessage.get(), javaFirst.get(), javaSecond.get());
}

void MoNativeBridge::copyText(const std::string& text) {
    StaticCall call(kActivityClass, "copyText", kCopyTextSignature);
    if (!call.found()) return;
    JavaString javaText(call.env(), text);
    if (javaText.ok()) call.callVoid(javaText.get());
}


}  // namespace platform

// The Java side reports the player's answer to the alert here.
extern "C" JNIEXPORT void JNICALL
Java_jp_zanpo_1app_mirokan_AppActivity_onMessageBoxResult(JNIEnv*, jclass, jint button) {
    // Java finds this function by its name, in which "_1" stands for the underscore in the package
    // name; renaming the package or the activity means renaming it too. The callback runs on the
    // thread Java calls from.
    platform::bridge::answerMessageBox(static_cast<int>(button));
}

#endif  // __ANDROID__
