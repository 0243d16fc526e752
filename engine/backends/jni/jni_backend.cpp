/*
 * Calls static Java methods found by class name, method name and signature text. Both public calls
 * go through resolve, which parses the signature, loads the class and looks up the method id, then
 * keeps the outcome so that a repeated call costs one map lookup. callStatic checks its arguments
 * against the parsed parameter types before it enters Java. One mutex guards the two maps and is
 * not held while Java code may run.
 */
#include "jni/jni_backend.h"

#include "engine/base.h"
#include "jni/jni_env.h"
#include "jni/jni_strings.h"

namespace pe::jni {

namespace {

using Type = Signature::Type;

// One field descriptor at `i`; advances past it. Object types keep their class name.
std::optional<Type> parseType(const std::string& s, size_t& i, std::string* objectClass) {
  if (i >= s.size()) return std::nullopt;
  char c = s[i];
  // V is accepted here for the sake of results; Signature::parse turns it away as a parameter.
  if (c == 'Z' || c == 'I' || c == 'V') {
    ++i;
    return c == 'Z' ? Type::Bool : c == 'I' ? Type::Int : Type::Void;
  }
  size_t start = i;
  while (i < s.size() && s[i] == '[') ++i;
  // For [[I, start stays on the first bracket and i stops at the I, so the name kept below is the
  // whole [[I.
  bool array = i > start;
  if (i >= s.size()) return std::nullopt;
  if (s[i] == 'L') {
    size_t end = s.find(';', i);
    if (end == std::string::npos || end == i + 1) return std::nullopt;
    std::string name = s.substr(i + 1, end - i - 1);
    // Descriptors separate packages with slashes, so java.lang.String in source form is refused
    // here.
    if (name.find_first_of(".;[()") != std::string::npos) return std::nullopt;
    i = end + 1;
    // Only a plain string counts as Type::String; an array of strings keeps its whole descriptor
    // and is an object.
    if (!array && name == "java/lang/String") return Type::String;
    if (objectClass) *objectClass = array ? s.substr(start, i - start) : name;
    return Type::Object;
  }
  if (array && std::string("ZBCSIJFD").find(s[i]) != std::string::npos) {
    ++i;
    if (objectClass) *objectClass = s.substr(start, i - start);
    return Type::Object;
  }
  return std::nullopt;  // B, C, S, J, F, D and anything malformed
}

std::string describeCall(const std::string& cls, const std::string& method,
                         const std::string& sig) {
  return cls + "." + method + " " + sig;
}

}  // namespace

// Reads parameters up to the closing bracket, then exactly one result. (ILjava/lang/String;)Z
// gives the parameters Int and String and the result Bool; text left over after the result makes
// the whole signature invalid.
std::optional<Signature> Signature::parse(const std::string& s) {
  if (s.empty() || s[0] != '(') return std::nullopt;
  Signature sig;
  size_t i = 1;
  while (i < s.size() && s[i] != ')') {
    std::optional<Type> t = parseType(s, i, nullptr);
    if (!t || *t == Type::Void || *t == Type::Object) return std::nullopt;  // args we can pass
    sig.params.push_back(*t);
  }
  if (i >= s.size()) return std::nullopt;
  ++i;  // ')'
  std::optional<Type> r = parseType(s, i, &sig.resultClass);
  if (!r || i != s.size()) return std::nullopt;
  sig.result = *r;
  return sig;
}

JniBackend::JniBackend(std::string appPackage) : package_(std::move(appPackage)) {
  while (!package_.empty() && package_.back() == '/') package_.pop_back();
}

JniBackend::~JniBackend() {
  JNIEnv* env = currentEnv();
  if (!env) return;  // the JVM is gone, and its references with it
  // Targets only borrow these references, so each class is released once even when several methods
  // share it.
  for (auto& [name, cls] : classes_) env->DeleteGlobalRef(cls);
}

// resolve keys its maps by this form, so a short name and its full form share one class reference.
std::string JniBackend::qualified(const std::string& cls) const {
  if (package_.empty() || cls.find('/') != std::string::npos) return cls;
  return package_ + "/" + cls;
}

// Gives the cached target or builds it. A failure caches no target, so a later call tries again.
// The pointer stays valid as long as the back end lives, because targets are never erased.
const JniBackend::Target* JniBackend::resolve(JNIEnv* env, const std::string& clsIn,
                                              const std::string& method,
                                              const std::string& sigText) {
  const std::string cls = qualified(clsIn);
  // The newline keeps the parts apart: without it, class a with method bc and class ab with method
  // c would share a key.
  const std::string key = cls + '\n' + method + '\n' + sigText;
  jclass global = nullptr;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (auto it = targets_.find(key); it != targets_.end()) return it->second.get();
    if (auto it = classes_.find(cls); it != classes_.end()) global = it->second;
  }
  std::optional<Signature> sig = Signature::parse(sigText);
  if (!sig) {
    log("JNI: cannot call %s: unsupported signature", describeCall(cls, method, sigText).c_str());
    return nullptr;
  }
  // The Java side is asked without the lock held: loading a class runs its static initializer,
  // which may well call back into native code.
  if (!global) {
    jclass local = findClass(env, cls);
    if (!local) return nullptr;
    // A local reference ends with the caller's frame, so the map needs a global one. It also keeps
    // the class loaded, on which the method id depends.
    global = static_cast<jclass>(env->NewGlobalRef(local));
    env->DeleteLocalRef(local);
    if (!global) {
      clearException(env, "no global reference for " + cls);
      return nullptr;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    auto [it, added] = classes_.emplace(cls, global);
    if (!added) {
      env->DeleteGlobalRef(global);  // another thread got there first
      global = it->second;
    }
  }
  jmethodID id = env->GetStaticMethodID(global, method.c_str(), sigText.c_str());
  // The exception is cleared before id is looked at, since a failed lookup leaves
  // NoSuchMethodError pending.
  if (clearException(env, "no static method " + describeCall(cls, method, sigText)) || !id) {
    return nullptr;
  }
  std::lock_guard<std::mutex> lock(mutex_);
  // Another thread may have filled the slot while the lock was free; its target stays, as a caller
  // may already hold a pointer to it.
  auto& slot = targets_[key];
  if (!slot) slot = std::make_unique<Target>(Target{global, id, std::move(*sig)});
  return slot.get();
}

bool JniBackend::hasStaticMethod(const std::string& cls, const std::string& method,
                                 const std::string& sig) {
  JNIEnv* env = currentEnv();
  if (!env) {
    log("JNI: no JVM for %s", describeCall(cls, method, sig).c_str());
    return false;
  }
  LocalFrame frame(env, 8);
  return frame.ok() && resolve(env, cls, method, sig) != nullptr;
}

// An empty result comes back from a void method as well as from a failure, so the caller cannot
// tell the two apart by it.
NativeResult JniBackend::callStatic(const MethodInfo& m, const std::vector<NativeArg>& args) {
  JNIEnv* env = currentEnv();
  if (!env) return std::monostate{};
  // Each string argument takes one local reference; the eight more are for resolve and a returned
  // object.
  LocalFrame frame(env, int(args.size()) + 8);
  if (!frame.ok()) return std::monostate{};
  const Target* t = resolve(env, m.className, m.methodName, m.signature);
  if (!t) return std::monostate{};
  const std::string call = describeCall(qualified(m.className), m.methodName, m.signature);

  // The JVM reads as many values as the signature has parameters and does not check the count, so
  // a shorter list would be read past its end.
  if (args.size() != t->sig.params.size()) {
    log("JNI: %s takes %zu arguments, not %zu", call.c_str(), t->sig.params.size(), args.size());
    return std::monostate{};
  }
  std::vector<jvalue> values(args.size());
  for (size_t i = 0; i < args.size(); ++i) {
    const NativeArg& a = args[i];
    bool fits = true;
    switch (t->sig.params[i]) {
      case Type::Bool:
        // get_if matches the exact type: an int given for a Z parameter is refused, not converted.
        if (const bool* b = std::get_if<bool>(&a)) {
          values[i].z = *b ? JNI_TRUE : JNI_FALSE;
        } else {
          fits = false;
        }
        break;
      case Type::Int:
        if (const int* n = std::get_if<int>(&a)) {
          values[i].i = jint(*n);
        } else {
          fits = false;
        }
        break;
      case Type::String:
        if (const std::string* s = std::get_if<std::string>(&a)) {
          values[i].l = newString(env, *s);
          if (!values[i].l) {
            clearException(env, call + ": argument " + std::to_string(i + 1));
            return std::monostate{};
          }
        } else {
          fits = false;
        }
        break;
      // Signature::parse lets no void or object parameter through, so this branch only backs up
      // that rule.
      default:
        fits = false;
        break;
    }
    if (!fits) {
      log("JNI: %s: argument %zu has the wrong type", call.c_str(), i + 1);
      return std::monostate{};
    }
  }

  const jvalue* v = values.empty() ? nullptr : values.data();
  NativeResult result = std::monostate{};
  switch (t->sig.result) {
    case Type::Void:
      env->CallStaticVoidMethodA(t->cls, t->method, v);
      break;
    case Type::Bool: {
      jboolean r = env->CallStaticBooleanMethodA(t->cls, t->method, v);
      result = r == JNI_TRUE;
      break;
    }
    case Type::Int:
      result = int(env->CallStaticIntMethodA(t->cls, t->method, v));
      break;
    case Type::String: {
      auto s = static_cast<jstring>(env->CallStaticObjectMethodA(t->cls, t->method, v));
      // After a throw the returned reference means nothing, so it is not read; the exception
      // itself is cleared after the switch.
      if (!env->ExceptionCheck()) result = toUtf8(env, s);
      break;
    }
    case Type::Object: {
      jobject o = env->CallStaticObjectMethodA(t->cls, t->method, v);
      // Reports the class declared in the signature, not the object's own; the reference itself
      // goes with the frame.
      result = NativeObject{o ? t->sig.resultClass : "null"};
      break;
    }
  }
  // A value stored by the switch after a throw, such as false or 0, is dropped here.
  if (clearException(env, call)) return std::monostate{};
  return result;
}

}  // namespace pe::jni
