#pragma once
// What a physics body's user pointer holds, and how the root's per-tick step finds the picture
// that follows a body.
//
// Whoever makes a body that carries a picture (the bursts) keeps the picture alive for as long
// as the body exists, and marks it here when it makes the body:
//
//     b2BodyDef def;
//     def.userData.pointer = BodyPicture::mark(picture);   // picture: an rt::DisplayObjectPtr
//
// mark() returns the picture's address as the pointer value (so the pointer is simply the
// rt::DisplayObject*), and remembers that address as a live display object. The step moves the
// picture of a body only when its pointer value is a marked, still living display object; any
// other pointer (0, or some other kind of owner) is stepped by the world but never touched or
// read through. Nothing needs to be unmarked: a mark expires with its picture.

#include <cstdint>
#include <memory>

#include "runtime/DisplayObject.hpp"

class BodyPicture {
  public:
    // Marks a picture as one that follows a body; returns the value for b2BodyUserData::pointer.
    static uintptr_t mark(const rt::DisplayObjectPtr& picture);
    // The living display object a body's pointer value stands for, or nullptr when the value is
    // not a marked picture (or its picture is gone).
    static rt::DisplayObjectPtr find(uintptr_t pointer);
    // Number of marks held (expired ones are dropped now and then).
    static std::size_t size();
};
