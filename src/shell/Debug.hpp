#pragma once
// A diagnostic log of numbered marked-up lines in a bordered text panel that can be dragged
// about. Reached only through statics, so any code can write a line; until a container is
// attached with initDebug every line is dropped (the shipped game attaches none).

#include <memory>
#include <sstream>
#include <string>
#include <type_traits>

#include "runtime/DisplayObject.hpp"
#include "runtime/Scoped.hpp"
#include "runtime/TextField.hpp"

class Debug {
  public:
    // Attaches the overlay: a red-bordered text field in the container, which the pointer drags.
    static void initDebug(const rt::ContainerPtr& container);

    // Appends a numbered line.
    template <class T>
    static void setDebugInfo(const T& value) {
        writeLine(toText(value));
    }
    // Writes a numbered line that later single-line writes replace, until the next debugInfo.
    template <class T>
    static void setSingleDebugInfo(const T& value) {
        writeSingle(toText(value));
    }

    // A free slot for callers; Debug never reads it.
    static std::string temp;

    // What the overlay shows (for tests and the driver).
    static int lineCount() { return count_; }
    static const std::string& log() { return log_; }
    static const std::shared_ptr<rt::TextField>& textField() { return field_; }
    static bool attached() { return !container_.expired(); }
    // Detaches the overlay and forgets the log (the owner of the container goes away).
    static void detach();

  private:
    template <class T>
    static std::string toText(const T& v) {
        if constexpr (std::is_convertible_v<const T&, std::string>) {
            return std::string(v);
        } else if constexpr (std::is_same_v<T, bool>) {
            return v ? "true" : "false";
        } else {
            std::ostringstream s;
            s << v;
            return s.str();
        }
    }
    static void writeLine(const std::string& text);
    static void writeSingle(const std::string& text);
    static std::string numbered(const std::string& text);
    static void show();

    static std::weak_ptr<rt::Container> container_;
    static std::shared_ptr<rt::TextField> field_;
    static int count_;
    static std::string log_;
    static std::string prefix_;
    static rt::ScopedConnection down_, up_;
};
