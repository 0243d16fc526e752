// Every static method the game calls on the platform side: class, method and signature, in one
// place, so the calls and the desktop platform side told of them cannot drift apart.
#pragma once

namespace platform {

inline constexpr const char* kGameActivity = "GameActivity";
inline constexpr const char* kNativeBridge = "NativeBridge";
inline constexpr const char* kAnalyticsBridge = "AnalyticsBridge";
inline constexpr const char* kEngineActivity = "org/panda/engine/EngineActivity";
inline constexpr const char* kEngineGLSurfaceView = "org/panda/engine/EngineGLSurfaceView";

// Signatures.
inline constexpr const char* kReturnsObject = "()Ljava/lang/Object;";
inline constexpr const char* kVoid = "()V";
inline constexpr const char* kTakesString = "(Ljava/lang/String;)V";
inline constexpr const char* kTakesTwoStrings = "(Ljava/lang/String;Ljava/lang/String;)V";
inline constexpr const char* kReturnsString = "()Ljava/lang/String;";
inline constexpr const char* kSendEventSig =
    "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;I)V";
inline constexpr const char* kCustomDimensionSig = "(ILjava/lang/String;)V";
inline constexpr const char* kTakesInt = "(I)V";
inline constexpr const char* kTakesBool = "(Z)V";

// The engine activity's language query: the device's two-letter language code.
inline constexpr const char* kLanguageQuery = "getCurrentLanguage";
// The engine activity's message box: title, text.
inline constexpr const char* kMessageBox = "showMessageBox";

struct Method {
  const char* cls;
  const char* method;
  const char* sig;
};

inline constexpr Method kAllMethods[] = {
    {kGameActivity, "showMore", kReturnsObject},
    {kGameActivity, "hideMore", kReturnsObject},
    {kGameActivity, "mainScreenTrue", kReturnsObject},
    {kGameActivity, "mainScreenFalse", kReturnsObject},
    {kGameActivity, "getInstance", kReturnsObject},
    {kGameActivity, "call_multilang", kTakesString},
    {kNativeBridge, "SaveImageAndroidJNI", kTakesString},
    {kEngineActivity, "showInterstitialAd", kVoid},
    {kEngineActivity, kLanguageQuery, kReturnsString},
    {kEngineActivity, kMessageBox, kTakesTwoStrings},
    {kEngineGLSurfaceView, "multitouchon", kVoid},
    {kEngineGLSurfaceView, "multitouchoff", kVoid},
    {kAnalyticsBridge, "setTrackerWithTrackingId", kTakesString},
    {kAnalyticsBridge, "sendScreen", kTakesString},
    {kAnalyticsBridge, "sendEvent", kSendEventSig},
    {kAnalyticsBridge, "setCustomDimension", kCustomDimensionSig},
    {kAnalyticsBridge, "setDispatchInterval", kTakesInt},
    {kAnalyticsBridge, "setTrackUncaughtExceptions", kTakesBool},
};

}  // namespace platform
