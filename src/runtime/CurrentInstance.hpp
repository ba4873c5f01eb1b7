#pragma once
// The "current instance" of a class that the rest of the program reaches through a static
// pointer (SOUND::_root and the like). Held as a member of the instance: making the instance
// points the static at it; destroying it clears the static, unless a later instance has taken
// over. Declared as the class's last member, it lets go first, right after the destructor's body.

namespace rt {

template <class T>
class CurrentInstance {
  public:
    CurrentInstance(T*& current, T* self) : current_(current), self_(self) { current_ = self; }
    ~CurrentInstance() {
        if (current_ == self_) current_ = nullptr;
    }
    CurrentInstance(const CurrentInstance&) = delete;
    CurrentInstance& operator=(const CurrentInstance&) = delete;

    // Whether the static still points at this instance.
    bool current() const { return current_ == self_; }

  private:
    T*& current_;
    T* self_;
};

}  // namespace rt
